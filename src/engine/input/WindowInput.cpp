/*
 * Translates SDL events into calls on `Input`, and carries the cursor state that `Input` asks for
 * back to SDL. The window hands each event to `Handle`, which deals with keys, text and focus
 * itself and passes the rest on to the finger, mouse or joystick handler. Joysticks and fingers
 * get small stable numbers here: the index of a slot in `mJoysticks` or `mFingers`, which is
 * reused once it is free. Without a window handle nothing but the screen size is passed on.
 */
#include "engine/input/WindowInput.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace Engine {
namespace {

constexpr int64_t kNoFinger = -1;

/// Consecutive scan codes that stand for consecutive keys.
struct KeyRun {
    SDL_Scancode firstCode;
    Key firstKey;
    int length = 1;
};

// A run works only where both enumerations count in the same order. SDL puts 0 after 9 while `Key`
// puts `Digit0` before `Digit1`, so 0 needs an entry of its own. The arrows are single entries
// because SDL orders them differently.
constexpr KeyRun kKeyRuns[] = {
    {SDL_SCANCODE_A, Key::A, 26},
    {SDL_SCANCODE_1, Key::Digit1, 9},
    {SDL_SCANCODE_0, Key::Digit0},
    {SDL_SCANCODE_F1, Key::F1, 12},
    {SDL_SCANCODE_KP_1, Key::Keypad1, 9},
    {SDL_SCANCODE_KP_0, Key::Keypad0},
    {SDL_SCANCODE_KP_PLUS, Key::KeypadPlus},
    {SDL_SCANCODE_KP_MINUS, Key::KeypadMinus},
    {SDL_SCANCODE_KP_MULTIPLY, Key::KeypadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, Key::KeypadDivide},
    {SDL_SCANCODE_KP_PERIOD, Key::KeypadPeriod},
    {SDL_SCANCODE_KP_ENTER, Key::KeypadEnter},
    {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_RETURN, Key::Enter, 4},
    {SDL_SCANCODE_LEFT, Key::Left},
    {SDL_SCANCODE_RIGHT, Key::Right},
    {SDL_SCANCODE_UP, Key::Up},
    {SDL_SCANCODE_DOWN, Key::Down},
    {SDL_SCANCODE_INSERT, Key::Insert},
    {SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_HOME, Key::Home},
    {SDL_SCANCODE_END, Key::End},
    {SDL_SCANCODE_PAGEUP, Key::PageUp},
    {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
    {SDL_SCANCODE_LSHIFT, Key::LeftShift},
    {SDL_SCANCODE_RSHIFT, Key::RightShift},
    {SDL_SCANCODE_LCTRL, Key::LeftControl},
    {SDL_SCANCODE_RCTRL, Key::RightControl},
    {SDL_SCANCODE_LALT, Key::LeftAlt},
    {SDL_SCANCODE_RALT, Key::RightAlt},
    {SDL_SCANCODE_MINUS, Key::Minus, 5},
    {SDL_SCANCODE_SEMICOLON, Key::Semicolon, 6},
};

/// In the order of `PadButton`.
constexpr SDL_GameControllerButton kPadButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};

/// In the order of `SDL_GameControllerAxis`.
constexpr int kPadAxes[] = {PadAxis::LeftX,  PadAxis::LeftY,       PadAxis::RightX,
                            PadAxis::RightY, PadAxis::LeftTrigger, PadAxis::RightTrigger};

// Finds the run that holds the code and moves as far into the keys. `SDL_SCANCODE_7` lies 6 after
// `SDL_SCANCODE_1`, so it gives `Digit1` plus 6, which is `Digit7`. Codes outside the runs give
// nothing, and their events are dropped.
std::optional<Key> KeyOf(SDL_Scancode code) {
    for (const KeyRun& run : kKeyRuns) {
        if (const int offset = code - run.firstCode; offset >= 0 && offset < run.length) {
            return KeyAfter(run.firstKey, offset);
        }
    }
    return std::nullopt;
}

std::optional<MouseButton> MouseButtonOf(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
        return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::Middle;
    default:
        return std::nullopt;
    }
}

