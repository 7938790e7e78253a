/*
 * Holds the state shared by devices, slots and the merge of all slots, and the arithmetic on it.
 * Merging adds sticks and combines button flags, so the target has to be reset before each frame's
 * merge. `ProcessInputToDigital` then turns the sticks into direction buttons, with the edges
 * taken from the sticks of its previous call.
 */
#include "input/KVGamePadProxy.h"

namespace Brickvale {

using namespace Engine;

void KVGamePadButton::Merge(const KVGamePadButton& other) {
    isPressed |= other.isPressed;
    isTriggered |= other.isTriggered;
    isReleased |= other.isReleased;
}

Vector2 KVGamePadProxy::GetProcessedStickInput(Vector2 raw) {
    const float length = Length(raw);
    // The direction is kept and the length rescaled: with a dead zone of 0.2, a length of 0.6
    // becomes 0.4 / 0.8 = 0.5.
    return length <= deadZone ? Vector2() : Normalized(raw) * ((length - deadZone) / (1 - deadZone));
}

const KVGamePadButton& KVGamePadProxy::Button(KVInputIdentifier identifier) const {
    // Static, because a reference to it is returned.
    static constexpr KVGamePadButton kAtRest;
    const auto index = static_cast<size_t>(identifier);
    return index < kButtonCount ? button[index] : kAtRest;
}

KVGamePadButton KVGamePadProxy::AnyKey() const {
    KVGamePadButton any;
    for (const KVGamePadButton& key : button) {
        any.Merge(key);
    }
    return any;
}

void KVGamePadProxy::Reset() {
    leftStick = {};
    rightStick = {};
    button = {};
}

void KVGamePadProxy::Merge(const KVGamePadProxy& other) {
    leftStick += other.leftStick;
    rightStick += other.rightStick;
    for (size_t index = 0; index < kButtonCount; ++index) {
        button[index].Merge(other.button[index]);
    }
}

void KVGamePadProxy::ProcessInputToDigital() {
    if (interpretLeftAnalogAlsoDigital) {
        SetDirectionButtons(KVInputIdentifier::LeftStickLeft, leftStick, mLastLeftStick);
    }
    SetDirectionButtons(KVInputIdentifier::RightStickLeft, rightStick, mLastRightStick);
    mLastLeftStick = leftStick;
    mLastRightStick = rightStick;
}

void KVGamePadProxy::SetDirectionButtons(KVInputIdentifier left, Vector2 stick, Vector2 lastStick) {
    auto index = static_cast<size_t>(left);
    // The directions must follow the enumerators: left, right, down, up.
    for (const Vector2 direction : {Vector2(-1, 0), Vector2(1, 0), Vector2(0, -1), Vector2(0, 1)}) {
        KVGamePadButton& key = button[index++];
        // The button's own past can't be used, as a slot is reset before every merge. Its last
        // state is therefore worked out from the last stick, and `Set` finds the edges from that.
        key.isPressed = Dot(lastStick, direction) > digitalThreshold;
        key.Set(Dot(stick, direction) > digitalThreshold);
    }
}

} // namespace Brickvale
