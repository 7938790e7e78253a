/*
 * Feeds simulated device events into the input device and checks what keys, actions, touches and
 * text report afterwards. Events sent between two steps are handled together by the next Step,
 * which is also when the actions' callbacks run. Edges and motion last for one frame, while held
 * state stays until an event or a change of binding ends it.
 */
#include "engine/input/Input.h"
#include "support/EngineTest.h"
#include "support/MathMatchers.h"

namespace {

using namespace Engine;
using testing::ElementsAre;
using Testing::IsNear;

class InputTest : public Testing::EngineTest {
protected:
    Input& input = app.AddDevice<Input>();
    InputActionSet& controls = input.Actions();
};

TEST_F(InputTest, APressAndReleaseWithinOneFrameGivesBothEdgesForOneFrame) {
    InputAction& jump = controls.Enable("Player", "Jump");
    std::vector<std::string> calls;
    jump.Started.Subscribe(root, [&](auto&) { calls.push_back("started"); });
    jump.Performed.Subscribe(root, [&](auto&) { calls.push_back("performed"); });
    jump.Cancelled.Subscribe(root, [&](auto&) { calls.push_back("cancelled"); });

    // Both events fall into the same frame, so the key is already up when the state is read. The
    // edges must be recorded apart from the held state, or the tap would be lost.
    input.SendKey(Key::Space, true);
    input.SendKey(Key::Space, false);
    Step();
    EXPECT_TRUE(input.WasPressed(Key::Space) && input.WasReleased(Key::Space) && !input.IsHeld(Key::Space));
    EXPECT_TRUE(jump.WasPressed() && jump.WasReleased() && !jump.IsHeld());

    Step();
    EXPECT_FALSE(input.WasPressed(Key::Space) || input.WasReleased(Key::Space));
    EXPECT_FALSE(jump.WasPressed() || jump.WasReleased());
    // Checked after the second step, so it also shows that no callback is repeated.
    EXPECT_THAT(calls, ElementsAre("started", "performed", "cancelled"));
}

TEST_F(InputTest, MovementComesFromKeysOrAStickAndEndsWithThem) {
    const InputAction& move = controls.Enable("Player", "Move");
    input.SendKey(Key::W, true);
    input.SendKey(Key::D, true);
    Step();
    // Two keys together must not move faster than one: (1, 1) is scaled to length 1, about 0.71 on
    // each axis.
    EXPECT_THAT(move.Value(), IsNear(Normalized(Vector2(1, 1))));

    input.SendReleaseAll();
    input.SendJoystick(1, "Pad");
    // A deflection of 0.1 is too small to count as movement. The other device is announced with
    // false, and its full deflection must be ignored too.
    input.SendJoystickAxis(1, PadAxis::LeftX, 0.1f);
    input.SendJoystick(0, "Throttle", false);
    input.SendJoystickAxis(0, PadAxis::LeftY, 1);
    Step();
    EXPECT_EQ(move.Value(), Vector2::Zero());

    input.SendJoystickAxis(1, PadAxis::LeftX, 0);
    // The stick reports up as -1, and the action turns it into +1.
    input.SendJoystickAxis(1, PadAxis::LeftY, -1);
    input.SendJoystick(0, "");
    Step();
    EXPECT_THAT(move.Value(), IsNear(Vector2(0, 1)));
    EXPECT_EQ(input.Joysticks()[1].name, "Pad");
    EXPECT_EQ(input.LastDevice(), InputDeviceKind::Gamepad);

    // The stick is still fully pushed at this point, so losing the pad has to end the movement
    // without a further axis event.
    input.SendJoystick(1, "");
    Step();
    EXPECT_EQ(move.Value(), Vector2::Zero());
}

TEST_F(InputTest, MouseMotionAddsUpForOneFrame) {
    const InputAction& look = controls.Enable("Player", "Mouse");
    input.SendMouseMotion({10, 10}, {2, 1});
    input.SendMouseMotion({13, 11}, {3, 1});
    input.SendWheel(-1);
    Step();
    // The motions add up to (5, 2) and the action gives ten times that. The position isn't summed
    // but taken from the last event.
    EXPECT_EQ(look.Value(), Vector2(50, 20));
    EXPECT_EQ(input.Wheel(), -1);
    EXPECT_EQ(input.LastDevice(), InputDeviceKind::Mouse);

    Step();
    EXPECT_EQ(look.Value(), Vector2::Zero());
    EXPECT_EQ(input.Wheel(), 0);
    EXPECT_EQ(input.MousePosition(), Vector2(13, 11));
    input.SetCursorCaptured(true);
    EXPECT_EQ(input.MousePosition(), Vector2(640, 360));
}

TEST_F(InputTest, AnOverrideMovesABindingUntilItIsRemoved) {
    const std::string left = "<XRController>{LeftHand}/triggerPressed";
    const std::string right = "<XRController>{RightHand}/triggerPressed";
    InputAction& add = controls.Enable("Player", "AddBlock");
    EXPECT_FALSE(add.FindBinding(left));
    // FindBinding gives an empty optional for a path that isn't bound, as checked above for the
    // left hand, so value() would throw if the right one were missing.
    add.OverrideBinding(add.FindBinding(right).value(), left);

    input.SendControl(right, 1.0f);
    Step();
    EXPECT_FALSE(add.IsHeld());
    // The right trigger is let go first. Once the overrides are removed, the binding is back on a
    // control at rest, although the left trigger is still pressed.
    input.SendControl(right, 0.0f);
    input.SendControl(left, 1.0f);
    Step();
    EXPECT_TRUE(add.IsHeld());
    EXPECT_EQ(add.Source(), InputDeviceKind::XrController);

    add.RemoveOverrides();
    Step();
    EXPECT_FALSE(add.IsHeld());
}

TEST_F(InputTest, TheKeyThatEnablesAnActionDoesNotPerformIt) {
    InputAction open("Open", "<Keyboard>/enter");
    auto confirm = std::make_unique<InputAction>("Confirm", "<Keyboard>/enter");
    int confirmations = 0;
    open.Enable();
    // Confirm is enabled while Enter is down, in the middle of handling that press. It has to wait
    // for a new press, also in the following frame.
    open.Performed.Subscribe(root, [&](auto&) { confirm->Enable(); });
    confirm->Performed.Subscribe(root, [&](auto&) {
        ++confirmations;
        // The action destroys itself inside its own callback, so the event must not touch it after
        // the call returns.
        confirm.reset();
    });

    input.SendKey(Key::Enter, true);
    Step(2);
    EXPECT_EQ(confirmations, 0);

    // Release, press and release arrive in one frame and must count as a single new press.
    for (const bool down : {false, true, false}) {
        input.SendKey(Key::Enter, down);
    }
    Step(2);
    EXPECT_EQ(confirmations, 1);
}

TEST_F(InputTest, QuickTapsShowEveryPhase) {
    // Four phases are sent at once, but a frame shows one phase per finger, so they are spread
    // over the following frames. Moved doesn't get a frame of its own, and the second touch, which
    // isn't lifted, ends up Stationary.
    for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Began}) {
        input.SendTouch({0, phase, {5, 5}});
    }
    std::vector<TouchPhase> seen;
    for (int frame = 0; frame < 4; ++frame) {
        Step();
        // An assertion that stops the test, because the next line reads the first touch.
        ASSERT_EQ(input.Touches().size(), 1u);
        seen.push_back(input.Touches()[0].phase);
    }
    EXPECT_THAT(seen, ElementsAre(TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began, TouchPhase::Stationary));
}

TEST_F(InputTest, TypedTextArrivesWithoutControlCharacters) {
    std::u32string typed;
    input.CharacterTyped.Subscribe(root, [&](char32_t character) { typed += character; });
    // The backspace and the line break are dropped, while letters outside ASCII come through as
    // whole characters.
    input.SendText("aЯ\b\n砖");
    Step();
    EXPECT_EQ(typed, U"aЯ砖");
}

TEST_F(InputTest, BadBindingsAreRefused) {
    // The JSON is well formed here, but a binding has to be text, not a number. The next line
    // fails as JSON, and the last one names an action that isn't in the set.
    EXPECT_THROW(InputActionSet(R"({"Map": {"Act": [7]}})"), DataError);
    EXPECT_THROW(InputActionSet("{"), DataError);
    EXPECT_THROW(controls.Enable("Player", "Dance"), DataError);
}

} // namespace
