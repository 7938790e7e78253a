/*
 * Places blocks through the player's path and compares the stored values, since a block's
 * direction, links and halves are all packed into its variant. Place returns what the cell holds
 * afterwards, so 0 in an empty cell means that the placement was refused. Most tests work at
 * kAloft, where only the neighbours they set themselves can serve as support, and use ClearAround
 * between cases so that one does not shape the next. Some watch SetBlockEvent to see the writes
 * themselves, and Receive replays what a peer would be sent.
 */
#include "blocks/BuildingTest.h"
#include "support/MathMatchers.h"

#include <gmock/gmock.h>

using namespace Brickvale;
using namespace Engine;
using namespace Testing::Blocks;
using BlockValue::Make;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr Vector3 kUp = Vector3::Up();
constexpr Vector3 kDown = Vector3::Down();
constexpr Vector3 kLeft = Vector3::Left();
constexpr Vector3 kRight = Vector3::Right();
constexpr Vector3 kAhead = Vector3::Forward();
constexpr Vector3 kBehind = Vector3::Back();

class PlacementTest : public Testing::BuildingTest {
protected:
    /// High enough for all six neighbours to be air.
    static constexpr Vector3 kAloft = kSpot + kUp * 4;

    // Empties the cell and the 26 around it, corners included.
    void ClearAround(Vector3 cell) {
        Fill(FloorToInt(cell) - Vector3Int(1, 1, 1), FloorToInt(cell) + Vector3Int(1, 1, 1), 0);
    }

    /// Of the part of a block's shape that reaches the top of its cell.
    Bounds TopOf(uint32_t cell) const {
        // Starts inside out, so that the first vertex sets both ends. A shape with no vertex at
        // exactly y = 1 leaves it that way.
        Bounds top{Vector3::One(), Vector3::Zero()};
        for (const TriangleData& slot : materials.TypeOf(cell).mTriangleData) {
            for (const Vector3& vertex : slot.vertices) {
                if (vertex.y == 1) {
                    top.Include(vertex);
                }
            }
        }
        return top;
    }
};

// Fence, ivy and wire use a bit for each side, so that sides can be added up, while doors, stairs
// and torches count through their directions and logs go in steps of 256. Ivy under a ceiling adds
// 16 to the bit of the side looked at: 18 is 16 + 2 for right. Stairs add 4 when upside down,
// which on a wall depends on whether the look rises or falls.
TEST_F(PlacementTest, EachClassStoresItsOwnDirectionCode) {
    const struct {
        uint32_t id;
        Side side;
        Vector3 look;
        uint32_t variant;
    } cases[] = {{kDoor, Side::Bottom, kBehind, 0},
                 {kDoor, Side::Bottom, kLeft, 1},
                 {kDoor, Side::Bottom, kRight, 2},
                 {kDoor, Side::Bottom, kAhead, 3},
                 {kStairs, Side::Bottom, kAhead, 0},
                 {kStairs, Side::Bottom, kRight, 1},
                 {kStairs, Side::Bottom, kLeft, 2},
                 {kStairs, Side::Bottom, kBehind, 3},
                 {kStairs, Side::Top, kRight, 5},
                 {kStairs, Side::Back, {0, 0.3f, 1}, 4},
                 {kStairs, Side::Back, {0, -0.3f, 1}, 0},
                 {kLog, Side::Bottom, kAhead, 0},
                 {kLog, Side::Back, kAhead, 256},
                 {kLog, Side::Right, kAhead, 512},
                 {kLog, Side::Left, kAhead, 768},
                 {kLog, Side::Front, kAhead, 1024},
                 {kLog, Side::Top, kAhead, 1280},
                 {kPumpkinLantern, Side::Top, kLeft, 768},
                 {kPumpkinLantern, Side::Bottom, kDown, 0},
                 {kTorch, Side::Bottom, kAhead, 0},
                 {kTorch, Side::Left, kAhead, 1},
                 {kTorch, Side::Right, kAhead, 2},
                 {kTorch, Side::Front, kAhead, 3},
                 {kTorch, Side::Back, kAhead, 4},
                 {kFence, Side::Back, kAhead, 1},
                 {kFence, Side::Left, kAhead, 2},
                 {kFence, Side::Front, kAhead, 4},
                 {kFence, Side::Right, kAhead, 8},
                 {kIvy, Side::Bottom, kAhead, 0},
                 {kIvy, Side::Back, kAhead, 1},
                 {kIvy, Side::Right, kAhead, 2},
                 {kIvy, Side::Left, kAhead, 4},
                 {kIvy, Side::Front, kAhead, 8},
                 {kIvy, Side::Top, kRight, 18},
                 {kIvy, Side::Top, kBehind, 24},
                 {kWire, Side::Bottom, kAhead, 1},
                 {kWire, Side::Top, kAhead, 2},
                 {kWire, Side::Front, kAhead, 4},
                 {kWire, Side::Right, kAhead, 32}};

    for (const auto& [id, side, look, variant] : cases) {
        ClearAround(kAloft);
        // The support comes after the clearing, which would take it away again, and before the
        // placement, which would be refused without it.
        terrain.SetBlock(kAloft + BlockBase::AttachOffset(side), kStone);
        EXPECT_EQ(Place(id, kAloft, side, look), Make(id, variant)) << id << " expected variant " << variant;
    }
}

