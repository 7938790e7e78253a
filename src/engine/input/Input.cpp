#include "engine/input/Input.h"

#include "engine/core/Paths.h"
#include "engine/core/Text.h"
#include "engine/formats/Files.h"

#include <algorithm>
#include <utility>

namespace Engine {
namespace {

constexpr float kStickDeadZone = 0.15f;

constexpr const char* kMouseButtonPaths[kMouseButtonCount] = {"<Mouse>/leftButton", "<Mouse>/rightButton",
                                                              "<Mouse>/middleButton"};

/// In the order of `PadButton`.
constexpr const char* kPadButtonPaths[] = {
    "<Gamepad>/buttonSouth",    "<Gamepad>/buttonEast",      "<Gamepad>/buttonWest", "<Gamepad>/buttonNorth",
    "<Gamepad>/leftShoulder",   "<Gamepad>/rightShoulder",   "<Gamepad>/select",     "<Gamepad>/start",
    "<Gamepad>/leftStickPress", "<Gamepad>/rightStickPress",
};

Vector2 ButtonValue(bool down) {
    return {down ? 1.0f : 0.0f, 0.0f};
}

/// Zero near the centre, and from there evenly out to length 1.
Vector2 WithDeadZone(Vector2 stick) {
    return Normalized(stick) * InverseLerp(kStickDeadZone, 1.0f, Length(stick));
}

bool IsControlCharacter(char32_t character) {
    return character < U' ' || (character >= U'\x7F' && character < U'\xA0');
}

bool IsOver(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

/// All gamepads as one: each button held on any, and each axis from the one that is pushed furthest.
Joystick MergeGamepads(std::span<const Joystick> joysticks) {
    Joystick merged;
    for (const Joystick& joystick : joysticks) {
        if (!joystick.isGamepad) {
            continue;
        }
        for (size_t i = 0; i < merged.buttons.size(); ++i) {
            merged.buttons[i].held |= joystick.buttons[i].held;
        }
        for (size_t i = 0; i < merged.axes.size(); ++i) {
            merged.axes[i] = std::abs(joystick.axes[i]) > std::abs(merged.axes[i]) ? joystick.axes[i] : merged.axes[i];
        }
    }
    return merged;
}

} // namespace

Input::Input() {
    for (size_t i = 0; i < kKeyCount; ++i) {
        mKeys[i] = &mControls[std::string("<Keyboard>/").append(KeyName(static_cast<Key>(i)))];
    }
    for (size_t i = 0; i < kMouseButtonCount; ++i) {
        mMouseButtons[i] = &mControls[kMouseButtonPaths[i]];
    }
}

InputActionSet& Input::Actions(const std::string& name) {
    if (const auto found = mActionSets.find(name); found != mActionSets.end()) {
        return found->second;
    }
    return mActionSets.try_emplace(name, ReadTextFile(AssetPath("input") / (name + ".json"))).first->second;
}

const Control& Input::ControlAt(std::string_view path) const {
    static constexpr Control kAtRest;
    const auto found = mControls.find(path);
    return found == mControls.end() ? kAtRest : found->second;
}

Vector2 Input::MousePosition() const {
    return mCursorCaptured ? mScreenSize * 0.5f : mMousePosition;
}

void Input::SendKey(Key key, bool down) {
    mSent.emplace_back([=, this] { mKeys.at(static_cast<size_t>(key))->Set(ButtonValue(down)); });
}

void Input::SendText(std::string_view text) {
    for (const char32_t character : Text::Decode(text)) {
        if (!IsControlCharacter(character)) {
            mSent.emplace_back([=, this] { mNotices.emplace_back([=, this] { CharacterTyped.Raise(character); }); });
        }
    }
}

void Input::SendMouseButton(MouseButton button, bool down) {
    if (down && !mMouseEnabled) {
        return;
    }
    mSent.emplace_back([=, this] {
        mMouseButtons.at(static_cast<size_t>(button))->Set(ButtonValue(down));
        NoteDevice(InputDeviceKind::Mouse);
    });
}

void Input::SendMouseMotion(Vector2 position, Vector2 delta) {
    if (!mMouseEnabled) {
        return;
    }
    mSent.emplace_back([=, this] {
        mMousePosition = position;
        mMouseDelta.Set(mMouseDelta.value + delta);
        NoteDevice(InputDeviceKind::Mouse);
    });
}

void Input::SendWheel(float notches) {
    if (!mMouseEnabled) {
        return;
    }
    mSent.emplace_back([=, this] { mWheel.Set(mWheel.value + Vector2(0, notches)); });
}

void Input::SendTouch(Touch touch) {
    mSent.emplace_back([=, this] { ApplyTouch(touch); });
}

void Input::SendJoystick(int slot, std::string name, bool isGamepad) {
    mSent.emplace_back([=, this] {
        Joystick& joystick = mJoysticks.at(slot);
        joystick.name = name;
        joystick.isGamepad = isGamepad;
        joystick.axes = {};
        for (ButtonState& button : joystick.buttons) {
            button.Set(false);
        }
        RefreshGamepad();
    });
}

void Input::SendJoystickButton(int slot, int button, bool down) {
    mSent.emplace_back([=, this] {
        mJoysticks.at(slot).buttons.at(button).Set(down);
        RefreshGamepad();
    });
}

void Input::SendJoystickAxis(int slot, int axis, float value) {
    mSent.emplace_back([=, this] {
        mJoysticks.at(slot).axes.at(axis) = value;
        RefreshGamepad();
    });
}

void Input::SendControl(std::string path, float value) {
    mSent.emplace_back([this, path = std::move(path), value] { mControls[path].Set({value, 0.0f}); });
}

void Input::SendControl(std::string path, Vector2 value) {
    mSent.emplace_back([this, path = std::move(path), value] { SetStick(path, value); });
}

void Input::SendReleaseAll() {
    mSent.emplace_back([this] {
        std::ranges::for_each(mKeys, [](Control* key) { key->Set({}); });
        std::ranges::for_each(mMouseButtons, [](Control* button) { button->Set({}); });
    });
}

void Input::BeginFrame() {
    ForgetLastFrame();
    AdvanceTouches();
    for (const auto& apply : std::exchange(mSent, {})) {
        apply();
        RefreshActions();
    }
    // Mouse motion that has stopped, a new action and a new binding all change actions with nothing sent.
    RefreshActions();

    for (const auto& notice : std::exchange(mNotices, {})) {
        notice();
    }
}

void Input::Watch(InputAction& action) {
    if (std::ranges::find(mActions, &action, &Ref<InputAction>::Get) == mActions.end()) {
        mActions.emplace_back(action);
    }
}

void Input::ForgetLastFrame() {
    mMouseDelta.Set({});
    mWheel.Set({});
    for (auto& [path, control] : mControls) {
        control.button.ClearEdges();
    }
    for (Joystick& joystick : mJoysticks) {
        std::ranges::for_each(joystick.buttons, &ButtonState::ClearEdges);
    }
    std::erase_if(mActions, [](const InputAction* action) { return !action || !action->IsEnabled(); });
    for (InputAction* action : mActions) {
        action->mState.ClearEdges();
    }
}

void Input::AdvanceTouches() {
    std::erase_if(mTouches, [](const Touch& touch) { return IsOver(touch.phase); });
    for (Touch& touch : mTouches) {
        touch.phase = TouchPhase::Stationary;
    }
    for (const Touch& touch : std::exchange(mLateTouches, {})) {
        ApplyTouch(touch);
    }
}

void Input::ApplyTouch(Touch touch) {
    const auto known = std::ranges::find(mTouches, touch.id, &Touch::id);
    const bool showsEdge = known != mTouches.end() && (known->phase == TouchPhase::Began || IsOver(known->phase));
    if (!mLateTouches.empty() || (showsEdge && touch.phase != TouchPhase::Moved)) {
        mLateTouches.push_back(touch);
    } else if (known != mTouches.end()) {
        known->position = touch.position;
        known->phase = showsEdge ? known->phase : touch.phase;
    } else if (touch.phase == TouchPhase::Began) {
        mTouches.push_back(touch);
        NoteDevice(InputDeviceKind::Touchscreen);
    }
}

void Input::SetStick(const std::string& path, Vector2 value) {
    mControls[path].Set(value);
    mControls[path + "/right"].Set({std::max(value.x, 0.0f), 0.0f});
    mControls[path + "/left"].Set({std::max(-value.x, 0.0f), 0.0f});
    mControls[path + "/up"].Set({std::max(value.y, 0.0f), 0.0f});
    mControls[path + "/down"].Set({std::max(-value.y, 0.0f), 0.0f});
}

void Input::RefreshGamepad() {
    const Joystick pad = MergeGamepads(mJoysticks);
    for (size_t i = 0; i < std::size(kPadButtonPaths); ++i) {
        mControls[kPadButtonPaths[i]].Set(ButtonValue(pad.buttons[i].held));
    }
    mControls["<Gamepad>/leftTrigger"].Set({pad.axes[PadAxis::LeftTrigger], 0.0f});
    mControls["<Gamepad>/rightTrigger"].Set({pad.axes[PadAxis::RightTrigger], 0.0f});
    SetStick("<Gamepad>/leftStick", WithDeadZone({pad.axes[PadAxis::LeftX], -pad.axes[PadAxis::LeftY]}));
    SetStick("<Gamepad>/rightStick", WithDeadZone({pad.axes[PadAxis::RightX], -pad.axes[PadAxis::RightY]}));
    SetStick("<Gamepad>/dpad", {pad.axes[PadAxis::PadX], pad.axes[PadAxis::PadY]});
}

void Input::RefreshActions() {
    for (InputAction* action : mActions) {
        if (const InputAction::Change change = action->Refresh(*this); change != InputAction::Change::None) {
            NoteChange(*action, change);
        }
    }
}

void Input::NoteChange(InputAction& action, InputAction::Change change) {
    // An earlier handler may have disabled or destroyed the action by the time its turn comes.
    const auto raiseLater = [&](Event<const InputAction&> InputAction::*event) {
        mNotices.emplace_back([target = Ref<InputAction>(action), event] {
            if (target && target->IsEnabled()) {
                ((*target).*event).Raise(*target);
            }
        });
    };

    if (change == InputAction::Change::Cancelled) {
        raiseLater(&InputAction::Cancelled);
        return;
    }
    NoteDevice(action.Source());
    if (change == InputAction::Change::Started) {
        raiseLater(&InputAction::Started);
    }
    raiseLater(&InputAction::Performed);
}

void Input::NoteDevice(InputDeviceKind device) {
    mNotices.emplace_back([=, this] {
        mLastDevice = device;
        DeviceActed.Raise(device);
    });
}

} // namespace Engine
