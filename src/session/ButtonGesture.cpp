/*
 * Turns the state of an input action into begin, end and hold flags, once per poll.
 */
#include "session/ButtonGesture.h"

#include "engine/input/InputAction.h"

namespace Brickvale {

void ButtonGesture::Bind(Engine::InputAction& action) {
    mAction = action;
}

void ButtonGesture::Poll() {
    mBegan = mAction->WasPressed();
    // Uses `mHeld` from the previous poll, so a press never ends in the poll that began it.
    mEnded = mHeld && (mBegan || !mAction->IsHeld());
    mHeld = mBegan || (mHeld && !mEnded);
}

bool ButtonGesture::IsFromMouse() const {
    return mAction->Source() == Engine::InputDeviceKind::Mouse;
}

} // namespace Brickvale
