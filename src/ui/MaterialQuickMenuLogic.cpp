/*
 * Runs the quick bar: on each active frame it reads input if the menu and typing allow it, then
 * matches the marked slot to the material that the player holds. Choose does not move the marks;
 * it clicks a button, which sets the material through the picker, and FollowPlayer places them. A
 * material picked elsewhere takes the same path, and is normally pushed in at the front if the
 * belt lacks it. mLastChangedMaterial spares this work while nothing changes.
 */
#include "ui/MaterialQuickMenuLogic.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "session/PlayerLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/KeyboardLogic.h"
#include "ui/MaterialButtonLogic.h"
#include "world/materials/Materials.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale {

namespace {

constexpr int kDigitCount = 10;
constexpr float kMarkScale = 2.2f;

} // namespace

MaterialQuickMenuLogic* MaterialQuickMenuLogic::Instance() {
    for (MaterialQuickMenuLogic* bar : Scene::Current().FindComponents<MaterialQuickMenuLogic>(Inactive::Include)) {
        if (bar->EnabledWhenVR == VRManager::IsVREnabled()) {
            return bar;
        }
    }
    return nullptr;
}

bool MaterialQuickMenuLogic::IsActive() const {
    const GameLogic& hub = *GameLogic::Instance();
    return EnabledWhenVR == VRManager::IsVREnabled() && hub.InGame() && !hub.IsTableTopMode();
}

std::vector<int32_t> MaterialQuickMenuLogic::MaterialBelt() const {
    std::vector<int32_t> belt;
    for (const MaterialButtonLogic* button : buttons) {
        belt.push_back(static_cast<int32_t>(button->materialID));
    }
    return belt;
}

void MaterialQuickMenuLogic::SetMaterialBelt(std::span<const int32_t> belt) {
    for (size_t slot = 0; slot < std::min(belt.size(), buttons.size()); ++slot) {
        // A negative value wraps to a huge unsigned one, so this one comparison rejects it too: -1
        // becomes 4294967295.
        if (const auto value = static_cast<uint32_t>(belt[slot]); value < Materials::MAXMATERIALS) {
            buttons[slot]->ChangeMaterial(value);
        }
    }
    mLastChangedMaterial.reset();
    mBeltWasRestored = true;
}

void MaterialQuickMenuLogic::OnStart() {
    for (MaterialButtonLogic* button : buttons) {
        button->ChangeMaterial(button->materialID);
        button->GetNode().GetComponent<KVButtonLogic>()->disableControllerNavigation = true;
    }
}

void MaterialQuickMenuLogic::OnUpdate() {
    content->SetActive(IsActive());
    if (!IsActive()) {
        return;
    }
    // Choosing a material closes the menu, which its keys and wheel should not do while the player is in it.
    if (!KeyboardLogic::IsTyping() && !GameLogic::Instance()->menu->IsWantedOpen()) {
        ReadInput();
    }
    FollowPlayer();
}

void MaterialQuickMenuLogic::ReadInput() {
    const Input& input = GetDevice<Input>();
    for (int slot = 0; slot < std::min(SlotCount(), kDigitCount); ++slot) {
        // Slot 0 answers to digit 1, slot 8 to digit 9 and slot 9 to digit 0.
        if (input.WasPressed(KeyAfter(Key::Digit0, (slot + 1) % kDigitCount))) {
            Choose(slot);
        }
    }
    if (input.Wheel() != 0) {
        Advance(input.Wheel() > 0 ? -1 : 1);
    }
    if (input.ControlAt("<Gamepad>/leftShoulder").button.pressed) {
        Advance(-1);
    }
    if (input.ControlAt("<Gamepad>/rightShoulder").button.pressed) {
        Advance(1);
    }
}

void MaterialQuickMenuLogic::Choose(int slot) {
    mCurIndex = slot;
    // Makes FollowPlayer run even if the click leaves the material as it was, as when two slots
    // hold the same block.
    mLastChangedMaterial.reset();
    buttons[slot]->Click();
}

void MaterialQuickMenuLogic::Advance(int steps) {
    // The ends do not wrap. From -1, before any choice, a step either way lands on slot 0.
    const int slot = std::clamp(mCurIndex + steps, 0, SlotCount() - 1);
    if (slot != mCurIndex) {
        Choose(slot);
    }
}

void MaterialQuickMenuLogic::FollowPlayer() {
    const PlayerLogic* player = GameLogic::Instance()->mainPlayerLogic;
    if (!player || mLastChangedMaterial == player->matID.Get()) {
        return;
    }
    const uint32_t material = player->matID;
    const auto showsIt = [&](const MaterialButtonLogic* button) { return button->materialID == material; };
    const auto slot = std::ranges::find_if(buttons, showsIt);
    // Cleared even when the slot is found, so the flag affects just the first pass after a
    // restore.
    const bool wasRestored = std::exchange(mBeltWasRestored, false);
    if (slot == buttons.end() && wasRestored) {
        // What the player happens to hold must not push a block off the belt that was saved with the world.
        Choose(0);
    } else if (slot == buttons.end()) {
        PushFront(material);
    } else if (mCurIndex < 0 || !showsIt(buttons[mCurIndex])) {
        // Not reached if the current slot already shows the material, so among duplicates a chosen
        // later slot keeps the mark although the search found the earlier one.
        mCurIndex = static_cast<int>(slot - buttons.begin());
    }
    mLastChangedMaterial = buttons[mCurIndex]->materialID;

    if (selectionFX && selectionMark) {
        buttons[mCurIndex]->Wear(*selectionFX, 1);
        buttons[mCurIndex]->Wear(*selectionMark, kMarkScale);
    }
}

void MaterialQuickMenuLogic::PushFront(uint32_t material) {
    // Runs from the right, so each slot takes its left neighbour's block before that one is
    // overwritten: A B C with D pushed becomes D A B.
    for (int slot = SlotCount() - 1; slot > 0; --slot) {
        buttons[slot]->ChangeMaterial(buttons[slot - 1]->materialID);
    }
    buttons.front()->ChangeMaterial(material);
    mCurIndex = 0;
}

} // namespace Brickvale
