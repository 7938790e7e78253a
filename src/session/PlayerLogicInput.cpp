/*
 * Reads the local player's controls and passes them on to building, looking, moving and the menu.
 * `BindInput` must run first; after that `ReadInput` polls the gestures, deals with pause and
 * menu, and leaves the frame's steering in `mMoveVector` and `mLookVector` for the movement code.
 * Touch events arrive through subscriptions instead, so their handlers do their own checks or rely
 * on those in `SetBlock`.
 */
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/input/InputActionSet.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Window.h"
#include "input/BrickvaleTouchController.h"
#include "input/vr/VRManager.h"
#include "presentation/WorldSimulation.h"
#include "session/GameLogic.h"
#include "session/MarkerLogic.h"
#include "session/PlayerLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/MaterialSelectionLogic.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr float kClockStepMinutes = 60.0f;
constexpr float kDegreesPerMouseUnit = 0.01f;
constexpr float kStickDegreesPerSecond = 33.0f;
/// From a touched face into its block.
constexpr float kIntoBlock = 0.02f;

} // namespace

void PlayerLogic::BindInput() {
    const auto enable = [&](std::string_view name) -> InputAction& { return defaultControls->Enable("Player", name); };
    mActions.movement = enable("Move");
    mActions.look = enable("Look");
    mActions.mouse = enable("Mouse");
    mActions.jump = enable("Jump");
    mActions.flyMode = enable("ToggleFly");
    mActions.clockPlus = enable("ClockPlus");
    mActions.clockMinus = enable("ClockMinus");
    mActions.showMaterials = enable("ShowMaterials");
    mActions.leftFist = enable("LeftFist");
    mActions.rightFist = enable("RightFist");
    mActions.addBlock.Bind(enable("AddBlock"));
    mActions.removeBlock.Bind(enable("RemoveBlock"));
    mActions.teleport.Bind(enable("Teleport"));

    KVTouchController::ButtonPressed.Subscribe(*this, &PlayerLogic::OnTouchButton);
    KVTouchController::SwipePrimary.Subscribe(*this, &PlayerLogic::OnTap);
    KVTouchController::SwipeSecondary.Subscribe(*this, &PlayerLogic::OnLongPress);
    KVTouchController::SwipePressed.Subscribe(*this,
                                              [](bool down) { Log::Info("Swipe Finger : {}", Text::FromBool(down)); });
    Hub().TableTopChanged.Subscribe(*this, &PlayerLogic::OnTableTopChanged);
}

void PlayerLogic::ReadInput() {
    // Cleared before any return, so that a paused or unfocused game does not go on walking with
    // the last input.
    mMoveVector = {};
    mLookVector = {};
    // Polled ahead of the pause test, so that the gestures keep following their buttons during a
    // pause.
    mActions.addBlock.Poll();
    mActions.removeBlock.Poll();
    mActions.teleport.Poll();
    if (Hub().IsPaused() || !Screen::HasFocus()) {
        ResetAllAction();
        HidePointers();
        mMenuHadInput = true;
        return;
    }

    // The previous frame's value decides. If the menu was open in frame 10 and is closed in 11, 11
    // stores false but still may not begin a gesture; 12 may.
    const bool mayBegin = !std::exchange(mMenuHadInput, Hub().menu->IsOpen());
    if (!UpdatePlayerInput(mayBegin)) {
        return;
    }
    // Sets the marker's mode before the pick, which casts its ray through the marker.
    PrepareMarker();
    if (Hub().IsTableTopMode()) {
        UpdateTableTop();
    } else if (!Hub().menu->IsOpen()) {
        UpdateFirstPerson(mayBegin);
    }
}

bool PlayerLogic::UpdatePlayerInput(bool mayBegin) {
    GameLogic& hub = Hub();
    if (mActions.showMaterials->WasPressed()) {
        // The panel is chosen only when the toggle is about to open the menu; on an open menu the
        // same button just closes it.
        if (hub.InGame() && !hub.menu->IsOpen()) {
            hub.menuLogic->ShowPanel(MaterialSelectionLogic::kPanelName);
        }
        hub.menu->ToggleUI();
    }
    if (mActions.clockMinus->WasPressed() && !hub.menu->IsOpen()) {
        hub.worldSimulation->ChangeWorldTime(-kClockStepMinutes);
    }
    if (mActions.clockPlus->WasPressed() && !hub.menu->IsOpen()) {
        hub.worldSimulation->ChangeWorldTime(kClockStepMinutes);
    }
    if (!UpdateBuildGestures(mayBegin)) {
        return false;
    }

    const int heldCount = mActions.addBlock.IsHeld() + mActions.removeBlock.IsHeld() + mActions.teleport.IsHeld();
    // Holding two buttons locks, and letting go of one (count 1) keeps the lock; it ends at count
    // 0. This runs after the build gestures, so a press that completes a chord is cancelled in the
    // same frame.
    mMultipleActionLock = heldCount >= 2 || (mMultipleActionLock && heldCount > 0);
    if (mMultipleActionLock || hub.menu->IsOpen()) {
        ResetAllAction();
        HidePointers();
    }
    return true;
}