// The raw range is lopsided: 32767 gives exactly 1, but -32768 would give slightly less than -1,
// hence the lower bound.
float AxisValue(int16_t raw) {
    return std::max(static_cast<float>(raw) / SDL_JOYSTICK_AXIS_MAX, -1.0f);
}

} // namespace

/// A joystick that the system knows as a gamepad is read through that mapping, and any other as it comes.
struct WindowInput::OpenJoystick {
    // Declared before `gamepad` and so closed after it. It stays open for gamepads too, since
    // `SlotOf` reads the instance id from it.
    std::unique_ptr<SDL_Joystick, decltype(&SDL_JoystickClose)> joystick{nullptr, SDL_JoystickClose};
    // Null for a joystick without a gamepad mapping, which is how `HandleJoystick` tells the two
    // kinds apart.
    std::unique_ptr<SDL_GameController, decltype(&SDL_GameControllerClose)> gamepad{nullptr, SDL_GameControllerClose};
    // The last value of each trigger is kept because an event brings only one of them, while
    // `PadAxis::Triggers` needs both.
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
};

WindowInput::WindowInput(Window& window, Input& input) : mWindow(window), mInput(input) {
    const auto passOnSize = [this] { mInput.SetScreenSize(ToFloat(Vector2Int(mWindow.Width(), mWindow.Height()))); };
    // `Resized` reports only later changes, so the size at the start is passed on by hand.
    passOnSize();
    mWindow.Resized.Subscribe(*this, passOnSize);
    // Without a handle there are no system events to listen to and SDL's joysticks are not
    // started. The destructor and `EndUpdate` make the same test.
    if (!mWindow.Handle()) {
        return;
    }
    // Otherwise SDL would also report each touch as mouse events, and one tap would reach `Input`
    // twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // A failure costs only the joysticks: keyboard, mouse and touch are still subscribed below.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning("Joysticks are not available: {}", SDL_GetError());
    }
    mWindow.SystemEvent.Subscribe(*this, &WindowInput::Handle);
}

WindowInput::~WindowInput() {
    // The handles must be closed while the subsystem still runs. Left to the members' own
    // destruction, they would be closed after `SDL_QuitSubSystem`.
    mJoysticks = {};
    if (mWindow.Handle()) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

// Compares what `Input` wants with what was last applied and calls SDL only on a change. The
// members start as visible and not captured, so an untouched cursor causes no calls.
void WindowInput::EndUpdate() {
    if (!mWindow.Handle()) {
        return;
    }
    if (mCursorCaptured != mInput.IsCursorCaptured()) {
        mCursorCaptured = mInput.IsCursorCaptured();
        SDL_SetRelativeMouseMode(mCursorCaptured ? SDL_TRUE : SDL_FALSE);
        // A released cursor reappears in the middle of the window, but is not pulled there while
        // the user is working in another one.
        if (!mCursorCaptured && mWindow.HasFocus()) {
            SDL_WarpMouseInWindow(mWindow.Handle(), mWindow.Width() / 2, mWindow.Height() / 2);
        }
    }
    if (mCursorVisible != mInput.IsCursorVisible()) {
        mCursorVisible = mInput.IsCursorVisible();
        SDL_ShowCursor(mCursorVisible ? SDL_ENABLE : SDL_DISABLE);
    }
}

void WindowInput::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Repeats of a held key are dropped, so one press sends one key down. Repeated characters
        // still arrive through `SDL_TEXTINPUT`.
        if (const std::optional<Key> key = KeyOf(event.key.keysym.scancode); key && !event.key.repeat) {
            mInput.SendKey(*key, event.type == SDL_KEYDOWN);
        }
        break;
    case SDL_TEXTINPUT:
        mInput.SendText(event.text.text);
        break;
    case SDL_WINDOWEVENT:
        // Keys and buttons held at this moment may be let go while another window has the focus,
        // so all of them are released now.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            mInput.SendReleaseAll();
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        HandleFinger(event);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        HandleMouse(event);
        break;
    default:
        HandleJoystick(event);
    }
}

