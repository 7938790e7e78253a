/*
 * Switches between the menu's panels and keeps a stack of those left behind, so that going back
 * retraces the way. ShowPanel pushes the current panel before SwitchTo swaps it, while GoBack pops
 * one and pushes nothing. The message box is itself such a panel: the callbacks connected in Init
 * open it by name and leave it through GoBack. OnCreate must have filled the name map before Init
 * shows the start panel.
 */
#include "ui/MainMenuLogic.h"

#include "engine/render/Camera.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/FollowSmooth.h"
#include "ui/MessageBox.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr Vector3 kOffsetOnScreen{0.0f, -0.2f, 0.3f};
constexpr Vector3 kOffsetBeforeEyes{0.0f, -0.3f, 0.1f};
constexpr Vector3 kOffsetOnHand{-0.03f, 0.0f, 0.03f};
constexpr float kErrorNoticeSeconds = 5.0f;

} // namespace

void MainMenuLogic::ShowPanel(std::string_view name) {
    // Without this test a repeated request would push the panel onto the stack, and the next
    // GoBack would lead to the same panel.
    if (mCurPanel && mCurPanel->name == name) {
        return;
    }
    const auto found = mPanelsByName.find(name);
    if (found == mPanelsByName.end()) {
        Log::Error("There is no menu panel named {}", name);
        return;
    }

    if (mCurPanel) {
        mPanelsStack.push_back(mCurPanel);
    }
    SwitchTo(*found->second);
    // In a game it is left alone: a menu that was opened with a controller's button must stay open.
    if (!GameLogic::Instance()->InGame()) {
        FloatingMenuLogic::Instance()->showAlways = true;
    }
    // Comes after showAlways is set, because the choice of anchor depends on it.
    UpdateMenuAnchor();
}

void MainMenuLogic::GoBack() {
    if (mPanelsStack.empty()) {
        return;
    }
    Node& previous = *mPanelsStack.back();
    mPanelsStack.pop_back();
    SwitchTo(previous);
}

void MainMenuLogic::GoBackBehindMessage() {
    if (!msgBox->IsOpen()) {
        GoBack();
    } else if (!mPanelsStack.empty()) {
        // If A, B and then the message box were shown, the stack holds A and B. Dropping B makes
        // the box's own GoBack lead to A.
        mPanelsStack.pop_back();
    }
}

void MainMenuLogic::UpdateMenuAnchor() {
    const VRManager& vr = *VRManager::Instance();
    const FloatingMenuLogic& menu = *FloatingMenuLogic::Instance();
    FollowSmooth& follower = *menu.GetNode().GetComponent<FollowSmooth>();

    follower.facing = vr.centerEyeCam->GetNode();
    // In a game the belt is in the way there, so the menu stays on the hand however it was opened.
    const bool beforeEyes = menu.showAlways && !GameLogic::Instance()->InGame();
    follower.sameHeight = VRManager::IsVREnabled() && beforeEyes;
    // One before the eyes stands in the world until the viewer has moved away from it.
    follower.carrier = VRManager::IsVREnabled() && !beforeEyes ? GameLogic::Instance()->cameraProxy : nullptr;
    if (!VRManager::IsVREnabled()) {
        follower.target = follower.facing;
        follower.offsetVec = kOffsetOnScreen;
    } else if (beforeEyes) {
        follower.target = vr.cameraIndexMarker;
        follower.offsetVec = kOffsetBeforeEyes;
    } else {
        follower.target = vr.IndexMarker(!vr.IsRightHandMain());
        follower.offsetVec = kOffsetOnHand;
    }
}

void MainMenuLogic::ButtonEmpty() {
    Log::Info("Button Empty Pressed");
}

void MainMenuLogic::Init() {
    msgBox->showPanelCB = [this] { ShowPanel("MessageBox"); };
    msgBox->showNotificationCB = [](const std::string& text) {
        GameLogic::Instance()->ShowNotification(text, kErrorNoticeSeconds);
    };
    msgBox->goBackCB = [this] { GoBack(); };
    if (startPanel) {
        ShowPanel(startPanel->name);
    }
}

void MainMenuLogic::OnCreate() {
    for (Node* panel : panels) {
        mPanelsByName[panel->name] = panel;
        panel->SetActive(false);
    }
}

void MainMenuLogic::OnStart() {
    Init();
}

void MainMenuLogic::SwitchTo(Node& panel) {
    // Hiding comes first, so a panel that is switched to itself still ends up active.
    if (mCurPanel) {
        mCurPanel->SetActive(false);
    }
    mCurPanel = panel;
    panel.SetActive(true);
}

} // namespace Brickvale
