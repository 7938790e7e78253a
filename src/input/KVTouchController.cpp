/*
 * Turns the fingers on the screen into a stick, on-screen buttons and one swipe. Each frame
 * `OnUpdate` clears the buttons' old edges, passes every touch to `BeginTouch`, `EndTouch` or the
 * move methods by its phase, and finally ends tracked fingers that have vanished from the list.
 * `mStick` and `mSwipe` each follow one finger by its id. A swipe starts undecided; travel turns
 * it into swiping, holding still turns it into a secondary click, and lifting before either makes
 * it a tap.
 */
#include "input/KVTouchController.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"

#include <algorithm>

namespace Brickvale {

using namespace Engine;

namespace {

/// Swipes are measured as if the screen were this many pixels wide.
constexpr float kSwipeReferenceWidth = 1920;

bool IsInArea(const Rect& screenFractions, Vector2 position) {
    const Vector2 screen = Screen::Size();
    return screenFractions.Contains({position.x / screen.x, position.y / screen.y});
}

void Place(ScreenImage& image, Vector2 position) {
    image.GetNode().SetPosition({position, 0});
}

void Show(ScreenImage* image, bool shown) {
    if (image) {
        image->GetNode().SetActive(shown);
    }
}

} // namespace

KVGamePadButton KVTouchController::Button(int index) {
    const KVTouchController* overlay = Instance();
    // The cast turns a negative index into a huge one, so this one comparison rejects both ends.
    const bool exists = overlay && static_cast<size_t>(index) < overlay->mButtons.size();
    return exists ? overlay->mButtons[index].state : KVGamePadButton();
}

void KVTouchController::SetButtonShown(int index, bool shown) {
    if (static_cast<size_t>(index) < mButtons.size()) {
        // The image itself follows at the next `RefreshCanvas`.
        mButtons[index].shown = shown;
    }
}

bool KVTouchController::IsInSwipeNonClick(Vector2 position) const {
    return std::ranges::any_of(swipeNonClickRect, [&](const Rect& area) { return IsInArea(area, position); });
}

void KVTouchController::RestrictSecondaryMode() {
    if (mSwipe) {
        // A finger in this mode can neither start a secondary click nor end as a tap.
        mSwipe->mode = SwipeMode::Swiping;
    }
    // Cleared so that `EndSwipe` doesn't report the end of the secondary click again.
    mSecondaryRaised = false;
    SwipeSecondary.Raise(false);
}

void KVTouchController::OnCreate() {
    for (const Ref<ScreenImage>& image : buttons) {
        image->color = inactiveButColor;
        // A button whose node is inactive at the start stays hidden until `SetButtonShown` shows
        // it.
        mButtons.push_back({image, image->GetNode().IsActive()});
    }
}

void KVTouchController::OnEnable() {
    if (showDebug) {
        GuiComponent::OnEnable();
    }
    if (disableMouse) {
        GetDevice<Input>().SetMouseEnabled(false);
    }
}

void KVTouchController::OnStart() {
    for (ScreenImage* image : {stickBkg, stick, swipe}) {
        Show(image, false);
    }
    // `MoveSwipe` divides by `mDpi`, so a missing window or a DPI of zero leaves it as it was.
    if (const Window* window = FindDevice<Window>(); window && window->Dpi() > 0) {
        mDpi = window->Dpi();
    }
}

void KVTouchController::OnUpdate() {
    // Must come before the touches, or it would wipe out the edges they set in this frame.
    RefreshCanvas();
    const std::span<const Touch> touches = GetDevice<Input>().Touches();
    if (!touches.empty()) {
        primaryPosition = touches.front().position;
    }

    for (const Touch& touch : touches) {
        if (touch.phase == TouchPhase::Began) {
            BeginTouch(touch);
        } else if (touch.phase == TouchPhase::Ended) {
            // The end of finger 0 clears the position set above; the end of another finger leaves
            // it.
            primaryPosition = touch.id == 0 ? Vector2() : primaryPosition;
            EndTouch(touch.id);
        } else {
            // Every phase but the first and the last ends up here, so the hold time of a resting
            // finger keeps running too.
            if (mStick && mStick->id == touch.id) {
                MoveStick(touch.position);
            }
            if (mSwipe && mSwipe->id == touch.id) {
                MoveSwipe(touch.position);
            }
        }
    }
    EndLostTouches(touches);
}

void KVTouchController::OnDisable() {
    GuiComponent::OnDisable();
    if (disableMouse) {
        GetDevice<Input>().SetMouseEnabled(true);
    }

    // Fingers that lift from now on go unseen, so they are let go here, and without a tap.
    if (mSwipe) {
        mSwipe->mode = SwipeMode::Swiping;
    }
    // Against an empty list, every tracked finger counts as lost.
    EndLostTouches({});
    for (OnScreenButton& button : mButtons) {
        // Drops the release edges that `EndTouch` has just set, since no `RefreshCanvas` follows
        // to clear them while this is disabled.
        button.state.Reset();
    }
    primaryPosition = {};
}

void KVTouchController::OnDestroy() {
    ButtonPressed.Clear();
    SwipePressed.Clear();
    SwipePrimary.Clear();
    SwipeSecondary.Clear();
}

float KVTouchController::SecondaryProgress() const {
    // Rises from 0 to 1 over the hold, stays at 1 once the secondary click is due, and is 0 for a
    // swiping finger.
    return mSwipe && mSwipe->mode != SwipeMode::Swiping ? Clamp01(mSwipe->heldSeconds / secondaryModeTime) : 0;
}

void KVTouchController::RaiseSecondaryClick() {
    if (IsInClickableArea(swipePosition)) {
        // Remembered so that `EndSwipe` reports an end only for a secondary click that was
        // reported as begun.
        mSecondaryRaised = true;
        SwipeSecondary.Raise(true);
    }
}

void KVTouchController::RefreshCanvas() {
    canvas->SetLocalScale(Vector3::One() * (Screen::Size().y / kCanvasHeight));
    for (OnScreenButton& button : mButtons) {
        // Only `isPressed` survives, which makes the two edges last a single frame.
        button.state = {.isPressed = button.state.isPressed};
        Show(button.image, button.shown && !clickOnly);
    }
}

void KVTouchController::BeginTouch(const Touch& touch) {
    // The id may be that of a finger whose end was never seen.
    EndTouch(touch.id);
    mTrackedTouches.push_back(touch.id);
    // Such a finger never reaches the stick or the buttons. It can only swipe or click, and shows
    // no marker.
    if (clickOnly || (overUICallback && overUICallback(touch.position))) {
        BeginSwipe(touch, false);
        return;
    }

    const bool isInStickArea = IsInArea(moveRect, touch.position);
    if (canMoveAndSwipe && !mStick && isInStickArea && !IsInSwipeNonClick(touch.position)) {
        // The stick is planted where the finger lands, and `MoveStick` measures from there.
        mStick = {touch.id, touch.position};
        for (ScreenImage* image : {stickBkg, stick}) {
            Show(image, true);
            Place(*image, touch.position);
        }
    }
    // Tried even if the finger has just taken the stick, so one finger can hold both. A swipe
    // needs a finger that is on no button.
    const bool isOnButton = PressButtons(touch);
    if (!isOnButton && (!canMoveAndSwipe || (IsInArea(swipeRect, touch.position) && !isInStickArea))) {
        BeginSwipe(touch, canMoveAndSwipe);
    }
}

bool KVTouchController::PressButtons(const Touch& touch) {
    bool isOnButton = false;
    for (size_t index = 0; index < mButtons.size(); ++index) {
        OnScreenButton& button = mButtons[index];
        if (button.image->GetNode().IsActive() && button.image->ScreenRect().Contains(touch.position)) {
            Log::Info("Button {} pressed", index);
            isOnButton = true;
            button.image->color = Color::White();
            // The last finger to land owns the button, so lifting an earlier one no longer
            // releases it. Overlapping buttons are all pressed by the same finger.
            button.finger = touch.id;
            button.state.isPressed = true;
            button.state.isTriggered = true;
            ButtonPressed.Raise(static_cast<int>(index));
        }
    }
    return isOnButton;
}

void KVTouchController::BeginSwipe(const Touch& touch, bool showMarker) {
    // Further fingers are ignored until the first swipe has ended.
    if (mSwipe) {
        return;
    }
    mSwipe = SwipeFinger{{touch.id, touch.position}};
    swipePosition = touch.position;
    Show(swipe, showMarker);
    Place(*swipe, touch.position);
    SwipePressed.Raise(true);
}

void KVTouchController::MoveStick(Vector2 position) {
    const float radius = stickBkg->ScreenRect().width / 2;
    const Vector2 offset = ClampLength(position - mStick->start, radius);
    // Unlike a joystick's, the stick isn't rescaled past its dead zone: with a radius of 100 and a
    // dead zone of 0.1, an offset of 5 gives 0 and one of 50 gives 0.5.
    stickLeft = Length(offset) < radius * moveDeadZone ? Vector2() : offset / radius;
    Place(*stick, mStick->start + offset);
}

void KVTouchController::MoveSwipe(Vector2 position) {
    const Vector2 travel = position - std::exchange(swipePosition, position);
    Place(*swipe, position);
    // Without `canMoveAndSwipe` the finger swipes at once and stays undecided, so its lift can
    // still count as a tap.
    if (mSwipe->mode != SwipeMode::Undecided || !canMoveAndSwipe) {
        // Makes the swipe independent of the resolution: on a screen 960 pixels wide, at a speed
        // of 1, a travel of 10 pixels counts as 20.
        swipeDelta = travel * (swipeSpeed * kSwipeReferenceWidth / Screen::Size().x);
        return;
    }

    mSwipe->heldSeconds += Time::Delta();
    // The distance is compared in inches: 16 pixels at 160 DPI are 0.1. It is tested before the
    // time, so a finger that passes both limits in one frame swipes. The travel up to here never
    // enters `swipeDelta`.
    if (Distance(position, mSwipe->start) / mDpi > swipeThreshold) {
        mSwipe->mode = SwipeMode::Swiping;
    } else if (mSwipe->heldSeconds > secondaryModeTime) {
        mSwipe->mode = SwipeMode::Secondary;
        RaiseSecondaryClick();
    }
}

// Takes the finger out of every role it has. An id that nobody tracks changes nothing, which
// `BeginTouch` relies on.
void KVTouchController::EndTouch(int id) {
    std::erase(mTrackedTouches, id);
    if (mStick && mStick->id == id) {
        mStick.reset();
        stickLeft = {};
        Show(stickBkg, false);
        Show(stick, false);
    }
    if (mSwipe && mSwipe->id == id) {
        EndSwipe();
    }
    for (OnScreenButton& button : mButtons) {
        if (button.finger == id) {
            button.finger.reset();
            button.state.isPressed = false;
            button.state.isReleased = true;
            if (button.image) {
                button.image->color = inactiveButColor;
            }
        }
    }
}

void KVTouchController::EndSwipe() {
    // Has to be worked out before `mSwipe` is reset.
    const bool isTap = mSwipe->mode == SwipeMode::Undecided && IsInClickableArea(swipePosition);
    mSwipe.reset();
    swipeDelta = {};
    Show(swipe, false);
    if (std::exchange(mSecondaryRaised, false)) {
        SwipeSecondary.Raise(false);
    }
    if (isTap) {
        // The tap is reported before the swipe's end, and `swipePosition` is cleared last, so the
        // handlers can still read it.
        SwipePrimary.Raise(swipePosition);
    }
    SwipePressed.Raise(false);
    swipePosition = {};
}

void KVTouchController::EndLostTouches(std::span<const Touch> touches) {
    // Loops over a copy, because `EndTouch` erases from `mTrackedTouches`.
    for (const int id : std::vector(mTrackedTouches)) {
        if (std::ranges::find(touches, id, &Touch::id) == touches.end()) {
            EndTouch(id);
        }
    }
}

} // namespace Brickvale
