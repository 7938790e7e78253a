/*
 * Checks path searches over small terrains laid by hand: which cells a path takes, what it costs,
 * and what ends it with or without a result. A test lays flat ground, puts single cells or walls
 * on it, makes a search between two points and calls Run with a budget of expansions until it
 * reports the end. Only then are PathResult and PathCosts read, and PathResult is empty when no
 * way was found.
 */
#include "legacy/ai/AStarSearch.h"
#include "legacy/ai/LegacyWorld.h"
#include "support/MathMatchers.h"

#include <algorithm>

namespace {

using namespace ZorozOrodur::AI;
using namespace Engine;
using Testing::IsNear;

class AStarSearchTest : public Testing::LegacyWorldTest {
protected:
    // Gives a point in the middle of the cell in x and z and 0.2 above its floor, so that rounding
    // down finds the cell again. Cell(1, 1) is (1.5, 5.2, 1.5), in the first free layer above the
    // ground.
    static Vector3 Cell(int x, int z, int y = kGround + 1) {
        return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.2f, static_cast<float>(z) + 0.5f};
    }

    AStarSearch Walk(Vector3 from, Vector3 to) { return {terrain, from, to, 1, SearchConnection::Instance()}; }

    static bool Visits(const AStarSearch& search, int x, int y, int z) {
        return std::ranges::any_of(*search.PathResult(), [&](const PathNodePtr& node) {
            return node->x == x && node->y == y && node->z == z;
        });
    }
};

TEST_F(AStarSearchTest, OnFlatGroundThePathTakesStraightAndDiagonalSteps) {
    FlatChunk(0, 0);
    struct Case {
        Vector3Int to;
        size_t nodes;
        float cost;
    };
    // A straight step costs 1 and a diagonal one 1.4. The offset (2, 5) takes two diagonal and
    // three straight steps: 2 * 1.4 + 3 = 5.8, over six nodes with the start counted.
    for (const Case c : {Case{{3, 0, 0}, 4, 3}, Case{{3, 0, 3}, 4, 4.2f}, Case{{2, 0, 5}, 6, 5.8f}}) {
        AStarSearch search = Walk(Cell(1, 1), Cell(1 + c.to.x, 1 + c.to.z));
        EXPECT_TRUE(search.Run(3000));
        ASSERT_TRUE(search.PathResult()) << c.to.x << " " << c.to.z;
        EXPECT_EQ(search.PathResult()->size(), c.nodes);
        EXPECT_NEAR(search.PathCosts(), c.cost, 1e-5f);
        EXPECT_EQ(search.PathResult()->front(), search.StartNode);
    }
}

TEST_F(AStarSearchTest, PathPointsStandAtTheNavigationOffsetOfTheirCells) {
    FlatChunk(0, 0);
    AStarSearch search = Walk(Cell(1, 1), Cell(3, 1));
    ASSERT_TRUE(search.Run(100));
    const Vector3 offset = materials.TypeOf(0).navigationOffset;
    EXPECT_THAT(search.PathResult()->front()->mPosition, IsNear(Vector3(1, kGround + 1, 1) + offset));
    EXPECT_THAT(search.PathResult()->back()->mPosition, IsNear(Vector3(3, kGround + 1, 1) + offset));
    EXPECT_EQ(search.PathResult()->back()->x, 3) << "cells are not moved";
}

TEST_F(AStarSearchTest, DiagonalStepsDoNotCutCorners) {
    FlatChunk(0, 0);
    // The wall fills one of the two cells beside the diagonal from (1, 1) to (2, 2). The diagonal
    // step would cost 1.4; the way round by (1, 2) takes two straight steps, so three nodes and a
    // cost of 2.
    Wall(2, 1);
    AStarSearch search = Walk(Cell(1, 1), Cell(2, 2));
    ASSERT_TRUE(search.Run(3000));
    EXPECT_EQ(search.PathResult()->size(), 3u);
    EXPECT_NEAR(search.PathCosts(), 2, 1e-5f);
    EXPECT_TRUE(Visits(search, 1, kGround + 1, 2));
}

