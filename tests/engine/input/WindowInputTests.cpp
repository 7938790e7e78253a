/*
 * Drives a real SDL window and virtual gamepads from outside and checks what reaches the engine's
 * input actions. Window tests run xdotool as a child process on a private display, so events pass
 * through SDL and WindowInput to Input while frames are stepped until the effect shows. Gamepad
 * tests attach SDL virtual joysticks and use an offscreen window. Both fixtures add Window and
 * Input before the WindowInput that joins them.
 */
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/input/WindowInput.h"
#include "engine/render/Window.h"
#include "support/ChildProcess.h"
#include "support/EngineTest.h"
#include "support/MathMatchers.h"
#include "support/PrivateDisplay.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>

namespace {

using namespace Engine;
using Testing::ChildProcess;
using Testing::IsNear;

/// Frames cost next to nothing here, so it takes many to give the display's events time to arrive.
constexpr int kPatientFrames = 2'000'000;

class RealWindowTest : public Testing::PrivateDisplay, public Testing::EngineTest {
protected:
    // The arguments are split at spaces, so no single argument can contain one. The app is stepped
    // while the child runs. A failed ASSERT returns from this helper but not from the calling
    // test.
    void Xdotool(std::string_view arguments) {
        ChildProcess xdotool(Text::Split(fmt::format("xdotool {}", arguments), ' '));
        ASSERT_EQ(xdotool.Wait([this] { Step(); }), 0) << xdotool.Output();
    }

    bool Await(const std::function<bool()>& done) { return StepUntil(done, kPatientFrames); }

    Window& window = app.AddDevice<Window>(WindowSettings{.title = "Controls", .width = 320, .height = 240});
    Input& input = app.AddDevice<Input>();
    WindowInput& windowInput = app.AddDevice<WindowInput>(window, input);
};

TEST_F(RealWindowTest, FollowsAResizeAndTurnsClosingIntoAQuit) {
    int resizes = 0;
    window.Resized.Subscribe(root, [&] { ++resizes; });
    Xdotool("search --sync --name Controls windowsize 400 200");
    ASSERT_TRUE(Await([&] { return resizes > 0; }));
    EXPECT_EQ(Screen::Size(), Vector2(400, 200));

    SDL_Event close{.type = SDL_QUIT};
    SDL_PushEvent(&close);
    Step();
    EXPECT_TRUE(app.IsQuitRequested());
}

TEST_F(RealWindowTest, KeysAndMouseArriveAsActions) {
    const InputAction& move = input.Actions().Enable("Player", "Move");
    const InputAction& add = input.Actions().Enable("Player", "AddBlock");
    Xdotool("search --sync --name Controls windowfocus --sync");

    Xdotool("keydown w mousemove 100 40 mousedown 3");
    ASSERT_TRUE(Await([&] { return move.Value() == Vector2(0, 1) && add.IsHeld(); }));
    // Y counts from the bottom: in a window 240 high, 40 from the top becomes 240 - 1 - 40 = 199.
    EXPECT_EQ(input.MousePosition(), Vector2(100, 199));
    Xdotool("keyup w mouseup 3");
    ASSERT_TRUE(Await([&] { return !move.IsHeld() && !add.IsHeld(); }));

    std::u32string typed;
    float notches = 0;
    input.CharacterTyped.Subscribe(root, [&](char32_t character) { typed += character; });
    app.FrameStarted.Subscribe(root, [&] { notches += input.Wheel(); });
    Xdotool("click 4 type Hi!");
    ASSERT_TRUE(Await([&] { return typed.ends_with(U"Hi!"); }));
    EXPECT_EQ(notches, 1);

    Vector2 looked;
    input.SetCursorCaptured(true);
    // The output is ignored. The process gives the app frames to run with the cursor captured
    // before the look handler starts adding up motion.
    Xdotool("getmouselocation");
    input.Actions().Enable("Player", "Mouse").Performed.Subscribe(root, [&](auto& look) { looked += look.Value(); });
    Xdotool("mousemove_relative -- 500 -20");
    ASSERT_TRUE(Await([&] { return looked.x > 0; }));
    // The motion of 500 and -20 comes out ten times as large with y turned upwards. 500 is more
    // than the window's width of 320, so captured motion is not cut at its edge.
    EXPECT_THAT(looked, IsNear(Vector2(5000, 200), 1.0f));
    EXPECT_EQ(input.MousePosition(), Vector2(160, 120));
}

class GamepadTest : public Testing::EngineTest {
protected:
    GamepadTest() { SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1"); }

    int Plug() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        Step(2);
        return index;
    }

    size_t PluggedCount() const {
        return std::ranges::count_if(input.Joysticks(), [](const Joystick& slot) { return !slot.name.empty(); });
    }

    Window& window = app.AddDevice<Window>(WindowSettings{.backend = WindowBackend::Offscreen});
    Input& input = app.AddDevice<Input>();
    WindowInput& windowInput = app.AddDevice<WindowInput>(window, input);
};

TEST_F(GamepadTest, KeepsItsSlotWhenAnotherIsUnplugged) {
    const InputAction& move = input.Actions().Enable("Player", "Move");
    const InputAction& jump = input.Actions().Enable("Player", "Jump");
    Step();
    const size_t realPads = PluggedCount();
    const int first = Plug();
    // A device index can shift when an earlier device goes, so the second pad is held by its
    // SDL_Joystick pointer before the first is detached.
    SDL_Joystick* second = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(Plug()));
    SDL_JoystickDetachVirtual(first);

    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);
    Step(2);

    EXPECT_EQ(PluggedCount(), realPads + 1);
    // With no real pads, the first virtual pad had slot 0, and the second stays in slot 1 after
    // slot 0 is freed.
    EXPECT_TRUE(input.Joysticks()[realPads + 1].buttons[PadButton::South].held);
    EXPECT_TRUE(jump.IsHeld());
    EXPECT_THAT(move.Value(), IsNear(Vector2(0, 1)));
}

} // namespace
