/*
 * Finds the trigger that a fingertip, a screen ray or the gamepad points at, and clicks it.
 * `UpdateUIInput` chooses the way of pointing for the frame, and that marks triggers as touched.
 * `OnTriggerChanged` hears of the changes and keeps `mLastTrigger`, which `CheckForUIInteraction`
 * presses. A ray hit also sets `mGamePadTrigger`, from which the gamepad moves on. The pointing
 * works on the cached list of `GetCurrentTriggers`, which is rebuilt only after `triggersRelayout`
 * was set.
 */
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "input/BrickvaleTouchController.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/TriggerLogic.h"
#include "ui/toolkit/Button.h"

#include <algorithm>
#include <array>
#include <utility>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr float kPointerReach = 100.0f;
/// The least cosine between a move of the selection and the way to a trigger for that trigger to be considered.
constexpr float kMinAlignment = 0.2f;
/// How much less distance counts along the move than across it.
constexpr float kDiscountAlongMove = 0.8f;

const char* NameOf(FloatingMenuLogic::InputMethod method) {
    // The names must stay in the order of `InputMethod`; a value past the end makes `at` throw.
    constexpr std::array kNames = {"None", "Desktop", "Touch", "Gamepad"};
    return kNames.at(static_cast<size_t>(method));
}

bool IsNavigable(const TriggerLogic* trigger) {
    const KVButtonLogic* button = trigger->ButtonLogic();
    return button && button->ButState() != KVButtonLogic::State::Disabled && !button->disableControllerNavigation;
}

float AxisOf(const InputAction& negative, const InputAction& positive) {
    // Gives -1, 0 or 1, and opposite presses in the same frame cancel out.
    return static_cast<float>(positive.WasPressed()) - static_cast<float>(negative.WasPressed());
}

} // namespace

bool FloatingMenuLogic::CheckForUIInteraction(Hand hand) {
    // A hand's click is refused while the other hand touches the trigger, so a hand cannot press
    // what it does not point at itself.
    if (!mLastTrigger || (hand == Hand::Right && mLastTrigger->IsTriggeredLeft()) ||
        (hand == Hand::Left && mLastTrigger->IsTriggeredRight())) {
        return false;
    }
    Button* button = mLastTrigger->GetNode().GetComponent<Button>();
    if (button && button->TakesInput()) {
        button->Press();
        Audio::Play("wood1");
    }
    // True even if no button took the press, because the click still landed on the menu.
    return true;
}

TriggerLogic* FloatingMenuLogic::ScreenPosInTrigger(Vector2 screenPosition) {
    return PointAlong(VRManager::Instance()->centerEyeCam->ScreenPointToRay(screenPosition));
}

void FloatingMenuLogic::AddTrigger(TriggerLogic& trigger) {
    // The subscription doubles as the test for membership, so adding a trigger twice neither lists
    // it twice nor calls the handler twice.
    if (!trigger.TriggerChanged.IsSubscribed(*this)) {
        trigger.TriggerChanged.Subscribe(*this, &FloatingMenuLogic::OnTriggerChanged);
        mTriggers.push_back(trigger);
        TriggerLogic::triggersRelayout = true;
    }
}

void FloatingMenuLogic::RemoveTrigger(TriggerLogic& trigger) {
    trigger.TriggerChanged.Unsubscribe(*this);
    std::erase(mTriggers, &trigger);
    TriggerLogic::triggersRelayout = true;
}

const std::vector<Ref<TriggerLogic>>& FloatingMenuLogic::GetCurrentTriggers() {
    // Reading the flag also clears it, so later calls return the cache until something sets it
    // again.
    if (std::exchange(TriggerLogic::triggersRelayout, false)) {
        // A trigger that is destroyed without ever having been active cannot remove itself.
        std::erase(mTriggers, nullptr);
        mCurTriggerCache = mTriggers;
        // The null entries have to be gone by now, since this dereferences each one.
        std::erase_if(mCurTriggerCache, [](const TriggerLogic* trigger) { return !trigger->IsActiveAndEnabled(); });
    }
    return mCurTriggerCache;
}

std::vector<TriggerLogic*> FloatingMenuLogic::GetTriggersInDirection(const TriggerLogic& from, Vector3 direction) {
    const Node& node = from.GetNode();
    const Vector3 center = from.Collider().WorldBounds().Center();
    // Takes the direction from the node's own space into the world, where the colliders are
    // measured. The unit length makes the dot product below a cosine.
    const Vector3 move = Normalized(node.TransformDirection(Scale(direction, node.WorldScale())));
    // A move to the right gives the weights (0.2, 1, 1). A trigger 5 straight to the right then
    // counts as 1, while one that is 1 to the right and 1 up counts as about 1.02, so the straight
    // one comes first.
    const Vector3 weights = Vector3::One() - Abs(move) * kDiscountAlongMove;

    std::vector<std::pair<float, TriggerLogic*>> candidates;
    float largest = 0.0f;
    for (TriggerLogic* trigger : GetCurrentTriggers()) {
        // Measured to the nearest point of the collider rather than its centre, so a wide button
        // does not seem farther away than its edge.
        const Vector3 way = trigger->Collider().ClosestPoint(center) - center;
        // A cosine above 0.2 admits triggers within about 78 degrees of the move.
        if (trigger != &from && Dot(move, Normalized(way)) > kMinAlignment) {
            candidates.emplace_back(Length(Scale(way, weights)), trigger);
            largest = std::max(largest, candidates.back().first);
        }
    }

    // The detour through -1 rounds off the last bits, so that neighbours at the same distance tie.
    std::ranges::stable_sort(candidates, {},
                             [&](const auto& candidate) { return (candidate.first / largest - 1.0f) + 1.0f; });
    std::vector<TriggerLogic*> ordered;
    for (const auto& candidate : candidates) {
        ordered.push_back(candidate.second);
    }
    return ordered;
}

