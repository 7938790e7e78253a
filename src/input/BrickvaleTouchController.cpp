/*
 * Drives the touch overlay's look and its repeated long-press clicks, and hides chosen buttons
 * while the floating menu is active. Each update fades the overlay, picks and tints the swipe
 * marker, counts towards the next repeat and then runs the base update.
 */
#include "input/BrickvaleTouchController.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/AlphaGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "ui/FloatingMenuLogic.h"

namespace Brickvale {

using namespace Engine;

void BrickvaleTouchController::OnCreate() {
    KVTouchController::OnCreate();
    // `swipe` is reassigned later, so the original marker is remembered for the way back.
    mSwipePrimary = swipe;
    mCanvasGroup = GetNode().GetComponentInChildren<AlphaGroup>(Inactive::Include);
    // Starts as already idle, so the overlay does not count as in use before its first update.
    mInactiveTime = inactiveThreshold;
}

void BrickvaleTouchController::OnStart() {
    KVTouchController::OnStart();
    swipeSecondary->GetNode().SetActive(false);
}

void BrickvaleTouchController::OnUpdate() {
    Fade();
    SetSwipeImage(IsInSecondaryMode() ? *swipeSecondary : *mSwipePrimary);
    swipe->color = Lerp(Color::White(), secondaryColor, SecondaryProgress());

    mRepeatTime = IsInSecondaryMode() ? mRepeatTime + Time::Delta() : 0;
    if (mRepeatTime > secondaryRepeatTime) {
        // Keeps the excess, so uneven frames do not delay later repeats. A frame that spans
        // several intervals still raises one click.
        mRepeatTime = std::fmod(mRepeatTime, secondaryRepeatTime);
        RaiseSecondaryClick();
    }
    KVTouchController::OnUpdate();
}

void BrickvaleTouchController::Fade() {
    const bool isIdle = inactiveFade && GetDevice<Input>().Touches().empty();
    mInactiveTime = isIdle ? mInactiveTime + Time::Delta() : 0;
    if (mCanvasGroup) {
        // With a threshold of 2, alpha is 1 up to 2 idle seconds, 0.5 at 2.5 and 0 from 3 on.
        mCanvasGroup->alpha = Clamp01(inactiveThreshold + 1 - mInactiveTime);
    }
}

void BrickvaleTouchController::SetSwipeImage(ScreenImage& image) {
    if (&image == swipe) {
        return;
    }
    Node& replaced = swipe->GetNode();
    // Position and visibility must be read before the old marker is switched off, or the new one
    // would copy the hidden state.
    image.GetNode().SetPosition(replaced.Position());
    image.GetNode().SetActive(replaced.IsActive());
    replaced.SetActive(false);
    swipe = image;
}

void TouchControllerExtended::OnUpdate() {
    auto* overlay = GetNode().GetComponentInChildren<BrickvaleTouchController>(Inactive::Include);
    const FloatingMenuLogic* menu = FloatingMenuLogic::Instance();
    if (overlay && menu) {
        for (const int index : disabledTouchButtonsInMenu) {
            overlay->SetButtonShown(index, !menu->GetNode().IsActive());
        }
    }
}

} // namespace Brickvale
