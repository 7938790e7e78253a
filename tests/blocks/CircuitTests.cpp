/*
 * Builds small circuits from a player's edits and checks what the graph makes of them. Blocks are
 * set with Place or Lay and a switch is thrown with Use, but lamps change only in a tick, which
 * Tick runs directly and StepUntil reaches through frames. The outcome is read from the cells'
 * variants, the node counts and the light. A stored value is the block's id plus 1024 times its
 * variant, with the ink above that.
 */
#include "blocks/BuildingTest.h"
#include "world/chunk/MBO.h"

#include <gmock/gmock.h>

using namespace Brickvale;
using namespace Engine;
using namespace Testing::Blocks;
using testing::IsEmpty;

namespace {

constexpr Vector3 kUp = Vector3::Up();
constexpr Vector3 kRight = Vector3::Right();

class CircuitTest : public Testing::BuildingTest {
protected:
    static Vector3 At(float x, float up = 0) { return {x, kFloor + up, 8}; }

    /// Lays the blocks along x on the floor.
    void Lay(float firstX, std::initializer_list<uint32_t> values) {
        for (const uint32_t value : values) {
            // A failed ASSERT leaves only this helper; the test that called it runs on.
            ASSERT_NE(Place(value, At(firstX++)), 0U);
        }
    }

    // Bit 64 of the variant is the power state, whatever the other bits hold.
    bool IsPowered(Vector3 cell) const { return (VariantAt(cell) & 64) != 0; }

    void TearDown() override { EXPECT_THAT(log.Problems(), IsEmpty()); }
};

// The wire keeps a bit for each side it lies on, and a node for each bit: 1920 is 896 + 1 * 1024,
// the bottom, and 18304 is 896 + 17 * 1024, the bottom and the left (1 + 16). Removing a side that
// it lacks changes nothing.
TEST_F(CircuitTest, WireGathersSidesAndGivesThemUpOneByOne) {
    terrain.SetBlock(kSpot - kRight, kStone);
    EXPECT_EQ(Place(kWire, kSpot), 1920U);
    EXPECT_EQ(Place(kWire, kSpot, Side::Left), 18304U);
    EXPECT_EQ(Remove(kSpot, Side::Top), 18304U);
    EXPECT_EQ(graph.NodeCount(), 2U);

    // Digging the floor takes only the side that lay on it, so 17 drops to 16.
    Remove(kSpot - kUp);
    EXPECT_EQ(VariantAt(kSpot), 16U);
    EXPECT_EQ(graph.NodeCount(), 1U);
    EXPECT_EQ(Remove(kSpot, Side::Left), 0U);
    EXPECT_EQ(graph.NodeCount(), 0U);
}

TEST_F(CircuitTest, ARealRayFindsTheSideOfAWireThatItHits) {
    terrain.SetBlock(kSpot - kRight, kStone);
    Place(kWire, kSpot);
    Place(kWire, kSpot, Side::Left);

    // Comes from the right, 0.7 above the cell's bottom, so it passes over the floor's wire and
    // meets the one on the left.
    const Ray ray(kSpot + Vector3(2, 0.7f, 0.3f), -kRight);
    RaycastHit hit;
    RaycastHit hitSub;
    ASSERT_TRUE(terrain.Raycast(ray, hit, hitSub, 10));
    terrain.GetBlockBase(kSpot).SetOrRemove(terrain, kSpot, ray, hit, hitSub, false);
    EXPECT_EQ(terrain.GetBlock(kSpot), 1920U);
}

TEST_F(CircuitTest, ASwitchLightsALampOverAnEdgeAndAChunkBorderAlsoAfterLoading) {
    // Along the floor, up a step's wall, over its edge, and on into the next chunk.
    Fill({15, kFlatGround + 1, 8}, {17, kFlatGround + 1, 8}, kStone);
    Lay(12, {kSwitch, kWire, kWire});
    Place(kWire, At(14), Side::Right);
    Place(kWire, At(15, 1));
    Place(kWire, At(16, 1));
    const Vector3 lamp = At(17, 1);
    Place(kBulb, lamp);
    Paint(lamp, 6);
    Paint(At(12), 2);
    Tick();
    EXPECT_FALSE(IsPowered(lamp));

    Use(At(12));
    Tick();
    EXPECT_TRUE(IsPowered(lamp));
    EXPECT_GT(LightAt(lamp + kUp, LightValue::kGreen), 8);
    // Switching rewrites both cells, which must not cost them their ink.
    EXPECT_EQ(InkAt(lamp), 6U);
    EXPECT_EQ(InkAt(At(12)), 2U);

    LoadTerrain(SaveTerrain());
    Tick();
    EXPECT_TRUE(IsPowered(lamp));
    // Turns the lamp off only if the loaded switch still knew that it was on.
    Use(At(12));
    Tick();
    EXPECT_FALSE(IsPowered(lamp));
    EXPECT_EQ(LightAt(lamp + kUp, LightValue::kGreen), 0);
}

TEST_F(CircuitTest, ASensorLightsALampAtNightAndUnderARoof) {
    Lay(4, {kSensor, kWire, kBulb});
    Tick();
    EXPECT_FALSE(IsPowered(At(6)));

    // Through the frames, so that the graph's own timer runs the tick.
    terrain.SkyColor = {0.1f, 0.1f, 0.2f};
    EXPECT_TRUE(StepUntil([&] { return IsPowered(At(6)); }));
    terrain.SkyColor = Color::White();
    Tick();
    EXPECT_FALSE(IsPowered(At(6)));

    // The sensor is 16 cells from each edge of this roof, so that daylight from the sides does not
    // reach it.
    Fill({-12, kFlatGround + 2, -8}, {20, kFlatGround + 2, 24}, kStone);
    Tick();
    EXPECT_TRUE(IsPowered(At(6)));
}

TEST_F(CircuitTest, AnOpenSwitchPartsItsTwoSides) {
    terrain.SkyColor = Color::Black();
    Lay(4, {kSensor, kBulb, kSwitch, kBulb});
    Tick();
    EXPECT_TRUE(IsPowered(At(5)));
    EXPECT_FALSE(IsPowered(At(7)));

    // Variant 64 is the closed switch; the signal then runs from the sensor through the first bulb
    // and the switch to the second.
    Receive(At(6), kSwitch + 64 * 1024);
    Tick();
    EXPECT_TRUE(IsPowered(At(7)));
}

TEST_F(CircuitTest, OppositeSidesOfACellAreNotLinked) {
    terrain.SetBlock(kSpot + kUp, kStone);
    Place(kWire, kSpot);
    Place(kWire, kSpot, Side::Top);
    EXPECT_THAT(graph.GetNode(kSpot, terrain.GetBlock(kSpot))->connectedNodes, IsEmpty());
}

TEST_F(CircuitTest, ACellStopsConductingHoweverItIsCleared) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"a peer's removal", [&] { Receive(At(5, 1), 0); }},
        {"a plain write", [&] { terrain.SetBlock(At(5, 1), 0); }},
        {"another block", [&] { Place(kGlass, At(5, 1)); }},
        {"a door's upper half", [&] {
             // With the support gone the door stands at floor level, and its upper half takes the
             // wire's cell.
             terrain.SetBlock(At(5), 0);
             Place(kDoor, At(5));
         }}};

    for (const auto& [name, clear] : ways) {
        Fill({4, kFlatGround + 1, 8}, {6, kFlatGround + 1, 8}, kStone);
        // Placing the switch anew turns it off; otherwise Use would open it in the second round.
        Place(kSwitch, At(4, 1));
        Place(kWire, At(5, 1));
        Place(kBulb, At(6, 1));
        Use(At(4, 1));
        Tick();
        ASSERT_TRUE(IsPowered(At(6, 1))) << name;

        clear();
        Tick();
        EXPECT_FALSE(IsPowered(At(6, 1))) << name;
        // The switch and the bulb are left.
        EXPECT_EQ(graph.NodeCount(), 2U) << name;
    }
}

