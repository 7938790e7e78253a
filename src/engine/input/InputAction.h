#pragma once

#include "engine/core/Event.h"
#include "engine/input/Control.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Input;

/// Ties an action to one control.
struct InputBinding {
    std::string path;
    /// Stands in for `path` unless it is empty.
    std::string overridePath = {};
    /// Multiplies the control's value.
    float scale = 1.0f;
    /// Where a button pushes an action with axes, as W pushes "Move" up. Zero passes the control's own axes on.
    Vector2 direction = {};

    const std::string& EffectivePath() const { return overridePath.empty() ? path : overridePath; }
};

/// Something the player can do, whichever control does it. It starts disabled, and needs an `Input` device to be
/// enabled. Its events are raised at the start of the frame, before any component runs. Main thread only.
class InputAction final : public Object {
public:
    enum class Kind {
        Button, ///< Held while any of its controls is.
        Axes    ///< Two axes, from whichever binding is pushed furthest. It counts as held while they are not zero.
    };

    /// It has just become held.
    Event<const InputAction&> Started;
    /// Follows `Started`; with axes, also each later change of their value.
    Event<const InputAction&> Performed;
    /// It is no longer held.
    Event<const InputAction&> Cancelled;

    InputAction(std::string name, Kind kind, std::vector<InputBinding> bindings);
    /// A button on a single control.
    InputAction(std::string name, std::string path);
    InputAction(const InputAction&) = delete;

    const std::string& Name() const { return mName; }

    /// A button that is already down does not count until it has been let go.
    void Enable();
    /// Puts the action to rest without raising `Cancelled`.
    void Disable();
    bool IsEnabled() const { return mEnabled; }

    bool IsHeld() const { return mState.held; }
    /// Went down this frame.
    bool WasPressed() const { return mState.pressed; }
    /// Went up this frame.
    bool WasReleased() const { return mState.released; }
    /// x right and y up; a button has x 1 while it is held.
    Vector2 Value() const { return mValue; }
    /// The device that changed the action last.
    InputDeviceKind Source() const { return mSource; }

    /// The index of the binding whose own path this is, whether or not it is overridden.
    std::optional<size_t> FindBinding(std::string_view path) const;
    void OverrideBinding(size_t index, std::string path);
    void RemoveOverrides();

private:
    friend class Input;

    enum class Change { None, Started, Moved, Cancelled };

    struct Reading {
        Vector2 value;
        InputDeviceKind source = InputDeviceKind::None;
    };

    Reading Read(const Input& input) const;
    Change Refresh(const Input& input);

    std::string mName;
    Kind mKind;
    std::vector<InputBinding> mBindings;
    ButtonState mState;
    Vector2 mValue;
    InputDeviceKind mSource = InputDeviceKind::None;
    bool mEnabled = false;
    bool mAwaitsRelease = false;
};

} // namespace Engine