void FloatingMenuLogic::UpdateUIInput() {
    if (uiBackground) {
        uiBackground->SetActive(GameLogic::Instance()->InGame());
    }
    // Comes before the pointing, so that a selection on a panel that has been hidden is dropped
    // and `NavigateWithGamepad` can start from the default of the shown one.
    if (mGamePadTrigger && !mGamePadTrigger->IsActiveAndEnabled()) {
        mGamePadTrigger->SetTriggeredRight(false);
        mGamePadTrigger = nullptr;
    }

    if (GameLogic::Instance()->IsUIPlaneShown()) {
        // The plane stands before the menu and takes the pointer and the keys.
        PointAlong({});
        return;
    }
    if (VRManager::IsVREnabled()) {
        PointWithFingertips();
    } else {
        PointOnScreen();
    }
    if (mActiveInput == InputMethod::Gamepad) {
        NavigateWithGamepad();
    }
}

void FloatingMenuLogic::PointWithFingertips() {
    const VRManager& vr = *VRManager::Instance();
    const bool rightIsMain = vr.IsRightHandMain();
    for (TriggerLogic* trigger : GetCurrentTriggers()) {
        // With `showAlways` both fingertips count. Otherwise only the main hand points, since the
        // palm of the other one holds the menu open, and that hand's marks are cleared so that
        // none is left over.
        if (showAlways || !rightIsMain) {
            trigger->Contains(vr.leftIndexMarker->Position(), false);
        } else {
            trigger->SetTriggeredLeft(false);
        }
        if (showAlways || rightIsMain) {
            trigger->Contains(vr.rightIndexMarker->Position(), true);
        } else {
            trigger->SetTriggeredRight(false);
        }
        // When one fingertip leaves, what the other one still rests on counts again.
        if (!mLastTrigger && (trigger->IsTriggeredLeft() || trigger->IsTriggeredRight())) {
            mLastTrigger = trigger;
        }
    }
}

void FloatingMenuLogic::PointOnScreen() {
    const BrickvaleTouchController* overlay = GameLogic::Instance()->touchController;
    const bool touching = overlay && overlay->IsInUse();
    if (touching) {
        mActiveInput = InputMethod::Touch;
    }
    // Stores the current method and compares it with the former one, so a change is logged once.
    // The former one starts as `None`, which makes the first call log too.
    if (std::exchange(mLastActiveInput, mActiveInput) != mActiveInput) {
        Log::Info("Input changed to : {}", NameOf(mActiveInput));
    }

    if (touching) {
        PointAlong(mUiCam->ScreenPointToRay(KVTouchController::primaryPosition));
    } else if (mActiveInput == InputMethod::Desktop) {
        PointAlong(mUiCam->ScreenPointToRay(GetDevice<Input>().MousePosition()));
    } else {
        // Clears all marks. For the gamepad, `NavigateWithGamepad` marks its selection again right
        // after. For touch, this ends the hover once the finger is lifted, as the method stays
        // `Touch` until a mouse or gamepad acts.
        PointAlong({});
    }
}

/// A ray without a direction points at nothing.
TriggerLogic* FloatingMenuLogic::PointAlong(const Ray& ray) {
    TriggerLogic* nearest = nullptr;
    float reach = kPointerReach;
    for (TriggerLogic* trigger : GetCurrentTriggers()) {
        const auto distance = ray.direction != Vector3::Zero() ? trigger->RayCast(ray, reach) : std::nullopt;
        if (distance && *distance < reach) {
            // The reach shrinks with each nearer hit. After hits at 5 and 3, one at 4 no longer
            // counts, and of two equal distances the first in the list wins.
            reach = *distance;
            nearest = trigger;
        }
        trigger->Reset();
    }
    if (nearest) {
        // Marked only after the loop has reset all triggers, or the reset would wipe the mark
        // again.
        nearest->SetTriggeredRight(true);
        // Left alone when nothing is hit, so the gamepad goes on from the last thing pointed at.
        mGamePadTrigger = nearest;
    }
    return nearest;
}

void FloatingMenuLogic::NavigateWithGamepad() {
    for (TriggerLogic* trigger : GetCurrentTriggers()) {
        // The default is used only while nothing is selected, and the first one in the list wins.
        if (!mGamePadTrigger && trigger->ButtonLogic() && trigger->ButtonLogic()->isDefaultSelected) {
            mGamePadTrigger = trigger;
        }
    }
    if (!mGamePadTrigger) {
        return;
    }
    // Repeated each frame, because the pointing before it may have cleared the mark.
    mGamePadTrigger->SetTriggeredRight(true);

    const Vector3 direction(AxisOf(*mMenuLeft, *mMenuRight), AxisOf(*mMenuDown, *mMenuUp), 0.0f);
    if (!mGamePadTrigger->ButtonLogic() || direction == Vector3::Zero()) {
        return;
    }
    const std::vector<TriggerLogic*> candidates = GetTriggersInDirection(*mGamePadTrigger, direction);
    // Takes the best candidate that may be selected, passing over disabled and excluded buttons to
    // those behind them. If there is none, the selection stays where it is.
    if (const auto next = std::ranges::find_if(candidates, IsNavigable); next != candidates.end()) {
        mGamePadTrigger->SetTriggeredRight(false);
        mGamePadTrigger = *next;
        mGamePadTrigger->SetTriggeredRight(true);
    }
}

void FloatingMenuLogic::OnTriggerChanged(TriggerLogic& trigger, bool hovered) {
    if (hovered) {
        mLastTrigger = trigger;
    } else if (mLastTrigger == &trigger) {
        mLastTrigger = nullptr;
    }
}

} // namespace Brickvale