void PlayerLogic::UpdateFirstPerson(bool mayBegin) {
    if (mActions.teleport.Ended()) {
        // Cleared before the click, which may end the session and destroy this player. After a
        // click nothing of it is touched.
        mShowTeleport = false;
        if (Hub().menu->CheckForUIInteraction()) {
            return;
        }
        Teleport();
    }
    // The reset for a chord has already run in this frame, so without the lock test the teleport
    // gesture would start again here.
    mShowTeleport |= mayBegin && mActions.teleport.Began() && !mMultipleActionLock;
    if (mayBegin && mActions.jump->WasPressed()) {
        Jump();
    }
    if (mActions.flyMode->WasPressed()) {
        Hub().ToggleFlyMode();
    }

    const Vector2 move = mActions.movement->Value() + KVTouchController::stickLeft;
    mMoveVector = {move.x, 0.0f, move.y};
    // The view turns before the picks, so they aim along this frame's direction.
    Look();
    PickAlongPointer();
    UpdateTeleportArc();
}

void PlayerLogic::Look() {
    const Vector2 stick = mActions.look->Value();
    // Squares the deflection but keeps its direction, for finer control near the centre: 0.5
    // becomes 0.25, while 1 stays 1.
    mLookVector = stick * Length(stick);
    Vector2 turn = mActions.mouse->Value() * (mouseSpeed * kDegreesPerMouseUnit) + KVTouchController::swipeDelta;
    TurnByHand();
    if (VRManager::IsVREnabled()) {
        LookInVR();
    } else {
        // The stick gives a rate, hence the frame time; mouse and swipe already give a distance.
        // Half deflection turns 0.25 * 33 = 8.25 degrees a second at a `mouseSpeed` of 1.
        turn += mLookVector * (mouseSpeed * kStickDegreesPerSecond * Time::Delta());
    }
    yaw += turn.x;
    pitch -= turn.y;
    UpdateView();
}

void PlayerLogic::OnTouchButton(int index) {
    if (index == BrickvaleTouchController::kMenuButton) {
        Hub().ToggleMenu();
    } else if (index == BrickvaleTouchController::kFlyButton) {
        Hub().ToggleFlyMode();
    } else if (index == BrickvaleTouchController::kJumpButton) {
        Jump();
    }
    Log::Info("TouchButton : {}", index);
}

void PlayerLogic::OnTap(Vector2 screenPosition) {
    if (!Hub().InGame() || Hub().menu->CheckForUIInteraction()) {
        return;
    }
    marker->SetMode(MarkerLogic::MarkerMode::Add);
    if (Pick(VRManager::Instance()->centerEyeCam->ScreenPointToRay(screenPosition))) {
        if (mRemoveMode) {
            // The touched point lies on the border between two cells. On a top face at y = 5 the
            // step inwards gives 4.98, so the block in cell 4 is removed and not the space above
            // it.
            marker->MoveToCell(mPickHitSub.point - mPickHit.normal * kIntoBlock);
        }
        BlockAction(matID);
    }
}

void PlayerLogic::OnLongPress(bool pressed) {
    Log::Info("Swipe Secondary : {}", Text::FromBool(pressed));
    // Set before the tap, which then removes a block instead of adding one. Releasing only leaves
    // remove mode.
    mRemoveMode = pressed;
    if (pressed) {
        OnTap(KVTouchController::swipePosition);
    }
}

void PlayerLogic::OnTableTopChanged(bool tableTop) {
    // With the controller off, `MoveBody` shifts the body without collisions and `ApplyGravity`
    // holds the vertical speed at zero.
    characterController->SetEnabled(!tableTop);
    HidePointers();
}

} // namespace Brickvale
