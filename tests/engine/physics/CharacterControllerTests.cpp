/*
 * Walks, jumps and drops a character controller through small obstacle courses and compares where
 * its feet end with a written position. A table row gives a builder, a start, a velocity and the
 * expected end, and the parameterised test runs the table at three frame rates and in two places
 * of the world. One body serves all rows of a run, so Begin must come first: it replaces the
 * course and resets the fall speed that Walk carries from frame to frame.
 */
#include "engine/physics/BlockCourse.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "support/EngineTest.h"
#include "support/MathMatchers.h"

namespace {

using namespace Engine;
using Testing::BlockCourse;
using Testing::IsNear;

constexpr float kWalk = 5.0f;
// In smooth motion a jump peaks at 6 * 6 / (2 * 19.62) = 0.92, just short of a one-unit block, so
// the rows that end on top of one also need the controller to climb the remainder.
constexpr float kJump = 6.0f;
constexpr float kFall = 19.62f;

enum class Jump { Never, Always };

/// A floor lies at y = 0 in every case.
struct WalkCase {
    const char* name;
    std::function<void(BlockCourse&)> build;
    Vector3 start;
    Vector3 velocity;
    float seconds;
    Vector3 end;
    float tolerance = 0.05f;
    // False only lifts the check that each frame ends on the ground; it does not demand that the
    // body leaves it.
    bool staysGrounded = true;
    Jump jump = Jump::Never;
};

void NoObstacle(BlockCourse&) {}

// Six steps, each half a unit high and deep: the last begins at z = 3.5 with its top at y = 3. The
// wall at z = 6 stops the walker up there.
void Stairs(BlockCourse& course) {
    for (float step = 0; step < 6; ++step) {
        course.Box({-2, 0, 1 + step / 2}, {2, 0.5f + step / 2, 9});
    }
    course.Box({-2, 3, 6}, {2, 6, 7});
}

void Slope(BlockCourse& course) {
    for (float step = 0; step < 3; ++step) {
        course.Ramp({0, step, 1 + step}, {0, step + 1, 2 + step});
    }
    course.Box({-2, 0, 4}, {2, 3, 9});
    course.Box({-2, 3, 6}, {2, 6, 7});
}

// The tall box behind the blocks tells the outcomes apart: a body held by the blocks ends before z
// = 1, one that got on top ends before z = 4.
std::function<void(BlockCourse&)> Wall(float height) {
    return [=](BlockCourse& course) {
        course.Fill({-2, 0, 1}, {7, height, 4});
        course.Box({-2, 0, 4}, {7, 9, 5});
    };
}

/// An opening one unit wide and two high, at that height above the floor.
std::function<void(BlockCourse&)> Doorway(float sill) {
    return [=](BlockCourse& course) {
        course.Fill({-1, 0, 1}, {0, 5, 4});
        course.Fill({1, 0, 1}, {2, 5, 4});
        course.Fill({0, 0, 1}, {1, sill, 4});
        course.Fill({0, sill + 2, 1}, {1, 5, 4});
        course.Box({-1, 0, 4}, {2, 9, 5});
    };
}

// Rises 6 over a depth of 2, about 72 degrees, and must hold the walker back, where the 45 degrees
// of Slope must let it up.
void Cliff(BlockCourse& course) {
    course.Ramp({0, 0, 1}, {0, 6, 3});
}

void Corner(BlockCourse& course) {
    course.Fill({-1, 0, 2}, {3, 2, 3});
    course.Fill({2, 0, -1}, {3, 2, 2});
}

const Vector3 kAhead(0, 0, kWalk);
// Ends beside a wall lie 0.31 before its face: 0.69 for a face at 1, 3.69 for one at 4. A wall
// takes only the speed towards it, so {3, 0, 4} for 2 seconds still leads from x = -1 to 5. The
// fall from 500 needs about sqrt(1000 / 19.62) = 7.1 of its 8 seconds.
const WalkCase kWalkCases[] = {
    {"standing", NoObstacle, {0, 0, 0}, {}, 1, {0, 0, 0}},
    {"along a seam", NoObstacle, {0, 0, -2}, kAhead, 2, {0, 0, 8}},
    {"across seams", NoObstacle, {-1, 0, -1}, {3, 0, 4}, 2, {5, 0, 7}},
    {"along a wall's seams", Wall(2), {-1, 0, 0}, {3, 0, 4}, 2, {5, 0, 0.69f}},
    {"into a corner", Corner, {0, 0, 0}, {3, 0, 4}, 2, {1.69f, 0, 1.69f}},
    {"through a doorway", Doorway(0), {0.5f, 0, 0}, kAhead, 1, {0.5f, 0, 3.69f}},
    {"round a door post", Doorway(0), {0.2f, 0, 0}, kAhead, 2, {0.35f, 0, 3.69f}, 0.15f},
    {"up stairs", Stairs, {0, 0, 0}, kAhead, 1.3f, {0, 3, 5.69f}},
    {"creeping up stairs", Stairs, {0, 0, 0}, {0, 0, 1}, 6, {0, 3, 5.69f}},
    {"down stairs", Stairs, {0, 3, 5}, -kAhead, 1.3f, {0, 0, -1.5f}, 0.3f, false},
    {"up a slope", Slope, {0, 0, 0}, kAhead, 1.3f, {0, 3, 5.69f}},
    {"down a slope", Slope, {0, 3, 5}, -kAhead, 1.2f, {0, 0, -1}},
    {"standing on a slope", Slope, {0, 1.63f, 2.5f}, {}, 2, {0, 1.64f, 2.5f}},
    {"against a cliff", Cliff, {0, 0, 0}, kAhead, 1, {0, 0, 0.78f}},
    {"against a block", Wall(1), {0, 0, 0}, kAhead, 1, {0, 0, 0.69f}},
    {"jumping onto a block", Wall(1), {0, 0, 0.6f}, kAhead, 2, {0, 1, 3.69f}, 0.05f, false, Jump::Always},
    {"jumping into a window", Doorway(1), {0.5f, 0, 0.6f}, kAhead, 3, {0.5f, 1, 3.69f}, 0.05f, false, Jump::Always},
    {"jumping at two blocks", Wall(2), {0, 0, 0}, kAhead, 3, {0, 0, 0.69f}, 0.05f, false, Jump::Always},
    {"jumping along two blocks", Wall(2), {-1, 0, 0}, {2, 0, 4}, 3, {5, 0, 0.69f}, 0.05f, false, Jump::Always},
    {"falling from the sky", NoObstacle, {0, 500, 0}, {}, 8, {0, 0, 0}, 0.05f, false},
};

class CharacterControllerTest : public Testing::EngineTest {
protected:
    void Begin(Vector3 courseOrigin = {}) {
        origin = courseOrigin;
        // emplace destroys the old course, and its colliders with it, before it builds the new
        // one.
        course.emplace(root, origin);
        course->Fill({-3, -1, -3}, {7, 0, 10});
        body.SetPosition(origin);
        fallSpeed = 0.0f;
    }

