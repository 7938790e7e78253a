#pragma once

#include "engine/math/Vector.h"

#include <string_view>

namespace Engine {

enum class InputDeviceKind { None, Keyboard, Mouse, Gamepad, Touchscreen, XrController };

/// The device that a control path such as "<Gamepad>/start" opens with.
InputDeviceKind DeviceKindOf(std::string_view path);

/// The state of something that is up or down. Both edges are set when it went down and up within one frame.
struct ButtonState {
    bool held = false;
    /// Went down this frame.
    bool pressed = false;
    /// Went up this frame.
    bool released = false;

    void Set(bool down) {
        pressed |= down && !held;
        released |= !down && held;
        held = down;
    }
    void ClearEdges() { pressed = released = false; }
};

/// A key, button, trigger or stick. One with a single axis uses x.
struct Control {
    Vector2 value;
    /// Held from about half way in.
    ButtonState button;

    void Set(Vector2 newValue);
};

} // namespace Engine
