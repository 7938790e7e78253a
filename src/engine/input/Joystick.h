#pragma once

#include "engine/input/Control.h"

#include <array>
#include <string>

namespace Engine {

/// Where a gamepad's buttons lie among a joystick's numbered ones.
namespace PadButton {
enum : int { South, East, West, North, LeftShoulder, RightShoulder, Select, Start, LeftStick, RightStick };
}

/// Where a gamepad's axes lie among a joystick's numbered ones. The sticks' y grows downwards, the pad's upwards.
/// `Triggers` is the left trigger less the right one, and `LeftTriggerAlias` repeats `LeftTrigger`.
namespace PadAxis {
enum : int { LeftX, LeftY, Triggers, RightX, RightY, PadX, PadY, LeftTriggerAlias, LeftTrigger, RightTrigger };
}

/// One joystick slot. A joystick keeps its slot while others come and go.
struct Joystick {
    static constexpr int kSlotCount = 16;
    static constexpr int kButtonCount = 20;
    static constexpr int kAxisCount = 10;

    /// Empty while the slot is free.
    std::string name;
    /// Its buttons and axes lie as `PadButton` and `PadAxis` say.
    bool isGamepad = false;
    std::array<ButtonState, kButtonCount> buttons{};
    /// From -1 to 1, without a dead zone.
    std::array<float, kAxisCount> axes{};
};

} // namespace Engine
