/*
 * Steers the player with simulated keys, mouse and gamepad through small block courses and
 * compares where the feet end up with fixed places. The parameterised tests expect the same
 * numbers at 10, 60 and 240 frames a second, so movement must follow elapsed time and not the
 * frame count. Keys sent directly stay down until the test ends, while the fixture's hold helper
 * releases them again. The plain tests cover rescue from bad positions, step sounds and the
 * gamepad.
 */
#include "e2e/playing/PlayingTest.h"
#include "engine/audio/AudioDevice.h"
#include "presentation/KVEnvironment.h"
#include "presentation/WorldSimulation.h"
#include "session/PlayerAnimator.h"

namespace {

using namespace Brickvale;
using namespace Engine;
using namespace Testing;

// The constructor runs before SetUp, so the launch and the settling steps already use the
// parameter's frame length.
class MovingTest : public PlayingTest, public testing::WithParamInterface<int> {
protected:
    MovingTest() { frameSeconds = 1.0f / static_cast<float>(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(FramesASecond, MovingTest, testing::Values(10, 60, 240));

TEST_P(MovingTest, LandsAndWalksWhereItLooks) {
    StandAt({0.5f, 40, 0.5f});
    StepSeconds(3);
    EXPECT_THAT(Feet(), IsNear(Vector3(0.5f, 0, 0.5f), 0.02f));

    Hold(Key::W, 1);
    EXPECT_THAT(Feet(), IsNear(Vector3(0.5f, 0, 5.5f), 0.05f));
    LookAt({-20, 9, 5.5f});
    // Walking covers 5 units a second towards -x despite the upward look, from 0.5 to -4.5. Facing
    // that way, D leads towards +z, from 5.5 to 10.5.
    Hold(Key::W, 1);
    Hold(Key::D, 1);
    EXPECT_THAT(Feet(), IsNear(Vector3(-4.5f, 0, 10.5f), 0.15f));
    EXPECT_EQ(Player().animator->direction, PlayerAnimator::Direction::Idle);
}

TEST_P(MovingTest, ClimbsStairsWithoutJoltingTheView) {
    for (float step = 0; step < 3; ++step) {
        Put({0, step, 2 + step}, kStairs);
    }
    Fill({0, 2, 5}, {0, 2, 6}, kStone);
    Fill({0, 3, 7}, {0, 4, 7}, kStone);

    Controls().SendKey(Key::W, true);
    float fastestRise = 0;
    for (float seconds = 0; seconds < 1.6f; seconds += frameSeconds) {
        const float before = Eyes().y;
        Step();
        // Dividing by the frame length makes the limit a speed. A whole block climbed in one frame
        // would be 60 a second at 60 frames and fail, but just 10 at 10 frames.
        fastestRise = std::max(fastestRise, (Eyes().y - before) / frameSeconds);
    }
    EXPECT_THAT(Feet(), IsNear(Vector3(0.5f, 3, 6.69f), 0.05f));
    EXPECT_LT(fastestRise, 16);
}

TEST_P(MovingTest, JumpsOntoOneBlockButNotTwo) {
    Fill({0, 0, 2}, {0, 0, 3}, kStone);
    Fill({0, 0, 4}, {0, 2, 4}, kStone);
    Controls().SendKey(Key::W, true);
    StepSeconds(0.5f);
    EXPECT_THAT(Feet(), IsNear(Vector3(0.5f, 0, 1.69f), 0.05f));

    // The first jump gains the step. The other two must fall back to the same spot, since the wall
    // still stands two blocks above it.
    for (int jump = 0; jump < 3; ++jump) {
        Tap(Key::Space);
        StepSeconds(1);
        EXPECT_THAT(Feet(), IsNear(Vector3(0.5f, 1, 3.69f), 0.05f));
    }
}

/// The block's collider comes a few frames after the block, with the chunk's mesh.
TEST_P(MovingTest, StandsOnABlockPutAtItsFeetWithoutBouncing) {
    StepSeconds(0.5f);
    Terrain().SetBlock(origin, kStone);
    Step();
    // The minimum is taken from the first frame after the edit, so a later dip below the block's
    // top would show.
    float lowest = Feet().y;
    for (float seconds = 0; seconds < 1; seconds += frameSeconds) {
        Step();
        lowest = std::min(lowest, Feet().y);
    }
    EXPECT_NEAR(lowest, 1, 0.02f);
    EXPECT_THAT(Feet(), IsNear(Vector3(0.5f, 1, 0.5f), 0.02f));
}

TEST_P(MovingTest, FloatsDivesAndClimbsOutOfWater) {
    Fill({-2, -6, 2}, {2, -1, 9}, kWater);
    Fill({-2, 0, 10}, {2, 0, 19}, kStone);
    Hold(Key::W, 0.7f);
    StepSeconds(6);
    // The feet float below the surface while the eyes stay above it, hence the fog for air.
    EXPECT_NEAR(Feet().y, -1.25f, 0.2f);
    EXPECT_EQ(KVEnvironment::Instance()->modifier, KVEnvironment::FogModifier::Air);

    LookAt(Eyes() + Vector3(0, -5, 1));
    Hold(Key::W, 1);
    EXPECT_LT(Feet().y, -3);
    EXPECT_EQ(KVEnvironment::Instance()->modifier, KVEnvironment::FogModifier::Water);

    LookAt({0.5f, 2, 12});
    Hold(Key::W, 2.7f);
    StepSeconds(1);
    EXPECT_NEAR(Feet().y, 1, 0.05f);
    EXPECT_GT(Feet().z, 10);
}

TEST_P(MovingTest, FliesAlongTheViewAndFallsWhenItStops) {
    Tap(Key::F);
    // Three up and four ahead make a slope of length five, so two seconds at 5 units a second end
    // 6 higher and 8 farther.
    LookAt(Eyes() + Vector3(0, 3, 4));
    Hold(Key::W, 2);
    StepSeconds(1);
    EXPECT_THAT(Feet(), IsNear(Vector3(0.5f, 6, 8.5f), 0.2f));

    Tap(Key::F);
    StepSeconds(1.5f);
    EXPECT_NEAR(Feet().y, 0, 0.02f);
}

using WalkingTest = PlayingTest;

TEST_F(WalkingTest, ComesBackFromInsideAndBelowTheWorld) {
    // The second depth cancels the origin's height and puts the feet at world height -20.
    for (const float depth : {-5.0f, -origin.y - 20}) {
        StandAt({0.5f, depth, 0.5f});
        StepSeconds(1);
        EXPECT_THAT(Feet(), IsNear(Vector3(0.5f, 0, 0.5f), 0.05f));
    }
}

TEST_F(WalkingTest, StridesAreHeardButTeleportsAreNot) {
    std::set<const Sound*> heard;
    std::vector<float> sides;
    const auto listen = [&] {
        for (const auto& sound : GetDevice<AudioDevice>().Sounds()) {
            // A sound can be listed in several frames, so its address is remembered to count it
            // once.
            if (sound->Name().starts_with("step_") && heard.insert(&*sound).second) {
                sides.push_back(sound->position.value().x);
            }
        }
        return Feet().z > 4;
    };
    StandAt({0.5f, 0, -9.5f});
    StandAt({0.5f, 0, 0.5f});
    Controls().SendKey(Key::W, true);
    Player().speed = 30;
    ASSERT_TRUE(StepUntil(listen));
    EXPECT_THAT(sides, testing::UnorderedElementsAre(-0.5f, 1.5f));
}

TEST_F(WalkingTest, AGamepadMovesLooksAndTurnsTheClock) {
    const double time = Hub().worldSimulation->WorldTime();
    Controls().SendJoystick(0, "Pad");
    Controls().SendJoystickAxis(0, PadAxis::LeftY, -1);
    Controls().SendJoystickAxis(0, PadAxis::PadY, 1);
    StepSeconds(1);
    EXPECT_NEAR(Feet().z, 5.5f, 0.1f);
    EXPECT_NEAR(Hub().worldSimulation->WorldTime() - time, 61, 0.5);

    Controls().SendJoystickAxis(0, PadAxis::RightX, 1);
    StepSeconds(0.5f);
    EXPECT_NEAR(Player().yaw, 80, 5);
}

} // namespace
