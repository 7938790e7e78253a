#include "engine/input/InputAction.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <utility>

namespace Engine {

InputAction::InputAction(std::string name, Kind kind, std::vector<InputBinding> bindings)
    : mName(std::move(name)), mKind(kind), mBindings(std::move(bindings)) {}

InputAction::InputAction(std::string name, std::string path)
    : InputAction(std::move(name), Kind::Button, {{.path = std::move(path)}}) {}

void InputAction::Enable() {
    if (mEnabled) {
        return;
    }
    Input& input = GetDevice<Input>();
    mEnabled = true;
    mAwaitsRelease = mKind == Kind::Button && Read(input).value != Vector2::Zero();
    input.Watch(*this);
}

void InputAction::Disable() {
    mEnabled = false;
    mState = {};
    mValue = {};
}

std::optional<size_t> InputAction::FindBinding(std::string_view path) const {
    const auto found = std::ranges::find(mBindings, path, &InputBinding::path);
    return found == mBindings.end() ? std::nullopt : std::optional(static_cast<size_t>(found - mBindings.begin()));
}

void InputAction::OverrideBinding(size_t index, std::string path) {
    mBindings.at(index).overridePath = std::move(path);
}

void InputAction::RemoveOverrides() {
    for (InputBinding& binding : mBindings) {
        binding.overridePath.clear();
    }
}

InputAction::Reading InputAction::Read(const Input& input) const {
    Reading strongest;
    Reading buttons;
    for (const InputBinding& binding : mBindings) {
        const Control& control = input.ControlAt(binding.EffectivePath());
        if (mKind == Kind::Axes && binding.direction == Vector2::Zero()) {
            const Vector2 value = control.value * binding.scale;
            if (LengthSquared(value) > LengthSquared(strongest.value)) {
                strongest = {value, DeviceKindOf(binding.EffectivePath())};
            }
        } else if (control.button.held) {
            buttons.value += mKind == Kind::Button ? Vector2(1, 0) : binding.direction;
            buttons.source = DeviceKindOf(binding.EffectivePath());
        }
    }
    buttons.value = Normalized(buttons.value);
    return LengthSquared(buttons.value) > LengthSquared(strongest.value) ? buttons : strongest;
}

InputAction::Change InputAction::Refresh(const Input& input) {
    const Reading reading = Read(input);
    const bool down = reading.value != Vector2::Zero();
    mAwaitsRelease = mAwaitsRelease && down;
    if (mAwaitsRelease || reading.value == mValue) {
        return Change::None;
    }

    const bool wasDown = mState.held;
    mValue = reading.value;
    mState.Set(down);
    if (!down) {
        return Change::Cancelled;
    }
    mSource = reading.source;
    return wasDown ? Change::Moved : Change::Started;
}

} // namespace Engine
