/*
 * Compares the joystick names with those of the last look, slot by slot, and raises an event for
 * each slot whose lower-case name has changed. `OnUpdate` counts down in unscaled time to the next
 * look; a direct call of `RefreshController` leaves that countdown alone.
 */
#include "input/InputEnumerator.h"

#include "engine/core/Application.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace Brickvale {

using namespace Engine;

std::vector<std::string> InputEnumerator::GetJoystickNames() const {
    if (joyEnumCB) {
        return joyEnumCB();
    }
    std::vector<std::string> names;
    for (const Joystick& joystick : GetDevice<Input>().Joysticks()) {
        names.push_back(joystick.name);
    }
    return names;
}

void InputEnumerator::RefreshController() {
    std::vector<std::string> names = GetJoystickNames();
    // Pads a short list with empty names, so that the slots it lacks count as free, and cuts off
    // names beyond the last slot.
    names.resize(mCurrentControllers.size());
    for (int slot = 0; slot < Joystick::kSlotCount; ++slot) {
        const std::string name = Text::ToLower(names[slot]);
        // The new name is stored before the events go out, so a handler that refreshes again
        // doesn't get this slot reported twice.
        const std::string before = std::exchange(mCurrentControllers[slot], name);
        if (name == before) {
            continue;
        }
        if (name.empty()) {
            OnJoyStickDisconnected.Raise(slot, before);
        } else {
            OnJoyStickConnected.Raise(slot, name);
        }
    }
}

void InputEnumerator::OnUpdate() {
    mSecondsToCheck -= Time::UnscaledDelta();
    if (mSecondsToCheck <= 0) {
        RefreshController();
        mSecondsToCheck = kCheckSeconds;
    }
}

} // namespace Brickvale
