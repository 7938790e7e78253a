/*
 * Feeds joystick, key and mouse events into Input and checks what the game's pad model makes of
 * them. A pad that the enumerator reports is assigned to the player slot of its own number, and
 * hub.allInput then shows the slots merged into one proxy. Events take effect in the next Step,
 * and the just-pressed and just-released flags last a single frame, so the number of steps between
 * sending and checking matters.
 */
#include "engine/input/Input.h"
#include "engine/input/WindowInput.h"
#include "engine/render/Window.h"
#include "input/GamePadDevices.h"
#include "input/InputActionHandler.h"
#include "input/InputEnumerator.h"
#include "input/InputSimplifier.h"
#include "support/EngineTest.h"
#include "support/MathMatchers.h"

#include <SDL.h>
#include <gmock/gmock.h>

namespace Brickvale {
namespace {

using namespace Engine;
using enum KVInputIdentifier;
using testing::ElementsAre;
using Testing::IsNear;

// The four states that a button passes through, compared as a whole, so a flag that is wrongly
// left set fails a test too.
constexpr KVGamePadButton kAtRest;
constexpr KVGamePadButton kJustDown{.isPressed = true, .isTriggered = true};
constexpr KVGamePadButton kHeld{.isPressed = true};
constexpr KVGamePadButton kJustUp{.isReleased = true};

class GamePads : public Testing::EngineTest {
protected:
    GamePads() {
        hub.OnGamepadConnected.Subscribe(hub, [this](int slot, KVGamePadProxy& pad) {
            hub.AssignGamePadToPlayerSlot(pad, slot);
            connected = &pad;
        });
    }

    // The step comes first, so that Input knows the device by the time the enumerator is told to
    // look.
    void Plug(int slot, std::string name) {
        input.SendJoystick(slot, std::move(name), true);
        Step();
        enumerator.RefreshController();
    }

    void Push(int slot, int axis, float value) {
        input.SendJoystickAxis(slot, axis, value);
        Step();
    }

    void Press(int slot, int button, bool down = true) {
        input.SendJoystickButton(slot, button, down);
        Step();
    }

    // Members are built in the order of declaration: the devices exist before the components, and
    // hub before the reference into it.
    Window& window = app.AddDevice<Window>(WindowSettings{.backend = WindowBackend::Offscreen});
    Input& input = app.AddDevice<Input>();
    InputEnumerator& enumerator = root.AddChild("Enumerator").AddComponent<InputEnumerator>();
    InputSimplifier& hub = root.AddChild("Hub").AddComponent<InputSimplifier>();
    const KVGamePadProxy& all = hub.allInput;
    KVGamePadProxy* connected = nullptr;
};

TEST_F(GamePads, ASystemPadDrivesTheModelFromPluggingInToUnplugging) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    app.AddDevice<WindowInput>(window, input);
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_Joystick* pad = SDL_JoystickOpen(device);
    ASSERT_NE(pad, nullptr);
    // Nothing calls RefreshController here, unlike in Plug, so the enumerator gets 2.1 seconds to
    // find the device by itself.
    StepSeconds(2.1f);
    ASSERT_NE(connected, nullptr);

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_PRESSED);
    // The axis minimum is the stick pushed up, which the model reports as y = +1.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    Step();
    for (const KVInputIdentifier button : {Action1, DPadUp, LeftStickUp, RightTrigger}) {
        EXPECT_EQ(all.Button(button), kJustDown) << static_cast<int>(button);
    }
    // A trigger's axis minimum is its released end, so it must not count as a deflection.
    EXPECT_EQ(all.Button(LeftTrigger), kAtRest);
    EXPECT_THAT(all.leftStick, IsNear(Vector2(0, 1), 0.001f));

    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);
    StepSeconds(2.1f);
    EXPECT_TRUE(log.Contains("from PlayerSlot 0"));
    EXPECT_EQ(all.AnyKey(), kAtRest);
}

TEST_F(GamePads, SticksLoseTheirDeadZoneAndPressDirections) {
    Plug(0, "Pad");
    // The numbers fit a dead zone of 0.2 with the rest stretched to the full range: 0.19 gives 0,
    // and 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
    Push(0, PadAxis::RightX, 0.19f);
    EXPECT_EQ(all.rightStick, Vector2());
    Push(0, PadAxis::RightX, 0.6f);
    EXPECT_THAT(all.rightStick, IsNear(Vector2(0.5f, 0)));
    EXPECT_EQ(all.Button(RightStickRight), kJustDown);
    Step();
    EXPECT_EQ(all.Button(RightStickRight), kHeld);
    // By the same reckoning 0.5 becomes 0.375, which is no longer enough to hold the direction
    // down.
    Push(0, PadAxis::RightX, 0.5f);
    EXPECT_EQ(all.Button(RightStickRight), kJustUp);
}