TEST_F(CircuitTest, ARefusedPlacementOrAPaintedSupportLeavesTheWireWorking) {
    Lay(4, {kSwitch, kWire, kBulb});
    // No wall stands behind this cell, so the torch is refused, and the wire that holds the cell
    // must keep its node.
    Place(kTorch, At(5), Side::Back);
    Receive(At(5, -1), BlockValue::WithInk(2, 3));
    Use(At(4));
    Tick();
    EXPECT_EQ(terrain.GetBlock(At(5)), 1920U);
    EXPECT_TRUE(IsPowered(At(6)));
}

TEST_F(CircuitTest, ManyLampsAreServedInTurn) {
    Place(kSwitch, At(-1));
    for (float x = 0; x < 20; ++x) {
        Place(kBulb, At(x));
    }
    Subscriber watcher;
    int changed = 0;
    graph.ConsumerSignalized.Subscribe(watcher, [&](uint32_t, Vector3, int) { ++changed; });

    Use(At(-1));
    EXPECT_EQ(changed, 0) << "no tick runs while the terrain has work";
    Tick();
    // One tick signals 16 of the 20 lamps; the other 4 wait for the next.
    EXPECT_EQ(changed, 16);
    Tick();
    EXPECT_EQ(changed, 20);
}

TEST_F(CircuitTest, AChunkThatComesBackRegistersItsNodesOnce) {
    Lay(4, {kSwitch, kWire, kBulb});
    for (int trip = 0; trip < 2; ++trip) {
        MoveTo({500, kFloor, 8});
        ASSERT_FALSE(terrain.GetChunkByPos(At(4)));
        Tick();
        // Nodes outlive their unloaded chunk, so loading it again must not add them a second time.
        EXPECT_EQ(graph.NodeCount(), 3U);
        MoveTo(kSpot);
    }
    EXPECT_EQ(graph.ConsumerCount(), 1U);
    Use(At(4));
    Tick();
    EXPECT_TRUE(IsPowered(At(6)));
}

TEST_F(CircuitTest, WireIsDrawnAndLitTowardsItsNeighboursOnly) {
    const auto armReach = [&](Vector3 cell) {
        Chunk3D& chunk = *terrain.GetChunkByPos(cell);
        chunk.BlendInNeighbourChunks(false);
        const int index = Chunk3D::LocalIndex(Chunk3D::LocalCell(cell));
        MBO buffer;
        Color light;
        terrain.GetBlockBase(cell).DrawSpecial(chunk, buffer, index, {});
        terrain.GetBlockBase(cell).LightSpecial(chunk, buffer, index, 0, light);
        EXPECT_EQ(buffer.uvs2.size(), buffer.vertices.size());

        // Starts at the middle of the cell and only widens, so 0.5 on a side means that no arm
        // goes that way.
        std::pair reach(0.5f, 0.5f);
        for (const Vector3& vertex : buffer.vertices) {
            reach = {std::min(reach.first, vertex.x), std::max(reach.second, vertex.x)};
        }
        return reach;
    };

    Lay(15, {kWire});
    EXPECT_EQ(armReach(At(15)), std::pair(0.5f, 0.5f));
    Lay(16, {kSwitch});
    // The wire grows to its right face at 1 and the switch to its left face at 0, so they meet at
    // the border.
    EXPECT_EQ(armReach(At(15)), std::pair(0.5f, 1.0f));
    EXPECT_EQ(armReach(At(16)), std::pair(0.0f, 0.5f));
}

} // namespace
