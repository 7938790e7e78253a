#pragma once

#include "engine/core/Device.h"
#include "engine/core/Event.h"
#include "engine/input/InputActionSet.h"
#include "engine/input/Joystick.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

#include <array>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// What the player is doing with keyboard, mouse, touch screen, joysticks and any other controls, as of the start of
/// this frame. It needs no window: `WindowInput`, other back ends and tests all feed it through the `Send` functions,
/// which take effect in order at the start of the next frame. docs/input.md lists the control paths. Main thread only.
class Input final : public Device {
public:
    /// Each typed character, with the keyboard's layout and repeat applied. Never a control character.
    Event<char32_t> CharacterTyped;
    /// An action is about to be performed from this device, a finger has landed, or the mouse was moved or clicked.
    Event<InputDeviceKind> DeviceActed;

    Input();

    /// The set in assets/input/`name`.json, loaded on first use and then shared. Throws if it cannot be read.
    InputActionSet& Actions(const std::string& name = "controls");
    /// What `DeviceActed` reported last.
    InputDeviceKind LastDevice() const { return mLastDevice; }

    bool IsHeld(Key key) const { return State(key).held; }
    bool WasPressed(Key key) const { return State(key).pressed; }
    bool WasReleased(Key key) const { return State(key).released; }
    bool IsHeld(MouseButton button) const { return State(button).held; }
    bool WasPressed(MouseButton button) const { return State(button).pressed; }
    bool WasReleased(MouseButton button) const { return State(button).released; }
    /// Any control by its path. One that has never been sent is at rest.
    const Control& ControlAt(std::string_view path) const;

    /// Pixels from the bottom left; the centre of the screen while the cursor is captured.
    Vector2 MousePosition() const;
    /// Pixels moved this frame, y up.
    Vector2 MouseDelta() const { return mMouseDelta.value; }
    /// Notches turned this frame, positive away from the player.
    float Wheel() const { return mWheel.value.y; }

    /// While disabled, the mouse can only let go of its buttons.
    void SetMouseEnabled(bool enabled) { mMouseEnabled = enabled; }

    bool IsCursorVisible() const { return mCursorVisible; }
    void SetCursorVisible(bool visible) { mCursorVisible = visible; }
    /// A captured cursor stays in the window and moves without limit.
    bool IsCursorCaptured() const { return mCursorCaptured; }
    void SetCursorCaptured(bool captured) { mCursorCaptured = captured; }
    void SetScreenSize(Vector2 pixels) { mScreenSize = pixels; }

    /// In the order in which the fingers landed.
    std::span<const Touch> Touches() const { return mTouches; }
    bool HasTouchScreen() const { return mHasTouchScreen; }
    void SetHasTouchScreen(bool present) { mHasTouchScreen = present; }

    /// Every slot, free ones too. The gamepads among them together drive the "<Gamepad>" controls.
    std::span<const Joystick> Joysticks() const { return mJoysticks; }

    void SendKey(Key key, bool down);
    /// Typed text, in UTF-8.
    void SendText(std::string_view text);
    void SendMouseButton(MouseButton button, bool down);
    void SendMouseMotion(Vector2 position, Vector2 delta);
    void SendWheel(float notches);
    void SendTouch(Touch touch);
    /// Plugs a joystick into a slot; an empty name unplugs it and lets go of all that it held.
    void SendJoystick(int slot, std::string name, bool isGamepad = true);
    void SendJoystickButton(int slot, int button, bool down);
    void SendJoystickAxis(int slot, int axis, float value);
    /// Sets any control, such as "<XRController>{LeftHand}/triggerPressed": a button to 0 or 1, a trigger in between.
    void SendControl(std::string path, float value);
    /// Sets a stick, and with it the buttons `path`/up, /down, /left and /right.
    void SendControl(std::string path, Vector2 value);
    /// Lets go of all keys and mouse buttons, whose release a window without the focus would miss.
    void SendReleaseAll();

    void BeginFrame() override;

private:
    friend class InputAction;

    const ButtonState& State(Key key) const { return mKeys.at(static_cast<size_t>(key))->button; }
    const ButtonState& State(MouseButton button) const { return mMouseButtons.at(static_cast<size_t>(button))->button; }

    void Watch(InputAction& action);
    void ForgetLastFrame();
    void AdvanceTouches();
    void SetStick(const std::string& path, Vector2 value);
    void ApplyTouch(Touch touch);
    void RefreshGamepad();
    void RefreshActions();
    void NoteChange(InputAction& action, InputAction::Change change);
    void NoteDevice(InputDeviceKind device);

    std::map<std::string, Control, std::less<>> mControls;
    std::array<Control*, kKeyCount> mKeys{};
    std::array<Control*, kMouseButtonCount> mMouseButtons{};
    Control& mMouseDelta = mControls["<Mouse>/delta"];
    Control& mWheel = mControls["<Mouse>/scroll"];
    Vector2 mMousePosition;
    Vector2 mScreenSize{1280, 720};
    std::vector<Touch> mTouches;
    /// Held over for a frame, so that a quick tap shows both its beginning and its end.
    std::vector<Touch> mLateTouches;
    std::array<Joystick, Joystick::kSlotCount> mJoysticks;

    std::map<std::string, InputActionSet> mActionSets;
    std::vector<Ref<InputAction>> mActions;

    /// What has been sent and waits for the next frame.
    std::vector<std::function<void()>> mSent;
    /// Events held back until all of a frame's input is in place, so that their handlers see the whole of it.
    std::vector<std::function<void()>> mNotices;

    InputDeviceKind mLastDevice = InputDeviceKind::None;
    bool mMouseEnabled = true;
    bool mCursorVisible = true;
    bool mCursorCaptured = false;
    bool mHasTouchScreen = false;
};

} // namespace Engine