TEST_F(PlacementTest, NoPlacementFromAnySideFallsBackToTheUnknownBlock) {
    Subscriber watcher;
    std::vector<uint32_t> unknown;
    // Sees the writes to neighbours as well, so a link or a second half that gets a value without
    // a type is caught too.
    terrain.SetBlockEvent.Subscribe(watcher, [&](Vector3, uint32_t cell) {
        if (!materials.blockTypes.Find(cell)) {
            unknown.push_back(cell);
        }
    });

    for (const uint32_t value : materials.selectableIDs) {
        // These store no block of their own; the sheep, for one, would leave the count at 0 and
        // fail the check below.
        if (materials.TypeOf(value).IsTool() || value == kSheep) {
            continue;
        }
        int placed = 0;
        for (int side = 0; side < 6; ++side) {
            for (const Vector3& look : {kAhead, kRight, kLeft + kUp / 2, kBehind}) {
                // Whatever the last rounds left next door stays, so that corners, links, pairs and stacks come up too.
                const Vector3 cell = kAloft + BlockBase::AttachOffset(static_cast<Side>(placed % 7));
                terrain.SetBlock(cell, 0);
                terrain.SetBlock(cell + BlockBase::AttachOffset(static_cast<Side>(side)), kStone);
                placed += Place(value, cell, static_cast<Side>(side), look) != 0 ? 1 : 0;
            }
        }
        // Without this, a block that is refused everywhere would pass, as it never writes a wrong
        // value.
        EXPECT_GT(placed, 0) << value;
    }
    EXPECT_THAT(unknown, IsEmpty());
    EXPECT_THAT(log.Problems(), IsEmpty());
}

/// A circuit block or torch that is modelled on the wrong side would float, and could not be aimed at.
TEST_F(PlacementTest, WhatIsAttachedSitsOnItsSupport) {
    for (const uint32_t value : {kTorch, kIvy, kWire, kSwitch, kBulb, kSensor}) {
        for (int side = value == kIvy ? 1 : 0; side < 6; ++side) {
            const Vector3 step = BlockBase::AttachOffset(static_cast<Side>(side));
            ClearAround(kAloft);
            terrain.SetBlock(kAloft + step, kStone);
            const uint32_t cell = Place(value, kAloft, static_cast<Side>(side));
            // A torch does not hang from a ceiling, so there is no shape to measure.
            if (value == kTorch && step == kUp) {
                EXPECT_EQ(cell, 0U);
                continue;
            }
            const std::vector<Vector3>& vertices = materials.TypeOf(cell).mTriangleData[FaceSlot::kCenter].vertices;
            // Measured from the cell's middle towards the support, whose face is at 0.5, so a
            // vertex has to come within 0.05 of it. On the floor a vertex at height 0.03 gives
            // 0.47 and passes, one at 0.1 gives 0.4 and does not.
            const auto touches = [&](Vector3 vertex) { return Dot(vertex - Vector3::One() / 2, step) > 0.45f; };
            EXPECT_TRUE(std::ranges::any_of(vertices, touches)) << value << " on side " << side;
        }
    }
}

