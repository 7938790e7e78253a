/*
 * Drives the small movement and spawning test components with simulated keys and frames of a
 * quarter second, so that positions come out as exact numbers. Keys are sent first and take effect
 * in the following `Step`. The pulse tests follow one mover through start, flight and restart, and
 * the spawner test compares grid size and corners for several dimensions.
 */
#include "engine/input/Input.h"
#include "support/EngineTest.h"
#include "tools/testbed/MotionTests.h"

namespace Brickvale {
namespace {

using namespace Engine;

class MotionTest : public Testing::EngineTest {
protected:
    // Four steps make one second, which is the length of a pulse.
    MotionTest() { frameSeconds = 0.25f; }

    Input& input = app.AddDevice<Input>();
};

TEST_F(MotionTest, APulseTakesASecondAlongTheHeldArrowsAndStopsAtItsEnd) {
    Node& mover = root.AddChild("Mover");
    mover.SetLocalPosition({1, 2, 3});
    const MovePulse& pulse = mover.AddComponent<MovePulse>();
    Step(2);
    EXPECT_EQ(mover.Position(), Vector3(1, 2, 3));

    input.SendKey(Key::Right, true);
    input.SendKey(Key::Up, true);
    Step();
    // A pulse covers 16 units along each held axis, so the first quarter moves x from 1 to 5 and z
    // from 3 to 7.
    EXPECT_EQ(mover.Position(), Vector3(5, 2, 7)) << "a quarter of the way after the first quarter second";
    // Letting go in flight does not bend the pulse: its end was fixed at the start, and z still
    // reaches 3 + 16 = 19.
    input.SendKey(Key::Up, false);
    Step(3);
    EXPECT_EQ(mover.Position(), Vector3(17, 2, 19));
    EXPECT_FALSE(pulse.pulseStarted);
    Step();
    EXPECT_TRUE(pulse.pulseStarted) << "a held key starts the next pulse";
    input.SendKey(Key::Right, false);
    // Eight frames are twice what a pulse needs. The one begun with Right alone still runs to its
    // end, from x 17 to 33, and no other follows.
    Step(8);
    EXPECT_EQ(mover.Position(), Vector3(33, 2, 19));
}

TEST_F(MotionTest, OppositeArrowsCancel) {
    Node& mover = root.AddChild("Mover");
    const MovePulse& pulse = mover.AddComponent<MovePulse>();
    input.SendKey(Key::Up, true);
    input.SendKey(Key::Down, true);
    Step(2);
    EXPECT_TRUE(pulse.pulseStarted);
    // The pulse does start, but the two directions add up to nothing, so it ends where it began.
    EXPECT_EQ(pulse.end, pulse.start);
}

TEST_F(MotionTest, TheMassSpawnerFillsAGridOfWholeHalvesAroundItsNode) {
    struct Case {
        int32_t xDim;
        int32_t yDim;
        size_t copies;
        Vector3 first;
        Vector3 last;
    };
    // Each dimension is halved to a whole number and the grid runs from minus that half up to one
    // below it. 101 gives 50, so 100 by 100 copies from -50 to 49, times the spacing of 2: -100 to
    // 98. A dimension of 1 halves to 0 and leaves the grid empty.
    const Case cases[] = {
        {101, 101, 10000, {-100, 0, -100}, {98, 0, 98}},
        {4, 1, 0, {}, {}},
        {3, 2, 4, {-2, 0, -2}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The settings are made while the node is being set up, so they are in place before its
        // first frame, in which the copies are spawned.
        Node& spawner = root.AddChild("Spawner", [&c](Node& node) {
            auto& test = node.AddComponent<ParticleMassTest>();
            test.XDim = c.xDim;
            test.YDim = c.yDim;
            test.spacing = 2;
            test.prefab = {"Spark", [](Node&) {}};
        });
        Step();
        const Node* grid = spawner.Find("Spark_root");
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->ChildCount(), c.copies) << c.xDim << " x " << c.yDim;
        if (c.copies > 0) {
            EXPECT_EQ(grid->Child(0).LocalPosition(), c.first);
            EXPECT_EQ(grid->Child(c.copies - 1).LocalPosition(), c.last);
        }
        spawner.DestroyNow();
    }
}

TEST_F(MotionTest, TheProbeLogsMenuActionsAndNoHeadsetWithoutOne) {
    root.AddChild("Probe").AddComponent<TestScript>();
    Step();
    input.SendKey(Key::Escape, true);
    Step();
    EXPECT_EQ(log.Count("Toggle"), 1u);
    EXPECT_FALSE(log.Contains("XR["));
}

TEST_F(MotionTest, AConstantMoverGoesAtItsSpeed) {
    Node& mover = root.AddChild("Mover");
    mover.AddComponent<MoveConstant>().speed = {4, 0, -8};
    // Four quarter seconds make one second, so the position equals the speed.
    Step(4);
    EXPECT_EQ(mover.Position(), Vector3(4, 0, -8));
}

} // namespace
} // namespace Brickvale
