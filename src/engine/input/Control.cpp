#include "engine/input/Control.h"

#include <utility>

namespace Engine {
namespace {

/// The two differ so that a trigger resting at the threshold does not chatter.
constexpr float kPressPoint = 0.5f;
constexpr float kReleasePoint = 0.4f;

constexpr std::pair<std::string_view, InputDeviceKind> kDevicePrefixes[] = {
    {"<Keyboard>", InputDeviceKind::Keyboard},
    {"<Mouse>", InputDeviceKind::Mouse},
    {"<Gamepad>", InputDeviceKind::Gamepad},
    {"<XRController>", InputDeviceKind::XrController},
};

} // namespace

InputDeviceKind DeviceKindOf(std::string_view path) {
    for (const auto& [prefix, kind] : kDevicePrefixes) {
        if (path.starts_with(prefix)) {
            return kind;
        }
    }
    return InputDeviceKind::None;
}

void Control::Set(Vector2 newValue) {
    value = newValue;
    button.Set(Length(value) >= (button.held ? kReleasePoint : kPressPoint));
}

} // namespace Engine
