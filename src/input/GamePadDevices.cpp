/*
 * Turns raw joystick states into the logical sticks and buttons of several kinds of pad.
 * `CreateGamePad` picks the class from the device name. `GenericGamePad` and `OculusController`
 * read through a table that holds one source per button identifier, which the constructors fill
 * and a remote's touchpad rewrites while running. `PSMoveController` reads fixed joystick slots
 * instead, and `XboxPadInput` merges all joysticks without a pad object.
 */
#include "input/GamePadDevices.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"

#include <algorithm>

namespace Brickvale {

using namespace Engine;
using enum KVInputIdentifier;

namespace {

using Source = GenericGamePad::Source;

constexpr Source ButtonSource(int button) {
    return {Source::Kind::Button, button};
}

constexpr Source AxisSource(int axis, float sign = 1) {
    return {Source::Kind::Axis, axis, sign};
}

struct Mapping {
    KVInputIdentifier button;
    Source source;
};

// Start and Menu share one button, so a press sets both. Opposite directions of the directional
// pad share an axis and differ only in sign.
constexpr Mapping kGamePad[] = {{Action1, ButtonSource(PadButton::South)},
                                {Action2, ButtonSource(PadButton::East)},
                                {Action3, ButtonSource(PadButton::West)},
                                {Action4, ButtonSource(PadButton::North)},
                                {Start, ButtonSource(PadButton::Select)},
                                {Menu, ButtonSource(PadButton::Select)},
                                {LeftStickButton, ButtonSource(PadButton::LeftStick)},
                                {RightStickButton, ButtonSource(PadButton::RightStick)},
                                {DPadLeft, AxisSource(PadAxis::PadX, -1)},
                                {DPadRight, AxisSource(PadAxis::PadX)},
                                {DPadDown, AxisSource(PadAxis::PadY, -1)},
                                {DPadUp, AxisSource(PadAxis::PadY)},
                                {LeftBumper, ButtonSource(PadButton::LeftShoulder)},
                                {RightBumper, ButtonSource(PadButton::RightShoulder)},
                                {LeftTrigger, AxisSource(PadAxis::LeftTriggerAlias)},
                                {RightTrigger, AxisSource(PadAxis::Triggers, -1)}};

// This table and the right hand's have no identifier in common, so a remote can apply both in
// either order.
constexpr Mapping kLeftHand[] = {{Action3, ButtonSource(PadButton::West)},
                                 {Action4, ButtonSource(PadButton::North)},
                                 {Start, ButtonSource(PadButton::Start)},
                                 {LeftStickButton, ButtonSource(PadButton::LeftStick)},
                                 {LeftBumper, ButtonSource(PadButton::LeftShoulder)},
                                 {LeftTrigger, AxisSource(PadAxis::LeftTrigger)}};

constexpr Mapping kRightHand[] = {{Action1, ButtonSource(PadButton::South)},
                                  {Action2, ButtonSource(PadButton::East)},
                                  {RightStickButton, ButtonSource(PadButton::RightStick)},
                                  {RightBumper, ButtonSource(PadButton::RightShoulder)},
                                  {RightTrigger, AxisSource(PadAxis::RightTrigger)}};

/// A remote has the buttons of both hands, and this one.
constexpr Mapping kRemoteOnly[] = {{Menu, ButtonSource(PadButton::Select)}};

// Overwrites only the identifiers listed; the others keep the source they had.
void Apply(std::span<const Mapping> mappings, GenericGamePad::Sources& sources) {
    for (const Mapping& mapping : mappings) {
        sources.at(static_cast<size_t>(mapping.button)) = mapping.source;
    }
}

// The match is case-sensitive, which is why callers pass names in lower case.
bool Mentions(std::string_view name, std::string_view word) {
    return name.find(word) != std::string_view::npos;
}

const Joystick& JoystickAt(int index) {
    static const Joystick kUnplugged;
    const std::span<const Joystick> joysticks = GetDevice<Input>().Joysticks();
    // A negative index becomes a huge unsigned one and also ends at the unplugged joystick. That
    // one is static, so the returned reference stays valid.
    return static_cast<size_t>(index) < joysticks.size() ? joysticks[index] : kUnplugged;
}

bool IsDown(const Joystick& joystick, const Source& source, float threshold) {
    if (source.kind == Source::Kind::Axis) {
        // The sign selects one direction of the axis. A reading of -0.7 with sign -1 counts as
        // 0.7, while 0.7 counts as -0.7 and does not reach a positive threshold.
        return joystick.axes[source.number] * source.sign >= threshold;
    }
    return source.kind == Source::Kind::Button && joystick.buttons[source.number].held;
}

} // namespace

std::unique_ptr<KVGamePadProxy> CreateGamePad(int index, const std::string& nameLowerCase) {
    // A name without a hand gets the generic pad, even if it mentions "psmove".
    if (!Mentions(nameLowerCase, "left") && !Mentions(nameLowerCase, "right")) {
        Log::Info("Instantiate GenericGamePad {} with index {}", nameLowerCase, index);
        return std::make_unique<GenericGamePad>(index, nameLowerCase);
    }
    Log::Info("Instantiate Special VR controller {} with index {}", nameLowerCase, index);
    if (Mentions(nameLowerCase, "psmove")) {
        return std::make_unique<PSMoveController>(index, nameLowerCase);
    }
    return std::make_unique<OculusController>(index, nameLowerCase);
}

// The base class takes the name by move, so derived constructors read it back through
// `GamePadName`.
GenericGamePad::GenericGamePad(int index, std::string name) : KVGamePadProxy(std::move(name), index) {
    Apply(kGamePad, mButtonList);
}

void GenericGamePad::Update() {
    const Joystick& joystick = JoystickAt(GamePadIndex());
    // The vertical axes are negated, so a raw reading of -1 is passed on as 1.
    leftStick = GetProcessedStickInput({joystick.axes[PadAxis::LeftX], -joystick.axes[PadAxis::LeftY]});
    rightStick = GetProcessedStickInput({joystick.axes[PadAxis::RightX], -joystick.axes[PadAxis::RightY]});

    // The position in the list is the identifier's number, and the same position in `button`
    // receives the result.
    for (size_t index = 0; index < mButtonList.size(); ++index) {
        KVGamePadButton& key = button[index];
        key.Set(IsDown(joystick, mButtonList[index], analogButThreshold));
        // Logs only when the state changes, not on every frame that a button is held.
        if (key.isTriggered || key.isReleased) {
            Log::Info("Button : {} - {}", index, key.isPressed ? "True" : "False");
        }
    }
    // Runs last, when the sticks and buttons hold this frame's values.
    ProcessInputToDigital();
}

OculusController::OculusController(int index, std::string name, bool simulateRemoteWithTouch)
    : GenericGamePad(index, std::move(name)), mIsLeft(Mentions(GamePadName(), "left")),
      mIsRemote(simulateRemoteWithTouch || Mentions(GamePadName(), "remote")),
      mSimulatesRemote(simulateRemoteWithTouch) {
    // Drops the full pad mapping that the base constructor applied, so that only the buttons of
    // this hand or remote get a source.
    mButtonList = {};
    if (mIsRemote) {
        Apply(kLeftHand, mButtonList);
        Apply(kRightHand, mButtonList);
        Apply(kRemoteOnly, mButtonList);
    } else if (Mentions(GamePadName(), "right")) {
        Apply(kRightHand, mButtonList);
    } else if (mIsLeft) {
        Apply(kLeftHand, mButtonList);
    }
}

void OculusController::Update() {
    // The base update must come first, because the code below moves the stick values that it has
    // just read.
    GenericGamePad::Update();
    // A simulated remote also counts as a remote, so it has to be tested first. Its left stick
    // plays the touchpad, and its right stick keeps its own x unless the pad is touched at an
    // edge.
    if (mSimulatesRemote) {
        touchpad = std::exchange(leftStick, {});
        rightStick.x = TouchedEdge() != 0 ? TouchedEdge() : rightStick.x;
    } else if (mIsRemote) {
        ReadTouchPad();
    }
}

void OculusController::ReadTouchPad() {
    constexpr float kLowerHalf = -0.2f;
    constexpr std::array kPadClicks = {Action1, Action3, LeftStickButton, RightStickButton};
    // The stick of the controller's own hand carries the finger position. Both sticks are then
    // cleared, so that resting a finger does not act as a stick push.
    touchpad = mIsLeft ? leftStick : rightStick;
    leftStick = {};
    rightStick = {};

    // Sources change only while none of these clicks is pressed, so a click keeps its meaning if
    // the finger slides across the boundary before it is let go.
    if (std::ranges::none_of(kPadClicks, [this](KVInputIdentifier click) { return Button(click).isPressed; })) {
        // Where the finger rests decides what the next click means.
        const bool isLow = touchpad.y < kLowerHalf;
        // The buttons were already read in this update, so the new sources count from the next
        // one. With the finger at y = -0.5 the stick clicks become Action3 and Action1; at -0.1
        // they stay stick buttons. The unused pair is cleared, so one click never sets both.
        SourceOf(isLow ? Action3 : LeftStickButton) = ButtonSource(PadButton::LeftStick);
        SourceOf(isLow ? Action1 : RightStickButton) = ButtonSource(PadButton::RightStick);
        SourceOf(isLow ? LeftStickButton : Action3) = {};
        SourceOf(isLow ? RightStickButton : Action1) = {};
    } else if (TouchedEdge() != 0) {
        rightStick.x = TouchedEdge();
        for (const KVInputIdentifier click : kPadClicks) {
            (*this)[click].Reset();
        }
    }
}

float OculusController::TouchedEdge() const {
    constexpr float kEdge = 0.6f;
    // Yields -1, 0 or 1: an x of 0.7 gives 1, while exactly 0.6 still gives 0.
    return std::abs(touchpad.x) > kEdge ? Sign(touchpad.x) : 0;
}

PSMoveController::PSMoveController(int index, std::string name)
    : KVGamePadProxy(std::move(name), index), mIsLeft(Mentions(GamePadName(), "left")) {}

void PSMoveController::Update() {
    constexpr int kTrigger = 4;
    constexpr int kBumper = 5;
    // Both hands read the joysticks at indices 4 and 5, whatever this controller's own index is.
    // If one is absent, `JoystickAt` supplies the unplugged joystick.
    const auto& fifth = JoystickAt(4).buttons;
    const auto& sixth = JoystickAt(5).buttons;
    // Copies held, pressed and released as the joystick reports them, with no threshold involved.
    const auto take = [this](KVInputIdentifier identifier, const ButtonState& state) {
        (*this)[identifier] = {state.held, state.pressed, state.released};
    };

    if (mIsLeft) {
        // Subtracting two held flags gives -1, 0 or 1, so opposite buttons held together cancel
        // out.
        leftStick = {0, static_cast<float>(sixth[2].held - sixth[0].held)};
        rightStick = {static_cast<float>(fifth[3].held - fifth[2].held), 0};
        take(LeftBumper, fifth[kBumper]);
        take(LeftTrigger, fifth[kTrigger]);
    } else {
        for (int face = 0; face < 4; ++face) {
            // Each pass fills one button from either joystick. For `face` 2, Action3 comes from
            // button 2 of the fifth and LeftStickButton from button 2 of the sixth.
            take(std::array{Action1, Action2, Action3, Action4}[face], fifth[face]);
            take(std::array{Start, Menu, LeftStickButton, RightStickButton}[face], sixth[face]);
        }
        take(RightBumper, sixth[kBumper]);
        take(RightTrigger, sixth[kTrigger]);
    }
    ProcessInputToDigital();
}

ButtonState XboxPadInput::Button(int padButton) {
    ButtonState any;
    for (const Joystick& joystick : GetDevice<Input>().Joysticks()) {
        const ButtonState& state = joystick.buttons.at(padButton);
        // The flags are merged one by one, so the result can be held and released at once when one
        // pad lets go while another still holds. Without joysticks it keeps its initial state.
        any = {any.held || state.held, any.pressed || state.pressed, any.released || state.released};
    }
    return any;
}

float XboxPadInput::Axis(int padAxis) {
    // Compares by size but returns the signed value: readings of 0.3 and -0.8 give -0.8. On a tie
    // the first joystick wins.
    const auto push = [=](const Joystick& joystick) { return std::abs(joystick.axes.at(padAxis)); };
    return std::ranges::max_element(GetDevice<Input>().Joysticks(), {}, push)->axes.at(padAxis);
}

} // namespace Brickvale
