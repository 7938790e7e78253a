/*
 * Drives the workshop's figures with simulated keys, mouse and gamepad, and checks where their
 * bodies end up. The tests run at 20, 60 and 144 frames a second, so movement that depends on the
 * length of a frame shows up as a failure at one of the rates. The fixture builds the scene,
 * finishes the terrain and offers helpers that place the body, pass simulated time and read the
 * feet relative to the start of the course. Most tests put the body somewhere with StandAt, send
 * input, step, and compare the resulting place or yaw with a tolerance.
 */
#include "content/scenes/GameScene.h"
#include "content/scenes/workshop/AvatarsScene.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "input/InputEnumerator.h"
#include "session/BlockCharacterController.h"
#include "session/BlockPlayerModelMotor.h"
#include "support/LogCapture.h"
#include "support/MathMatchers.h"
#include "tools/AvatarSwap.h"
#include "world/terrain/ChunkTerrain.h"

#include <gtest/gtest.h>

namespace {

using namespace Brickvale;
using namespace Engine;
using namespace Testing;

/// The workshop's scene of figures, stepped without a window. Places count from the corner of the cell in the middle
/// of the course's start, on the grass.
class AvatarsTest : public testing::TestWithParam<int> {
protected:
    static constexpr Vector3 kOrigin{8, 9, 4};

    AvatarsTest() {
        BuildAvatarsScene(app, GameSetup{.window = {.backend = WindowBackend::None}});
        // Must be set before the first use of Terrain(), which reaches the terrain through this
        // motor.
        motor = *app.GetScene().Root().Find("BlockAvatar")->GetComponent<BlockPlayerModelMotor>();
        Step(2);
        Terrain().FinishPipelineDirect();
        Step();
        // This cell is two above the floor where the tunnel case of the jump test stands, so it
        // also shows that the tunnel has its roof.
        EXPECT_NE(Terrain().GetBlock(kOrigin + Vector3(5.5f, 2, 3.5f)), 0u) << "The course is built";
    }

    float FrameSeconds() const { return 1.0f / static_cast<float>(GetParam()); }
    void Step(int frames = 1) {
        for (int frame = 0; frame < frames; ++frame) {
            app.Step(FrameSeconds());
        }
    }
    // Rounds up, so that at least the asked time passes: 0.02 seconds at 20 frames a second is 0.4
    // of a frame and runs one.
    void StepSeconds(float seconds) { Step(static_cast<int>(std::ceil(seconds / FrameSeconds()))); }
    [[nodiscard]] bool StepUntil(const std::function<bool()>& done, float seconds = 20) {
        for (float passed = 0; passed < seconds; passed += FrameSeconds()) {
            if (done()) {
                return true;
            }
            Step();
        }
        return done();
    }

    ChunkTerrain& Terrain() { return *motor->charController->terrain; }
    Node& Body() { return motor->GetNode(); }
    Vector3 Feet() { return Body().Position() - kOrigin; }
    void StandAt(Vector3 place, float yaw = 0) {
        Body().SetPosition(kOrigin + place);
        motor->_yaw = yaw;
        // Without this the speed of an earlier fall or jump would carry over into the new place.
        motor->verticalSpeed = {};
        Step();
    }
    void Hold(Key key, float seconds) {
        GetDevice<Input>().SendKey(key, true);
        StepSeconds(seconds);
        GetDevice<Input>().SendKey(key, false);
        Step();
    }
    /// The highest that the feet reach in that time.
    float Highest(float seconds) {
        // Starts from the present height, since the caller may already have stepped the frame in
        // which a jump begins.
        float highest = Feet().y;
        for (float passed = 0; passed < seconds; passed += FrameSeconds()) {
            Step();
            highest = std::max(highest, Feet().y);
        }
        return highest;
    }

