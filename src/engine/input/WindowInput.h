#pragma once

#include "engine/core/Device.h"
#include "engine/input/Joystick.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

union SDL_Event;

namespace Engine {

class Input;
class Window;

/// Feeds `Input` from the window's keyboard, mouse and touch screen and from the system's joysticks, and shows, hides
/// and captures the real cursor. Add the devices in this order: `Window`, `Input`, `WindowInput`.
class WindowInput final : public Device {
public:
    WindowInput(Window& window, Input& input);
    ~WindowInput() override;

    void EndUpdate() override;

private:
    struct OpenJoystick;

    void Handle(const SDL_Event& event);
    void HandleMouse(const SDL_Event& event);
    void HandleFinger(const SDL_Event& event);
    void HandleJoystick(const SDL_Event& event);
    void Plug(int deviceIndex);
    void SendPadButton(int slot, int button, bool down);
    void SendPadAxis(int slot, int axis, float value);
    /// -1 for a joystick that has no slot.
    int SlotOf(int32_t instanceId) const;

    Window& mWindow;
    Input& mInput;
    std::array<std::unique_ptr<OpenJoystick>, Joystick::kSlotCount> mJoysticks;
    /// The system's id of the finger that has each touch id, or -1 where the touch id is free.
    std::vector<int64_t> mFingers;
    bool mCursorVisible = true;
    bool mCursorCaptured = false;
};

} // namespace Engine