void WindowInput::HandleMouse(const SDL_Event& event) {
    if (event.type == SDL_MOUSEMOTION) {
        const SDL_MouseMotionEvent& motion = event.motion;
        // SDL counts y from the top row, `Input` from the bottom one. In a window 600 high, y 0
        // becomes 599 and y 599 becomes 0, and the movement's y changes sign to match.
        mInput.SendMouseMotion(ToFloat(Vector2Int(motion.x, mWindow.Height() - 1 - motion.y)),
                               ToFloat(Vector2Int(motion.xrel, -motion.yrel)));
    } else if (event.type == SDL_MOUSEWHEEL) {
        mInput.SendWheel(static_cast<float>(event.wheel.y));
    } else if (const std::optional<MouseButton> button = MouseButtonOf(event.button.button)) {
        mInput.SendMouseButton(*button, event.type == SDL_MOUSEBUTTONDOWN);
    }
}

void WindowInput::HandleFinger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    // Touchpads report fingers as well, but theirs do not point at places on the screen.
    if (SDL_GetTouchDeviceType(finger.touchId) != SDL_TOUCH_DEVICE_DIRECT) {
        return;
    }
    // A laptop's touch screen counts only once it is used, or its owner would never be rid of the touch controls.
    mInput.SetHasTouchScreen(true);

    const bool landed = event.type == SDL_FINGERDOWN;
    // The list grows only when no touch id is free, so the search below is sure to find a place
    // for a landing finger. It never shrinks, which keeps the ids of the other fingers unchanged.
    if (landed && std::ranges::count(mFingers, kNoFinger) == 0) {
        mFingers.push_back(kNoFinger);
    }
    // A landing finger takes the lowest free id, a known one is looked up. If fingers 7 and 9 hold
    // ids 0 and 1 and 7 lifts, the next to land gets 0.
    const auto slot = std::ranges::find(mFingers, landed ? kNoFinger : finger.fingerId);
    // A finger whose landing was not recorded has no id, so its movement and lifting are ignored.
    if (slot == mFingers.end()) {
        return;
    }

    const bool lifted = event.type == SDL_FINGERUP;
    *slot = lifted ? kNoFinger : finger.fingerId;
    const TouchPhase laterPhase = lifted ? TouchPhase::Ended : TouchPhase::Moved;
    // SDL gives positions as fractions from the top left. On a screen of 800 by 600, (0.25, 0.25)
    // becomes (200, 450).
    mInput.SendTouch({.id = static_cast<int>(slot - mFingers.begin()),
                      .phase = landed ? TouchPhase::Began : laterPhase,
                      .position = Scale(Vector2(finger.x, 1.0f - finger.y), Screen::Size())});
}