    LogCapture log;
    Application app;
    Ref<BlockPlayerModelMotor> motor;
};

INSTANTIATE_TEST_SUITE_P(FramesASecond, AvatarsTest, testing::Values(20, 60, 144));

TEST_P(AvatarsTest, FallsFromHighUpOntoTheGroundAndStaysThere) {
    // From 80 up the body arrives much faster than from 3, and covers more ground in one frame,
    // most of all at 20 frames a second. It must still stop at the surface.
    for (const float height : {3.0f, 80.0f}) {
        StandAt({0.5f, height, 0.5f});
        StepSeconds(5);
        EXPECT_THAT(Feet(), IsNear(Vector3(0.5f, 0, 0.5f), 0.02f)) << height;
        EXPECT_TRUE(motor->IsGrounded());
    }
}

TEST_P(AvatarsTest, StepsUpSingleBlocksButNotOntoAWallOfTwo) {
    StandAt({0.5f, 0, 0.5f});
    GetDevice<Input>().SendKey(Key::W, true);
    EXPECT_TRUE(StepUntil([&] { return Feet().z > 7.5f; }, 6));
    GetDevice<Input>().SendKey(Key::W, false);
    StepSeconds(0.5f);
    // The walk began at height 0 and no jump key was sent, so a height of 3 was gained by stepping
    // up alone.
    EXPECT_NEAR(Feet().y, 3, 0.02f) << "On the ledge at the top of the steps";

    StandAt({0.5f, 0, 10.5f});
    GetDevice<Input>().SendKey(Key::W, true);
    const float highest = Highest(2);
    EXPECT_LT(highest, 1.2f);
    // The wall's face is at z = 12 and the body is stopped one radius before it. The check for
    // more than 11 below shows that it did walk up to the wall from 10.5.
    EXPECT_LT(Feet().z, 12 - motor->charController->radius + 0.05f);
    EXPECT_GT(Feet().z, 11);
}

TEST_P(AvatarsTest, JumpsAndLandsButBumpsItsHeadInTheTunnel) {
    // In the open a jump must rise about one block. In the tunnel the roof cuts it short below a
    // quarter of a block, yet the feet must still leave the floor.
    const struct {
        const char* name;
        Vector3 place;
        float lowestTop;
        float highestTop;
    } kCases[] = {{"in the open", {-3.5f, 0, 0.5f}, 0.9f, 1.15f}, {"in the tunnel", {5.5f, 0, 3.5f}, 0, 0.25f}};
    for (const auto& jump : kCases) {
        SCOPED_TRACE(jump.name);
        StandAt(jump.place);
        StepSeconds(0.5f);
        GetDevice<Input>().SendKey(Key::Space, true);
        Step();
        // The key is down for a single frame, so the figure jumps once and has landed again when
        // its place is compared.
        GetDevice<Input>().SendKey(Key::Space, false);
        const float highest = Highest(1.5f);
        EXPECT_GT(highest, jump.lowestTop);
        EXPECT_LT(highest, jump.highestTop);
        EXPECT_THAT(Feet(), IsNear(jump.place, 0.02f));
    }
}

TEST_P(AvatarsTest, TurnsWithTheMouseAndWalksWhereItFaces) {
    StandAt({-3.5f, 0, 0.5f});
    GetDevice<Input>().SendMouseMotion({}, {-900, 0});
    Step(2);
    // From yaw 0 the motion turns the figure by -90 degrees, which is kept as 270: a tenth of a
    // degree for each unit of motion.
    EXPECT_NEAR(motor->_yaw, 270, 0.01f);
    Hold(Key::W, 1);
    // Yaw 270 faces along negative x, and one second of walking covers about 3 units, from -3.5 to
    // -6.5. An unchanged z shows that the walk is straight.
    EXPECT_NEAR(Feet().x, -6.5f, 0.2f);
    EXPECT_NEAR(Feet().z, 0.5f, 0.01f);
}

TEST_P(AvatarsTest, ABodyThatLeavesTheBoxAtTheBottomComesBackAtItsTop) {
    // The box spans heights 20 to 30 above the origin. The body starts at 21 and only falls, so it
    // can get above 29 only by being put back at the top.
    motor->limitingBounds = Bounds{kOrigin + Vector3(-50, 20, -50), kOrigin + Vector3(50, 30, 50)};
    StandAt({0.5f, 21, 0.5f});
    EXPECT_TRUE(StepUntil([&] { return Feet().y > 29; }, 5));
}

} // namespace