// A refusal must not write at all: even a write of the old value would raise the event.
TEST_F(PlacementTest, WhatHasNoSupportIsRefusedWithoutAnEvent) {
    Subscriber watcher;
    int events = 0;
    terrain.SetBlockEvent.Subscribe(watcher, [&](Vector3, uint32_t) { ++events; });
    for (const uint32_t value : {kFlower, kDoor, kTorch, kWire, kSwitch}) {
        EXPECT_EQ(Place(value, kAloft), 0U) << value;
    }
    // InBlock names no neighbour to hold on to, and height 512 is above the world.
    EXPECT_EQ(Place(kWire, kSpot, Side::InBlock), 0U);
    EXPECT_EQ(Place(kStone, {8, 512, 8}), 0U);
    EXPECT_EQ(events, 0);
    // The type reports a refusal with a value of its own, because 0 would mean air.
    EXPECT_EQ(materials.TypeOf(kFlower).GetMaterialVariant(terrain.GetChunkByPos(kAloft), kAloft, {}, {}, {}),
              BlockValue::kNoPlacement);
}

TEST_F(PlacementTest, DiggingASupportDropsWhatHungOnIt) {
    terrain.SetBlock(kAloft, kStone);
    const std::vector<std::pair<uint32_t, Side>> hangers{{kDoor, Side::Bottom}, {kTorch, Side::Left},
                                                         {kIvy, Side::Right},   {kWire, Side::Front},
                                                         {kSwitch, Side::Back}, {kBulb, Side::Top}};
    for (const auto& [value, side] : hangers) {
        // One step back from the side that it holds, so the six blocks surround the same stone:
        // the door stands on top of it and the bulb hangs below.
        ASSERT_NE(Place(value, kAloft - BlockBase::AttachOffset(side), side), 0U) << value;
    }

    Remove(kAloft);
    for (const auto& [value, side] : hangers) {
        EXPECT_EQ(terrain.GetBlock(kAloft - BlockBase::AttachOffset(side)), 0U) << value;
    }
    // The door's upper half does not touch the stone; it has to go because the lower half does.
    EXPECT_EQ(terrain.GetBlock(kAloft + kUp * 2), 0U);
    EXPECT_EQ(graph.NodeCount(), 0U);
}

// The upper half adds 16 to the variant and an open door adds 4, so a door of direction 2 reads 2
// and 18 when closed, 6 and 22 when open. Using either half has to change both.
TEST_F(PlacementTest, ADoorSwingsAsAWholeAndKeepsItsPaint) {
    const auto halves = [&] { return std::vector{VariantAt(kSpot), VariantAt(kSpot + kUp)}; };
    Place(kDoor, kSpot, Side::Bottom, kRight);
    EXPECT_THAT(halves(), ElementsAre(2, 18));

    // Two different inks, so that copying one half's cell over the other would show.
    Paint(kSpot, 4);
    Paint(kSpot + kUp, 9);
    Use(kSpot);
    EXPECT_THAT(halves(), ElementsAre(6, 22));
    Use(kSpot + kUp);
    EXPECT_THAT(halves(), ElementsAre(2, 18));
    EXPECT_EQ(InkAt(kSpot), 4U);
    EXPECT_EQ(InkAt(kSpot + kUp), 9U);

    // Removed from the top this time, where the lower half still has its support.
    Remove(kSpot + kUp);
    EXPECT_EQ(terrain.GetBlock(kSpot), 0U);
}

// The second door finds the first on its right and adds 32 for the mirrored hinge; its upper half
// reads 48, which is 32 + 16.
TEST_F(PlacementTest, TwoDoorsMakeAPairThatOpensFromTheMiddle) {
    Place(kDoor, kSpot + kRight, Side::Bottom, kBehind);
    EXPECT_EQ(Place(kDoor, kSpot, Side::Bottom, kBehind), Make(kDoor, 32));
    EXPECT_EQ(VariantAt(kSpot + kUp), 48U);
    // The builder looks along negative z and so stands on the side where z is high.
    EXPECT_GT(TopOf(terrain.GetBlock(kSpot)).min.z, 0.8f) << "closed, it stands on the builder's side";

    Use(kSpot);
    Use(kSpot + kRight);
    // Open, the left door lies against its left edge and the right one against its right edge,
    // which leaves the middle free.
    EXPECT_LT(TopOf(terrain.GetBlock(kSpot)).max.x, 0.2f);
    EXPECT_GT(TopOf(terrain.GetBlock(kSpot + kRight)).min.x, 0.8f);
}