void WindowInput::HandleJoystick(const SDL_Event& event) {
    // Must come before the slot lookup: here `which` is a device index, while in the other
    // joystick events it is an instance id.
    if (event.type == SDL_JOYDEVICEADDED) {
        Plug(event.jdevice.which);
        return;
    }
    // All joystick and gamepad events open with the same fields.
    const bool isJoystickEvent = event.type >= SDL_JOYAXISMOTION && event.type <= SDL_CONTROLLERBUTTONUP;
    const int slot = isJoystickEvent ? SlotOf(event.jdevice.which) : -1;
    if (slot < 0) {
        return;
    }

    // SDL sends both raw and mapped events for an open gamepad. Dropping the raw ones keeps a
    // press from counting twice and under the wrong number.
    const bool isRaw = !mJoysticks[slot]->gamepad;
    switch (event.type) {
    case SDL_JOYDEVICEREMOVED:
        mJoysticks[slot].reset();
        // An empty name marks the slot as free in `Input`.
        mInput.SendJoystick(slot, "");
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        // A joystick may have more buttons than `Joystick` has room for; those beyond are ignored,
        // as are surplus axes below.
        if (isRaw && event.jbutton.button < Joystick::kButtonCount) {
            mInput.SendJoystickButton(slot, event.jbutton.button, event.type == SDL_JOYBUTTONDOWN);
        }
        break;
    case SDL_JOYAXISMOTION:
        if (isRaw && event.jaxis.axis < Joystick::kAxisCount) {
            mInput.SendJoystickAxis(slot, event.jaxis.axis, AxisValue(event.jaxis.value));
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        SendPadButton(slot, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis < std::size(kPadAxes)) {
            SendPadAxis(slot, kPadAxes[event.caxis.axis], AxisValue(event.caxis.value));
        }
        break;
    default:
        break;
    }
}

// Puts the joystick in the first free slot: with 0 and 2 taken it gets 1. It is ignored if all
// slots are full or if it already has one.
void WindowInput::Plug(int deviceIndex) {
    const auto slot = std::ranges::find_if(mJoysticks, [](const auto& open) { return !open; });
    if (slot == mJoysticks.end() || SlotOf(SDL_JoystickGetDeviceInstanceID(deviceIndex)) >= 0) {
        return;
    }
    auto open = std::make_unique<OpenJoystick>();
    open->joystick.reset(SDL_JoystickOpen(deviceIndex));
    if (!open->joystick) {
        Log::Warning("A joystick could not be opened: {}", SDL_GetError());
        return;
    }
    // If the mapping cannot be opened, the joystick remains usable as a raw one.
    if (SDL_IsGameController(deviceIndex)) {
        open->gamepad.reset(SDL_GameControllerOpen(deviceIndex));
    }

    const char* name = SDL_JoystickName(open->joystick.get());
    mInput.SendJoystick(static_cast<int>(slot - mJoysticks.begin()), name && *name ? name : "Joystick",
                        open->gamepad != nullptr);
    *slot = std::move(open);
}

// The directional pad is sent as two axes, with up and right positive, and a release sends zero.
// Other buttons are sent by their index in `kPadButtons`, and those not listed there are ignored.
void WindowInput::SendPadButton(int slot, int button, bool down) {
    const float push = down ? 1.0f : 0.0f;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return mInput.SendJoystickAxis(slot, PadAxis::PadX, -push);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return mInput.SendJoystickAxis(slot, PadAxis::PadX, push);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return mInput.SendJoystickAxis(slot, PadAxis::PadY, -push);
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return mInput.SendJoystickAxis(slot, PadAxis::PadY, push);
    default:
        if (const auto* found = std::ranges::find(kPadButtons, button); found != std::end(kPadButtons)) {
            mInput.SendJoystickButton(slot, static_cast<int>(found - kPadButtons), down);
        }
    }
}

// A trigger updates three axes: its own, the alias and the difference. With the left at 0.75 and
// the right at 0.25, `Triggers` becomes 0.5.
void WindowInput::SendPadAxis(int slot, int axis, float value) {
    mInput.SendJoystickAxis(slot, axis, value);
    if (axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger) {
        OpenJoystick& pad = *mJoysticks[slot];
        (axis == PadAxis::LeftTrigger ? pad.leftTrigger : pad.rightTrigger) = value;
        mInput.SendJoystickAxis(slot, PadAxis::LeftTriggerAlias, pad.leftTrigger);
        mInput.SendJoystickAxis(slot, PadAxis::Triggers, pad.leftTrigger - pad.rightTrigger);
    }
}

int WindowInput::SlotOf(int32_t instanceId) const {
    const auto slot = std::ranges::find_if(mJoysticks, [&](const auto& open) {
        // Free slots are null and must be skipped before the handle is read.
        return open && SDL_JoystickInstanceID(open->joystick.get()) == instanceId;
    });
    return slot == mJoysticks.end() ? -1 : static_cast<int>(slot - mJoysticks.begin());
}

} // namespace Engine