TEST_F(AStarSearchTest, ClimbingAndDescendingNeedHeadroom) {
    struct Case {
        const char* name;
        Vector3Int ceiling; ///< None at y 0.
        bool found;
    };
    // A corridor one wide along x, with a step up onto x = 3 and down again at x = 5.
    const Case cases[] = {
        {"open", {0, 0, 0}, true},
        {"two above the foot of the climb", {2, kGround + 3, 1}, false},
        {"two above the foot of the descent", {5, kGround + 3, 1}, false},
        {"two above a flat cell", {6, kGround + 3, 1}, true},
    };
    for (const Case& c : cases) {
        Node& chunkNode = FlatChunk(0, 0).GetNode();
        for (int x = 0; x < 16; ++x) {
            Wall(x, 0);
            Wall(x, 2);
        }
        // Walking height is 5 on the ground and 6 on the step, and the ceilings are at 7. On the
        // flat it is enough that 5 and 6 are free; for a climb or descent the lower cell needs 7
        // free as well.
        Set(3, kGround + 1, 1, kSoil);
        Set(4, kGround + 1, 1, kSoil);
        if (c.ceiling.y != 0) {
            Set(c.ceiling.x, c.ceiling.y, c.ceiling.z, kSoil);
        }
        AStarSearch search = Walk(Cell(1, 1), Cell(7, 1));
        EXPECT_TRUE(search.Run(3000));
        EXPECT_EQ(search.PathResult().has_value(), c.found) << c.name;
        if (c.found) {
            EXPECT_TRUE(Visits(search, 3, kGround + 2, 1)) << c.name;
        }
        // The map holds plain pointers, so it is emptied before the chunk goes. The next case then
        // enters a new chunk under the same key.
        terrain.mChunkHashMap.clear();
        chunkNode.DestroyNow();
    }
}

TEST_F(AStarSearchTest, ADearCellIsEnteredOnlyWhenThereIsNoOtherWay) {
    FlatChunk(0, 0);
    for (int x = 0; x < 16; ++x) {
        Wall(x, 0);
    }
    // The water must be passable, or avoiding it would only show that it blocks. With z = 0
    // walled, the detour runs through z = 2 until that row is walled too.
    ASSERT_FALSE(materials.TypeOf(kWater).IsCollider);
    Set(3, kGround + 1, 1, kWater);
    AStarSearch around = Walk(Cell(1, 1), Cell(5, 1));
    ASSERT_TRUE(around.Run(3000));
    EXPECT_FALSE(Visits(around, 3, kGround + 1, 1));

    for (int x = 0; x < 16; ++x) {
        Wall(x, 2);
    }
    AStarSearch through = Walk(Cell(1, 1), Cell(5, 1));
    ASSERT_TRUE(through.Run(3000));
    EXPECT_TRUE(Visits(through, 3, kGround + 1, 1));
    EXPECT_EQ(through.PathResult()->at(2)->mMaterial, kWater);
    EXPECT_NEAR(through.PathCosts(), 4, 1e-5f) << "the weight orders the queue, but is not a cost";
}

TEST_F(AStarSearchTest, SearchesEndWithoutAPathWhereNoWayLeads) {
    FlatChunk(0, 0);
    FlatChunk(1, 0, Brickvale::Chunk::ChunkState::UnInitialized);
    struct Case {
        const char* name;
        Vector3 from;
        Vector3 to;
        bool airMode;
    };
    const Case cases[] = {
        {"start in the air", Cell(1, 1, kGround + 3), Cell(3, 1), false},
        {"start inside the ground", Cell(1, 1, kGround), Cell(3, 1), true},
        {"end in a chunk without its cells", Cell(14, 1), Cell(18, 1), false},
        {"end in no chunk", Cell(14, 1), Cell(14, -3), false},
    };
    for (const Case& c : cases) {
        AStarSearch search(terrain, c.from, c.to, 1, SearchConnection::Instance(),
                           std::make_shared<PositionFoundTest>(), c.airMode);
        // True means that the search has ended, not that it found a path.
        EXPECT_TRUE(search.Run(100000)) << c.name;
        EXPECT_TRUE(search.IsFinished()) << c.name;
        EXPECT_FALSE(search.PathResult()) << c.name;
        EXPECT_EQ(search.PathCosts(), 0) << c.name;
    }
}