TEST_F(GamePads, ASlotSumsItsDevicesAndAllInputClamps) {
    Plug(0, "Pad");
    hub.AssignGamePadToPlayerSlot(hub.keyboard, 0);
    input.SendKey(Key::D, true);
    Push(0, PadAxis::LeftX, 1);
    // Key D and the pad each add 1, so the slot reads 2, while allInput stays at 1.
    EXPECT_THAT(hub.Controller(0).leftStick, IsNear(Vector2(2, 0)));
    EXPECT_THAT(all.leftStick, IsNear(Vector2(1, 0)));

    Press(0, PadButton::Select);
    EXPECT_TRUE(all.Button(Start).isTriggered && all.Button(Menu).isTriggered);
    EXPECT_EQ(all.Button(Button19), kAtRest);
    hub.SetPaused(true);
    // Select is still held down here; pausing alone has to silence it.
    Step();
    EXPECT_EQ(all.AnyKey(), kAtRest);
}

TEST_F(GamePads, APadSwappedBetweenTwoLooksIsNotReadTwice) {
    Plug(0, "First");
    // The second pad takes the same slot without the first being unplugged. Were the first proxy
    // kept, the slot would sum both and read 2.
    Plug(0, "Second");
    Push(0, PadAxis::LeftX, 1);
    EXPECT_THAT(hub.Controller(0).leftStick, IsNear(Vector2(1, 0)));
}

TEST_F(GamePads, TheNameChoosesTheKindOfProxy) {
    const std::pair<const char*, const char*> cases[] = {
        {"tv remote", "GenericGamePad"}, {"touch - left", "OculusController"}, {"psmove right", "PSMoveController"}};
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(CreateGamePad(0, name)->ClassName(), kind);
    }

    Plug(0, "Touch - Left");
    Press(0, PadButton::South);
    EXPECT_EQ(all.AnyKey(), kAtRest) << "that button is the right hand's";
    Push(0, PadAxis::LeftTrigger, 0.5f);
    EXPECT_EQ(all.Button(LeftTrigger), kJustDown);

    // Slot 4 reaches allInput as well, and this button comes out as a stick direction instead of a
    // button.
    Plug(4, "PSMove Left");
    Press(4, 3);
    EXPECT_EQ(all.rightStick, Vector2(1, 0));
}

TEST_F(GamePads, WhatARemotesPadClickMeansDependsOnWhereTheFingerRests) {
    Plug(0, "Remote - Right");
    // The click is let go before the finger moves, so that the last press is a new one made with
    // the finger already in place. The raw y axis points down, hence the minus sign.
    const auto click = [this](Vector2 finger) {
        Press(0, PadButton::RightStick, false);
        Push(0, PadAxis::RightX, finger.x);
        Push(0, PadAxis::RightY, -finger.y);
        Press(0, PadButton::RightStick);
    };
    click({0, -0.8f});
    EXPECT_TRUE(all.Button(Action1).isPressed && !all.Button(RightStickButton).isPressed);
    click({0, 0.8f});
    EXPECT_TRUE(!all.Button(Action1).isPressed && all.Button(RightStickButton).isPressed);
    click({0.9f, 0});
    EXPECT_FALSE(all.Button(RightStickButton).isPressed);
    EXPECT_EQ(all.rightStick, Vector2(1, 0));
}

TEST_F(GamePads, AHeldActionRepeatsItsClickAndThenAborts) {
    auto& handler = root.AddChild("Handler").AddComponent<InputActionHandler>();
    handler.secondaryAction = Action2;
    handler.tertiaryAction = Analog19;
    handler.abortAction = Back;
    int presses = 0;
    std::vector<KVInputIdentifier> clicks;
    // Pressed fires in each frame that the button is held: 0.3 seconds at 60 frames a second make
    // 18.
    handler.Pressed.Subscribe(handler, [&](const ClickedEventArgs&) { ++presses; });
    handler.Clicked.Subscribe(handler, [&](const ClickedEventArgs& click) { clicks.push_back(click.button); });
    const auto hold = [this](MouseButton button, float seconds) {
        input.SendMouseButton(button, true);
        StepSeconds(seconds);
        input.SendMouseButton(button, false);
        // Gives the handler frames in which to see the release before the next hold begins.
        Step(2);
    };

    hold(MouseButton::Right, 0.3f);
    EXPECT_EQ(presses, 18);
    hold(MouseButton::Left, 1.2f);
    // The list covers both holds: the short right one gives the single Action2, the long left one
    // repeats Action1 and finishes with the abort.
    EXPECT_THAT(clicks, ElementsAre(Action2, Action1, Action1, Action1, Back));
}

} // namespace
} // namespace Brickvale