TEST_F(PlacementTest, APeerAcceptsADoorInTheOrderInWhichItIsSent) {
    // The upper half arrives first, with nothing below it yet. It has to be kept until the lower
    // half follows, and the lower half must not replace it with another.
    Receive(kSpot + kUp, Make(kDoor, 18));
    Receive(kSpot, Make(kDoor, 2));
    EXPECT_EQ(terrain.GetBlock(kSpot), Make(kDoor, 2));
    EXPECT_EQ(terrain.GetBlock(kSpot + kUp), Make(kDoor, 18));
}

// Variants 0 to 3 are straight flights, and 8 to 11 and 16 to 19 are the two kinds of corner.
// Which one appears depends on where the neighbour stands and on how the two looks meet; in the
// last two cases both look the same way and the flight stays straight.
TEST_F(PlacementTest, StairsFormCornersThatRiseTowardsBothFlights) {
    const struct {
        Vector3 neighbour;
        Vector3 theirLook;
        Vector3 look;
        uint32_t variant;
    } cases[] = {{kBehind, kRight, kAhead, 16}, {kBehind, kRight, kBehind, 9}, {kBehind, kLeft, kAhead, 18},
                 {kBehind, kLeft, kBehind, 11}, {kAhead, kRight, kAhead, 8},   {kAhead, kRight, kBehind, 17},
                 {kAhead, kLeft, kAhead, 10},   {kAhead, kLeft, kBehind, 19},  {kLeft, kAhead, kRight, 16},
                 {kLeft, kAhead, kLeft, 10},    {kLeft, kBehind, kRight, 17},  {kLeft, kBehind, kLeft, 11},
                 {kRight, kAhead, kRight, 8},   {kRight, kAhead, kLeft, 18},   {kRight, kBehind, kRight, 9},
                 {kRight, kBehind, kLeft, 19},  {kRight, kAhead, kAhead, 0},   {kAhead, kAhead, kAhead, 0}};

    for (const auto& [neighbour, theirLook, look, variant] : cases) {
        ClearAround(kAloft);
        // The neighbour has to be there first, as it is the later stair that turns into the
        // corner.
        Place(kStairs, kAloft + neighbour, Side::Bottom, theirLook);
        const uint32_t cell = Place(kStairs, kAloft, Side::Bottom, look);
        EXPECT_EQ(cell, Make(kStairs, variant));
        if (variant < 16) {
            // The top of a corner lies towards both looks. For variant 9, looking back beside a
            // flight that looks right, the centre is (0.5 + 0.25, 1, 0.5 - 0.25), which is (0.75,
            // 1, 0.25).
            const Vector3 uphill = variant == 0 ? look : look + theirLook;
            EXPECT_EQ(TopOf(cell).Center(), Vector3(0.5f, 1, 0.5f) + uphill / 4) << variant;
        }
        // Upside down the same corner forms, 4 higher: 16 becomes 20. The stair placed before is
        // simply replaced.
        EXPECT_EQ(Place(kStairs, kAloft, Side::Top, look), Make(kStairs, variant + 4));
    }
}

// Wedges are 24 to 27: the wall behind instead of ahead adds 1, the wall on the left instead of
// the right adds 2. Stairs in the same place stay a straight flight, and so does the slope once
// there is a block below it.
TEST_F(PlacementTest, ASlopeBecomesAWedgeOnlyInMidAirBetweenTwoWalls) {
    for (const auto& [alongZ, alongX, variant] :
         {std::tuple{kAhead, kRight, 24U}, {kBehind, kRight, 25U}, {kAhead, kLeft, 26U}, {kBehind, kLeft, 27U}}) {
        ClearAround(kAloft);
        terrain.SetBlock(kAloft + alongZ, kStone);
        terrain.SetBlock(kAloft + alongX, kStone);
        EXPECT_EQ(Place(kSlope, kAloft, Side::Bottom, alongX), Make(kSlope, variant));
        EXPECT_LT(BlockValue::VariantOf(Place(kStairs, kAloft, Side::Bottom, alongX)), 4U);
        terrain.SetBlock(kAloft + kDown, kStone);
        EXPECT_LT(BlockValue::VariantOf(Place(kSlope, kAloft, Side::Bottom, alongX)), 4U);
    }
}

