/*
 * Runs the menu's open state, its fade and the cursor. `UpdateInternal` drives one frame: it
 * handles pointing, moves `mMenuActionTime` towards the target of the frame before, lets the wrist
 * or the cursor follow, sets the new target from `showMenu` and `showAlways`, and scales the node.
 * Clicks and toggles arrive separately, as input events. Once the fade is back at zero the node is
 * deactivated, and `OnDisable` clears the triggers and raises `MenuClosed`.
 */
#include "ui/FloatingMenuLogic.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "foundation/KVMathHelper.h"
#include "input/vr/HandManagerQuest.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/FollowSmooth.h"
#include "ui/KVButtonLogic.h"
#include "ui/KeyboardLogic.h"
#include "ui/MessageBox.h"
#include "ui/TriggerLogic.h"
#include "ui/UiLayer.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale {
namespace {

/// On narrower screens the menu shrinks in proportion.
constexpr float kFullSizeAspect = 16.0f / 9.0f;

/// The button that leaves the shown panel for the one before, if that panel has one that may be pressed.
KVButtonLogic* BackButtonOf(const MainMenuLogic& menu) {
    const Node* panel = menu.CurPanel();
    // An open message box blocks the way back, so that the key does not press a button of the
    // panel while the box waits for an answer.
    if (!panel || !panel->IsActiveInTree() || (menu.msgBox && menu.msgBox->IsOpen())) {
        return nullptr;
    }
    // "Back" is tried first. If it is absent, hidden or disabled, the search goes on to "Cancel".
    for (std::string_view name : {"Back", "Cancel"}) {
        const Node* node = panel->Find(name);
        KVButtonLogic* button = node && node->IsActiveInTree() ? node->GetComponent<KVButtonLogic>() : nullptr;
        if (button && button->ButState() != KVButtonLogic::State::Disabled) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

bool FloatingMenuLogic::IsOpen() const {
    // Turns false as soon as the fade heads for closing, although the container is still visible
    // for a moment. In VR a touched trigger keeps it true.
    return mMenuTargetTime > 0.0f || (mLastTrigger && VRManager::IsVREnabled());
}

bool FloatingMenuLogic::IsGUIMode() const {
    return GetDevice<Input>().IsCursorVisible();
}

void FloatingMenuLogic::SetGUIMode(bool guiMode) {
    // Forced touch wins over the argument, so a call with false does not capture the cursor then.
    const bool visible = guiMode || GameLogic::Instance()->forcedTouch;
    GetDevice<Input>().SetCursorVisible(visible);
    GetDevice<Input>().SetCursorCaptured(!visible);
}

void FloatingMenuLogic::ToggleUI() {
    if (VRManager::IsVREnabled() && GameLogic::Instance()->InGame() && IsWantedOpen()) {
        // `showMenu` follows the wrist and the fade's target here, so inverting it alone could never close the menu.
        showMenu = showAlways = false;
        // `FollowWrist` keeps the menu open while this is above zero, so clearing the two flags
        // would not be enough.
        mMenuTargetTime = 0.0f;
    } else {
        showMenu = !showMenu;
        showAlways = VRManager::IsVREnabled() ? showMenu : showAlways;
    }
    // Outside VR the cursor follows the resulting state, so it stays free if `showAlways` holds
    // the menu open.
    SetGUIMode(VRManager::IsVREnabled() ? !IsGUIMode() : IsWantedOpen());
}

void FloatingMenuLogic::ClickUI() {
    if (GameLogic::Instance()->IsUIPlaneShown()) {
        return;
    }
    // The mouse may have moved in the very frame of its click.
    if (mActiveInput == InputMethod::Desktop && !VRManager::IsVREnabled()) {
        PointOnScreen();
    }
    CheckForUIInteraction(Hand::Any);
}

void FloatingMenuLogic::UpdateInternal() {
    if (IsEnabled()) {
        UpdateUIInput();
    }

    const float step = mMenuTargetTime > 0.0f ? Time::Delta() : -Time::Delta();
    // With a fade time of 0.25 and frames of 0.05 seconds, opening takes five steps. The clamp
    // makes both ends exact, which `InTransition` needs for its comparison. A toggle halfway turns
    // back from the present value without a jump.
    mMenuActionTime = Clamp(mMenuActionTime + step, 0.0f, menuFadeTime);
    if (VRManager::IsVREnabled()) {
        // Has to run before the new target is set, since it reads the old one to tell whether the
        // menu was open.
        FollowWrist();
    } else if (IsWantedOpen()) {
        // This only ever frees the cursor; capturing it again is left to `ToggleUI` and
        // `OnDisable`.
        SetGUIMode(true);
    }
    mMenuTargetTime = IsWantedOpen() ? menuFadeTime : 0.0f;
    ApplyFade();
}

Vector3 FloatingMenuLogic::GetPositionInCurrentPanel(const Node& node) const {
    // There must be a current panel, as the pointer is not checked.
    return GameLogic::Instance()->menuLogic->CurPanel()->InverseTransformPoint(node.Position());
}

void FloatingMenuLogic::OnStart() {
    ChooseCamera();
    BindActions();
    // Only x is kept, because `ApplyFade` writes one scale to all three axes and overwrites what
    // the scene set.
    mFullScale = GetNode().LocalScale().x;
    // Includes inactive nodes, so that triggers on panels not yet shown are known too.
    // `AddTrigger` ignores those already listed.
    for (TriggerLogic* trigger : GetScene().FindComponents<TriggerLogic>(Inactive::Include)) {
        AddTrigger(*trigger);
    }
}

void FloatingMenuLogic::OnEnable() {
    if (!VRManager::IsVREnabled()) {
        SetGUIMode(true);
    }
    // Touch is not reported here; `PointOnScreen` sets it.
    GetDevice<Input>().DeviceActed.Subscribe(*this, [this](InputDeviceKind device) {
        if (device == InputDeviceKind::Gamepad) {
            mActiveInput = InputMethod::Gamepad;
        } else if (device == InputDeviceKind::Mouse) {
            mActiveInput = InputMethod::Desktop;
        }
    });
}

void FloatingMenuLogic::OnDisable() {
    GetDevice<Input>().DeviceActed.Unsubscribe(*this);
    if (Application::Current().IsShuttingDown()) {
        return;
    }
    for (TriggerLogic* trigger : mTriggers) {
        // An entry becomes null when its trigger is destroyed, and the list is cleared of those
        // only on a relayout.
        if (trigger) {
            trigger->Reset();
        }
    }
    if (!VRManager::IsVREnabled()) {
        SetGUIMode(IsWantedOpen());
    }
    MenuClosed.Raise();
}

void FloatingMenuLogic::ChooseCamera() {
    mUiCam = VRManager::Instance()->centerEyeCam;
    if (!mUiCam->overlays.empty()) {
        // With an overlay camera present, the main camera stops drawing the UI layer and the first
        // overlay supplies the rays for pointing.
        mUiCam->cullingMask &= ~MaskOf(kUiLayer);
        mUiCam = Ref(mUiCam->overlays.front());
    }
}

void FloatingMenuLogic::BindActions() {
    InputActionSet& controls = GetDevice<Input>().Actions();
    mMenuUp = &controls.Enable("UI", "MenuUp");
    mMenuDown = &controls.Enable("UI", "MenuDown");
    mMenuLeft = &controls.Enable("UI", "MenuLeft");
    mMenuRight = &controls.Enable("UI", "MenuRight");
    controls.Enable("UI", "ClickUI").Performed.Subscribe(*this, &FloatingMenuLogic::ClickUI);
    controls.Enable("UI", "ToggleUI").Performed.Subscribe(*this, [this](const InputAction& action) {
        // The same key cancels a text entry, which should not close the whole menu.
        if (action.Source() == InputDeviceKind::Keyboard && KeyboardLogic::IsTyping()) {
            return;
        }
        const GameLogic& hub = *GameLogic::Instance();
        if (hub.IsUIPlaneShown()) {
            // Closes only the plane; the menu's own state stays as it was.
            hub.uiPlane->GetNode().SetActive(false);
            return;
        }
        // Outside a game the menu cannot close, so on a panel below another the key leads back, as the panel's own
        // button does. In a game it closes the menu from any panel.
        KVButtonLogic* back =
            action.Source() == InputDeviceKind::Keyboard && !hub.InGame() ? BackButtonOf(*hub.menuLogic) : nullptr;
        if (back) {
            back->Click();
        } else {
            ToggleUI();
        }
    });
}

/// Turning the palm of the off hand up opens the menu, and turning it down closes it.
void FloatingMenuLogic::FollowWrist() {
    const VRManager& vr = *VRManager::Instance();
    const bool onLeftHand = vr.IsRightHandMain();
    const bool withController = vr.GetPointingDevice() == VRManager::PointingDevice::Controller;
    const Node& hand = vr.Proxy(!onLeftHand);
    // The axis that points out of the palm depends on whether a controller or the bare hand is
    // tracked, and its sign flips between left and right.
    const Vector3 palm = (withController ? hand.Right() : hand.Up()) * (onLeftHand ? 1.0f : -1.0f);
    const bool tracked =
        withController || (onLeftHand ? vr.handManager->IsLeftTracked() : vr.handManager->IsRightTracked());

    const bool opens = KVCommon::KVMathHelper::GetDominatingAxis(palm) == Vector3::Up();
    const bool closes = !tracked || palm.y < 0.0f;
    // Between the two limits the state stays as it is. A palm of (0.8, 0.5, 0.3) points mostly
    // sideways, so it does not open the menu, but its y is not negative, so it does not close it
    // either. This keeps a slightly tilted hand from making the menu flicker.
    showMenu = (mMenuTargetTime > 0.0f || opens) && !closes;
}

void FloatingMenuLogic::ApplyFade() {
    const Camera& eyes = *VRManager::Instance()->centerEyeCam;
    // A 4:3 screen gives 1.333 / 1.778 = 0.75, and wider screens than 16:9 stay at 1.
    const float fit = VRManager::IsVREnabled() ? 1.0f : std::min(eyes.Aspect() / kFullSizeAspect, 1.0f);
    // `menuFadeTime` must be above zero, as it is the divisor here.
    const float scale = mFullScale * fit * (mMenuActionTime / menuFadeTime) * eyes.GetNode().WorldScale().x;
    GetNode().SetActive(mMenuActionTime > 0.0f);
    GetNode().SetLocalScale(Vector3::One() * scale);
}

} // namespace Brickvale
