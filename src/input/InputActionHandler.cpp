/*
 * Builds this frame's state of four actions from the mouse and the hub's proxy, raises `Pressed`
 * for those that are down, and then raises `Clicked` for those that were let go or are due for a
 * repeat. How long an action has been down is carried between frames in a `Hold`, which `Extend`
 * advances and `TakeRepeat` consumes. A held touch runs through the same two steps, but yields
 * only repeats.
 */
#include "input/InputActionHandler.h"

#include "engine/core/Time.h"
#include "engine/render/Window.h"
#include "input/InputSimplifier.h"

namespace Brickvale {

using namespace Engine;

void InputActionHandler::OnUpdate() {
    const InputSimplifier* hub = InputSimplifier::Instance();
    if (!hub) {
        return;
    }
    struct Action {
        KVInputIdentifier identifier;
        KVGamePadButton state;
        /// Null for an action that knows no long press.
        Hold* hold = nullptr;
    };
    std::array<Action, 4> actions = {{{primaryAction, hub->mouse.Left(), &mPrimaryHold},
                                      {secondaryAction, hub->mouse.Right(), &mSecondaryHold},
                                      {tertiaryAction},
                                      {action4}}};

    for (auto& [identifier, state, hold] : actions) {
        state.Merge(hub->Controller(controllerIndex).Button(identifier));
        if (state.isPressed && Pressed.HasSubscribers()) {
            Pressed.Raise({identifier});
            if (hold) {
                Extend(*hold);
            }
        }
    }
    for (const auto& [identifier, state, hold] : actions) {
        if (state.isReleased) {
            // The exchange clears the hold as it reads it, so the next press counts from zero
            // again.
            const bool wasLong = hold && std::exchange(*hold, {}).isLong;
            Clicked.Raise({wasLong ? abortAction : identifier});
        } else if (hold && !state.isPressed) {
            // A pause or a menu lets go of the button without a release.
            *hold = {};
        } else if (hold && TakeRepeat(*hold)) {
            Clicked.Raise({identifier});
        }
    }
    UpdateHeldTouch();
}

void InputActionHandler::Extend(Hold& hold) const {
    hold.seconds += Time::Delta();
    if (!hold.isLong && hold.seconds > secondaryModeThresholdTime) {
        // Starting at a full repeat time makes the first repeat due at the next extension: with
        // the defaults, 0.25 plus one frame exceeds 0.25 right after the 0.5 seconds are over.
        hold = {secondaryModeRepeatTime, true};
    }
}

bool InputActionHandler::TakeRepeat(Hold& hold) const {
    if (!hold.isLong || hold.seconds <= secondaryModeRepeatTime) {
        return false;
    }
    // The surplus is kept for an even rhythm, but a long frame still gives a single click: 0.6
    // seconds at a repeat time of 0.25 leave 0.1.
    hold.seconds = std::fmod(hold.seconds, secondaryModeRepeatTime);
    return true;
}

void InputActionHandler::UpdateHeldTouch() {
    if (!touch) {
        mTouchHold = {};
    } else if (activated && !canceled) {
        Extend(mTouchHold);
        if (TakeRepeat(mTouchHold)) {
            const Vector2 screen = Screen::Size();
            Clicked.Raise({secondaryAction, {touch->x / screen.x, touch->y / screen.y, 0}});
        }
    }
}

} // namespace Brickvale