    /// Moves as the player does. Returns whether every frame ended on the ground.
    bool Walk(Vector3 velocity, float seconds, Jump jump = Jump::Never) {
        bool stayedGrounded = true;
        for (int frame = RoundToInt(seconds / frameSeconds); frame > 0; --frame) {
            // The jump is decided from the ground state that the last Move left, before gravity is
            // added. fallSpeed counts downwards, so at 60 frames a second the first frame of a
            // jump has -6 + 0.33 = -5.67 and rises.
            fallSpeed = jump == Jump::Always && controller.IsGrounded() ? -kJump : fallSpeed;
            fallSpeed += kFall * frameSeconds;
            controller.Move((velocity + Vector3::Down() * fallSpeed) * frameSeconds);
            // Landing drops the speed gathered in the fall; otherwise it would keep growing on the
            // ground and show at the next ledge.
            fallSpeed = controller.IsGrounded() ? 0.1f * frameSeconds : fallSpeed;
            stayedGrounded &= controller.IsGrounded();
        }
        return stayedGrounded;
    }

    Vector3 Feet() const { return body.Position() - origin; }

    Physics& physics = app.AddDevice<Physics>();
    Node& body = root.AddChild("Body");
    CharacterController& controller = body.AddComponent<CharacterController>();
    std::optional<BlockCourse> course;
    Vector3 origin;
    float fallSpeed = 0.0f;
};

class WalkTest : public CharacterControllerTest, public testing::WithParamInterface<int> {};

TEST_P(WalkTest, EndsWhereAPlayerWouldExpect) {
    frameSeconds = 1.0f / static_cast<float>(GetParam());
    for (const Vector3 place : {Vector3(0, 0, 0), Vector3(-2000, 300, 2000)}) {
        for (const WalkCase& walk : kWalkCases) {
            SCOPED_TRACE(testing::Message() << walk.name << " at x = " << place.x);
            Begin(place);
            walk.build(*course);
            body.SetPosition(origin + walk.start);

            const bool stayedGrounded = Walk(walk.velocity, walk.seconds, walk.jump);
            // A second without input lets a jumper land, and shows any creep after the walk.
            Walk({}, 1.0f);

            EXPECT_THAT(Feet(), IsNear(walk.end, walk.tolerance + (place.x == 0 ? 0.0f : 0.05f)));
            EXPECT_TRUE(controller.IsGrounded());
            EXPECT_TRUE(stayedGrounded || !walk.staysGrounded);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FramesASecond, WalkTest, testing::Values(10, 60, 240));

TEST_F(CharacterControllerTest, ReportsWhereItTouched) {
    Begin();
    course->Box({-2, 2.5f, -2}, {2, 3, 2});
    course->Box({1, 0, -2}, {2, 3, 2});

    EXPECT_EQ(controller.Move({0, -0.005f, 0}), CollisionFlags::Below);
    EXPECT_EQ(controller.Move({0, 0.2f, 0}), CollisionFlags::None);
    EXPECT_EQ(controller.Move({0, 5, 0}), CollisionFlags::Above);
    EXPECT_EQ(controller.Move({5, 0, 0}), CollisionFlags::Sides);
    EXPECT_THAT(Feet(), IsNear(Vector3(0.69f, 0.69f, 0), 0.01f));
    // A drop far longer than the floor is thick must still end on the floor.
    EXPECT_EQ(controller.Move({1, -1e5f, 0}), CollisionFlags::Sides | CollisionFlags::Below);
    EXPECT_NEAR(Feet().y, 0.01f, 0.01f);
}

TEST_F(CharacterControllerTest, IsPushedOutOfABlockThatAppearsInIt) {
    for (const float height : {0.0f, 1.0f}) {
        for (const float x : {-0.1f, 0.1f, 0.5f}) {
            SCOPED_TRACE(testing::Message() << "block at height " << height << ", body at x = " << x);
            Begin();
            course->Fill({0, 0, 1}, {1, 3, 2});
            body.SetPosition({x, 0.01f, 0.6f});
            course->Fill({0, height, 0}, {1, height + 1, 1});
            Walk({}, 0.5f);

            const Bounds block{{0, height, 0}, {1, height + 1, 1}};
            const Vector3 onAxis = controller.WorldAxis().ClosestPoint(block.Center());
            EXPECT_GE(Distance(onAxis, block.ClosestPoint(onAxis)), controller.Radius());
            EXPECT_LT(Feet().z, 0.75f);
            EXPECT_GE(Feet().y, 0.0f);
            EXPECT_TRUE(controller.IsGrounded());
        }
    }
}

TEST_F(CharacterControllerTest, PassesThroughTriggersAndRaisesThemOnce) {
    Begin();
    Node& pad = root.AddChild("Pad");
    pad.SetPosition({0, 0.5f, 3});
    auto& trigger = pad.AddComponent<BoxCollider>();
    trigger.SetTrigger(true);
    std::vector<Collider*> visitors;
    trigger.TriggerEntered.Subscribe(pad, [&](Collider& visitor) { visitors.push_back(&visitor); });

    for (int frame = 0; frame < 60; ++frame) {
        Walk(kAhead, frameSeconds);
        // Walk only moves the controller; this step in each frame lets the trigger see its
        // visitor.
        Step();
    }

    EXPECT_NEAR(Feet().z, 5.0f, 0.01f);
    EXPECT_THAT(visitors, testing::ElementsAre(&controller));
}

} // namespace
