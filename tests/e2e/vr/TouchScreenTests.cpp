/*
 * Plays the game by touch in an offscreen window, sending finger events at screen positions and
 * checking what the player, the terrain and the menu do. The fixture turns the touch screen on
 * before it enters the world. Frames are not drawn as they run; tests that need a picture ask the
 * renderer to capture one.
 */
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "input/BrickvaleTouchController.h"
#include "support/game/GameTest.h"
#include "support/render/RenderTest.h"
#include "ui/FloatingMenuLogic.h"

namespace Brickvale {
namespace {

using namespace Engine;

class WithTouchScreen : public Testing::GameTest {
protected:
    WithTouchScreen() {
        setup.window = {.backend = WindowBackend::Offscreen};
        Launch();
        GetDevice<Renderer>().drawsEveryFrame = false;
        Controls().SetHasTouchScreen(true);
        CreateWorld("Test");
        EnterWorld("Test");
    }

    // Each event gets a frame of its own, so that two phases of one finger do not fall into the
    // same frame. Fingers are told apart by id, so Moved and Ended must repeat the id given to
    // Began.
    void Finger(TouchPhase phase, Vector2 position, int id = 0) {
        Controls().SendTouch({id, phase, position});
        Step();
    }

    void Press(Vector2 position, float seconds = 0.1f) {
        Finger(TouchPhase::Began, position);
        StepSeconds(seconds);
        Finger(TouchPhase::Ended, position);
        Step();
    }

    // The rectangle is read at the time of the press, so the test holds no button positions of its
    // own.
    void PressButton(int index) { Press(Hub().touchController->buttons[index]->ScreenRect().Center()); }
};

TEST_F(WithTouchScreen, ThumbsWalkLookAndPressTheButtons) {
    const Vector3 start = Player().GetNode().Position();
    Finger(TouchPhase::Began, {170, 150});
    Finger(TouchPhase::Moved, {170, 260});
    Finger(TouchPhase::Began, {700, 400}, 1);
    // Eleven moves of 10 pixels by the second finger while the first stays down, so walking and
    // looking are tested together.
    for (float x = 710; x <= 810; x += 10) {
        Finger(TouchPhase::Moved, {x, 400}, 1);
    }
    StepSeconds(1);
    Testing::SaveShot(GetDevice<Renderer>().Capture(), "touch-overlay");
    Finger(TouchPhase::Ended, {170, 260});
    Finger(TouchPhase::Ended, {810, 400}, 1);
    EXPECT_GT(Distance(Player().GetNode().Position(), start), 3);
    EXPECT_GT(Player().yaw, 10);

    PressButton(BrickvaleTouchController::kJumpButton);
    EXPECT_FALSE(Player().IsGrounded());
    PressButton(BrickvaleTouchController::kFlyButton);
    EXPECT_TRUE(Player().flyModeFlag);
    PressButton(BrickvaleTouchController::kMenuButton);
    StepSeconds(0.5f);
    EXPECT_TRUE(Hub().menu->IsOpen());
    EXPECT_FALSE(Hub().touchController->buttons[BrickvaleTouchController::kJumpButton]->IsActiveAndEnabled());
}

TEST_F(WithTouchScreen, TheDebugViewShadesTheAreas) {
    const Image plain = GetDevice<Renderer>().Capture();
    Hub().touchController->showDebug = true;
    Hub().touchController->GetNode().SetActive(false);
    Step();
    Finger(TouchPhase::Began, {700, 400});
    Finger(TouchPhase::Moved, {720, 410});
    const Image debug = GetDevice<Renderer>().Capture();
    Testing::SaveShot(debug, "touch-debug");
    // The green value must drop by more than a quarter: a plain 200 has to end up below 150. The
    // pixel lies away from the finger's path.
    EXPECT_LT(debug.At(200, 200).g, 0.75 * plain.At(200, 200).g);
}

TEST_F(WithTouchScreen, ALongPressDigsAndTheNextTapBuildsEvenIfItLiftedBesideTheButtons) {
    constexpr Vector2 kOnTheGround(640, 150);
    const auto ground = static_cast<float>(FlatGroundLevel());
    Finger(TouchPhase::Began, kOnTheGround);
    StepSeconds(1);
    // Copied now, because the tap further down changes blockPos.
    const Vector3 dug = Floor(Player().blockPos);
    EXPECT_EQ(dug.y, ground);
    EXPECT_EQ(Terrain().GetBlock(dug), 0u);
    // The finger slides away before it lifts, so the long press ends far from where it began.
    Finger(TouchPhase::Moved, {1100, 150});
    Finger(TouchPhase::Ended, {1100, 150});
    StepSeconds(0.5f);

    // Held for 0.1 seconds instead of a full one, this counts as a tap, and the block lands one
    // above the ground level that was dug.
    Press({500, 200});
    EXPECT_EQ(Floor(Player().blockPos).y, ground + 1);
    EXPECT_NE(Terrain().GetBlock(Player().blockPos), 0u);
}

} // namespace
} // namespace Brickvale