// The plain value, variant 0, is the piece with the capital and 1 is the shaft. Placing or
// removing a pillar therefore has to rewrite the one below.
TEST_F(PlacementTest, OnlyTheTopOfAPillarHasACapital) {
    Place(kPillar, kSpot);
    EXPECT_EQ(Place(kPillar, kSpot + kUp), kPillar);
    EXPECT_EQ(VariantAt(kSpot), 1U);
    Remove(kSpot + kUp);
    EXPECT_EQ(terrain.GetBlock(kSpot), kPillar);
}

// The new fence links to the stone ahead (1) and the fence on its left (2), which makes 3. That
// neighbour gains the bit for its right side, 8, and loses it again on removal. The full cell is
// compared, so its ink 6 has to survive both rewrites.
TEST_F(PlacementTest, FencesLinkAndUnlinkWithoutLosingTheirPaint) {
    Place(kFence, kSpot + kLeft);
    Paint(kSpot + kLeft, 6);
    terrain.SetBlock(kSpot + kAhead, kStone);

    EXPECT_EQ(Place(kFence, kSpot), Make(kFence, 3));
    EXPECT_EQ(terrain.GetBlockFull(kSpot + kLeft), BlockValue::WithInk(Make(kFence, 8), 6));
    Remove(kSpot);
    EXPECT_EQ(terrain.GetBlockFull(kSpot + kLeft), BlockValue::WithInk(kFence, 6));
}

// 1033 is 9 + 1 * 1024, the surface, which ends below the top of its cell. Water placed above
// turns the lower cell back into plain water that fills it, so a point at height 0.95 is inside
// only there.
TEST_F(PlacementTest, OnlyTheTopOfWaterIsASurface) {
    EXPECT_EQ(Place(kWater, kSpot), 1033U);
    EXPECT_EQ(Place(kWater, kSpot + kUp), 1033U);
    EXPECT_EQ(terrain.GetBlock(kSpot), kWater);
    EXPECT_FALSE(materials.TypeOf(1033).IsPointInside({0.5f, 0.95f, 0.5f}));
    EXPECT_TRUE(materials.TypeOf(kWater).IsPointInside({0.5f, 0.95f, 0.5f}));
}

TEST_F(PlacementTest, PaintChangesOnlyTheInk) {
    Place(kSoil, kSpot);
    // The ink sits in the top byte, 5 here, and leaves the 3 below it alone.
    EXPECT_EQ(Paint(kSpot, 5), 0x05000003U);

    // Painting must not go by the cell's type, or a value that has none would be lost.
    constexpr uint32_t kWithoutType = 777;
    terrain.SetBlock(kSpot, kWithoutType);
    EXPECT_EQ(Paint(kSpot, 5), BlockValue::WithInk(kWithoutType, 5));
}

TEST_F(PlacementTest, ThePickAxeRemovesByTheBlocksOwnRules) {
    Place(kDoor, kSpot);
    // Aimed at the upper half; a plain clearing of that one cell would leave the lower half
    // standing.
    EXPECT_EQ(Place(kPickAxe, kSpot + kUp), 0U);
    EXPECT_EQ(terrain.GetBlock(kSpot), 0U);

    // Here the cell's own type is the tool itself, and using the tool on it still has to end with
    // an empty cell.
    terrain.SetBlock(kSpot, kPickAxe);
    EXPECT_EQ(Place(kPickAxe, kSpot), 0U);
}

TEST_F(PlacementTest, AnAnimalAppearsAtTheHitAndLeavesTheCellAlone) {
    const Vector3 cell(-3, kFloor, 20);
    // The result is 0 because the cell stays air; the animal is a node under the chunk's
    // additional objects instead.
    EXPECT_EQ(Place(kSheep, cell), 0U);
    const Node* sheep = terrain.GetChunkByPos(cell)->additionalObjectsRoot->Find("Sheep");
    ASSERT_TRUE(sheep);
    // Aiming at the bottom side puts the hit in the middle of the cell's floor, which is where the
    // offset of (0.5, 0, 0.5) comes from.
    EXPECT_EQ(sheep->Position(), cell + Vector3(0.5f, 0, 0.5f));
}

} // namespace