TEST_F(AStarSearchTest, RunsInSlicesOfExpansions) {
    FlatChunk(0, 0);
    AStarSearch search = Walk(Cell(1, 1), Cell(14, 14));
    EXPECT_FALSE(search.Run(0));
    EXPECT_FALSE(search.IsFinished());
    // The call that returns true is not counted in the loop, so the count starts at 1. From (1, 1)
    // to (14, 14) there are 13 diagonal steps and hence 14 nodes, start and end included.
    int slices = 1;
    while (!search.Run(1)) {
        ++slices;
    }
    EXPECT_TRUE(search.PathResult());
    EXPECT_EQ(slices, 14) << "one expansion for each node of the straight diagonal";
}

TEST_F(AStarSearchTest, OtherFinishTestsEndAtTheFirstNodeThatPasses) {
    FlatChunk(0, 0);
    Set(6, kGround + 1, 1, kWater);
    AStarSearch budget(terrain, Cell(1, 1), Cell(14, 1), 1, SearchConnection::Instance(),
                       std::make_shared<PathCostReachTest>(2.5f), false);
    ASSERT_TRUE(budget.Run(3000));
    EXPECT_GT(budget.PathCosts(), 2.5f);
    EXPECT_LE(budget.PathCosts(), 3.5f);

    AStarSearch water(terrain, Cell(1, 1), Cell(14, 14), 1, SearchConnection::Instance(),
                      std::make_shared<MaterialFoundTest>(std::vector<uint32_t>{kWater}), false);
    EXPECT_TRUE(water.Run(100000));
    ASSERT_TRUE(water.PathResult());
    EXPECT_EQ(water.PathResult()->back()->x, 6);
}

TEST_F(AStarSearchTest, FlyingRisesAndFallsStraight) {
    FlatChunk(0, 0);
    AStarSearch up(terrain, Cell(1, 1), Cell(1, 1, kGround + 4), 1, SearchConnection::Instance(),
                   std::make_shared<PositionFoundTest>(), true);
    ASSERT_TRUE(up.Run(3000));
    // Heights 5 to 8 make three steps and four nodes, at a cost of 0.5 for a vertical step.
    EXPECT_EQ(up.PathResult()->size(), 4u);
    EXPECT_NEAR(up.PathCosts(), 1.5f, 1e-5f);

    AStarSearch walking = Walk(Cell(1, 1), Cell(1, 1, kGround + 4));
    EXPECT_TRUE(walking.Run(3000));
    EXPECT_FALSE(walking.PathResult()) << "the end hangs in the air";
}

TEST_F(AStarSearchTest, StandingInAPartialBlockIsWalking) {
    FlatChunk(0, 0);
    Set(2, kGround + 1, 1, kSlab);
    EXPECT_TRUE(AStarSearch::IsWalkableIndex(terrain, Cell(2, 1)));
    ASSERT_FALSE(materials.TypeOf(kSlab).Solid || materials.TypeOf(kSlab).IsBlocking);
    EXPECT_TRUE(AStarSearch::IsWalkableIndex(terrain, Cell(2, 1, kGround + 2))) << "nor on it";
    // The two checks are not opposites: the slab's cell is walkable and blocked at once, and the
    // cell at x = 40, where there is no chunk, is neither.
    EXPECT_TRUE(AStarSearch::IsBlockedIndex(terrain, 2, kGround + 1, 1));
    EXPECT_FALSE(AStarSearch::IsWalkableIndex(terrain, 40, kGround + 1, 1));
    EXPECT_FALSE(AStarSearch::IsBlockedIndex(terrain, 40, kGround + 1, 1));
}

} // namespace