namespace {

TEST_P(AvatarsTest, TheJumpPadLaunchesTheOlderFigureWhichLandsOnItAgain) {
    Node& older = *app.GetScene().Root().Find("OlderAvatar");
    app.GetScene().Root().Find("AvatarSwap")->GetComponent<AvatarSwap>()->Swap();
    StepSeconds(0.5f);
    // The heights below are measured from where the older figure has settled, so it gets half a
    // second to come to rest first.
    const Vector3 ground = older.Position();
    older.SetPosition(ground + Vector3(0, 0, -2));
    ASSERT_TRUE(StepUntil([&] { return older.Position().y > ground.y + 10; }, 2));
    ASSERT_TRUE(StepUntil([&] { return older.Position().y < ground.y + 2; }, 3));
    float lowest = older.Position().y;
    ASSERT_TRUE(StepUntil(
        [&] {
            // The lowest point is updated before the comparison, so the wait ends once the figure
            // has climbed one unit above its turning point: with a lowest height of 0.3 it ends
            // above 1.3.
            lowest = std::min(lowest, older.Position().y);
            return older.Position().y > lowest + 1;
        },
        4));
    // The pad's trigger reaches half a block up, and launches the figure again as soon as it comes in.
    EXPECT_GT(lowest, ground.y - 0.05f);
    EXPECT_LT(lowest, ground.y + 0.5f);
    // One entry is for the first launch and one for the landing, so the figure has left the
    // trigger in between.
    EXPECT_EQ(log.Count("Trigger enter : OlderAvatar"), 2u);
}

} // namespace

namespace {

using Turning = BlockPlayerModelMotor::VRRotationType;

TEST_P(AvatarsTest, TurnsInStepsOrSmoothlyWithThePadInAHeadset) {
    Input& input = GetDevice<Input>();
    input.SendJoystick(0, "Xbox Controller", true);
    // The newly connected pad is given a frame to arrive before the enumerator looks for
    // controllers.
    Step();
    InputEnumerator::Instance()->RefreshController();
    motor->SetVrMode(true);
    // Each case starts at yaw 30, between the steps 0 and 45, so a snap to the right ends at 45
    // and one to the left at 0. Smooth turning adds 50 degrees in its second, which gives 80.
    const struct {
        Turning turning;
        float push;
        float yaw;
    } kCases[] = {
        {Turning::Snap, 1, 45}, {Turning::Snap, -1, 0}, {Turning::SmoothSnap, 1, 90}, {Turning::Smooth, 1, 80}};
    for (const auto& turn : kCases) {
        SCOPED_TRACE(static_cast<int>(turn.turning));
        BlockPlayerModelMotor::vrRotationType = turn.turning;
        StandAt({-3.5f, 0, 0.5f});
        // Both snapping kinds keep the yaw on their steps in every frame, so it is set in the frame of the push.
        motor->_yaw = 30;
        input.SendJoystickAxis(0, PadAxis::RightX, turn.push);
        // Snap holds the stick for half a second and must still turn by one step only.
        StepSeconds(turn.turning == Turning::Snap ? 0.5f : 1.0f);
        input.SendJoystickAxis(0, PadAxis::RightX, 0);
        Step();
        EXPECT_NEAR(motor->_yaw, turn.yaw, 1.5f);
    }
    // The setting is static and outlives the fixture, so it would otherwise carry over into later
    // tests.
    BlockPlayerModelMotor::vrRotationType = Turning::Snap;
}

} // namespace
