/*
 * Checks how single cells are addressed, read, written and hit by rays. Index arithmetic is tested
 * without a world; the other tests begin on the flat world that the fixture's constructor starts.
 * They edit through the terrain and then look at the column heights, the queue of chunks to
 * relight or the two raycast hits, which a later cast overwrites.
 */
#include "engine/physics/RaycastHit.h"
#include "support/MathMatchers.h"
#include "support/world/WorldTest.h"
#include "world/terrain/TerrainPipeline.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using namespace Testing::Blocks;
using testing::ElementsAre;

namespace {

constexpr uint32_t kWaterSurface = 1033;

class BlockAccess : public WorldTest {
protected:
    BlockAccess() { StartWorld(); }

    Chunk3D* Cast(Vector3 from, Vector3 towards, float reach = 50, bool ignoreNonWalkable = false) {
        return terrain.Raycast(Ray(from, towards), hit, hitSub, reach, ignoreNonWalkable);
    }

    // Copies the queue in its order, so that ElementsAre checks which chunk comes first as well as
    // which are queued.
    std::vector<Chunk3D*> LightQueue() {
        const auto& queue = terrain.Pipeline().LightQueue();
        return {queue.begin(), queue.end()};
    }

    RaycastHit hit;
    RaycastHit hitSub;
};

TEST(ChunkIndex, NamesEveryChunkOfTheWorldAndNothingBeyond) {
    // An index is (x + 2^19) + (z + 2^19) * 2^20, which gives 2^39 + 2^19 for chunk (0, 0). One
    // chunk to the left is therefore 1 less, and one chunk back in z is 2^20 less.
    constexpr int64_t kOrigin = (int64_t{1} << 39) + (1 << 19);
    EXPECT_EQ(ChunkTerrain::GetIndexByChunkCoord(0, 0), kOrigin);
    EXPECT_EQ(ChunkTerrain::GetIndexByPosition({-0.5f, 10, 3}), kOrigin - 1);
    EXPECT_EQ(ChunkTerrain::GetIndexByPosition({16, 0, -0.01f}), kOrigin + 1 - (1 << 20));
    for (const Vector2Int chunk : {Vector2Int(-524288, 524287), Vector2Int(524287, -524288), Vector2Int(-3, 5)}) {
        EXPECT_EQ(ChunkTerrain::GetChunkCoordByIndex(ChunkTerrain::GetIndexByChunkCoord(chunk.x, chunk.y)), chunk);
    }
    // 1e7 / 16 is 625000, beyond the last chunk at 524287. Infinity and NaN must end up at
    // kNoChunk too instead of being cast to some index.
    for (const float x : {1e7f, -1e30f, kInfinity, std::nanf("")}) {
        EXPECT_EQ(ChunkTerrain::GetIndexByPosition({x, 0, 0}), ChunkTerrain::kNoChunk) << x;
    }
    // Negative coordinates round down: -17 lies in chunk -2, which begins at -32, so its local
    // coordinate is 15.
    EXPECT_EQ(Chunk3D::GetPosInChunkCoords({-0.5f, 3.2f, -17}), Vector3(15, 3, 15));
    EXPECT_EQ(Chunk3D::GetChunkPos({-0.5f, 3.2f, -17}), Vector3(-1, 0, -2));
}

TEST_F(BlockAccess, AnEditIsAnnouncedBeforeItIsWritten) {
    const Vector3 place(-3.5f, 20.2f, -0.1f);
    const uint32_t inked = BlockValue::WithInk(kStone, 5);
    std::vector<uint32_t> seen;
    // The listener reads the cell while the event runs, so it sees the old content, 0, next to the
    // new value.
    terrain.SetBlockEvent.Subscribe(root, [&](Vector3 position, uint32_t cell) {
        seen = {terrain.GetBlockFull(position), cell};
    });

    Chunk3D* chunk = terrain.SetBlock(place, inked);
    EXPECT_THAT(seen, ElementsAre(0, inked));
    ASSERT_EQ(chunk, terrain.GetChunkByPos({-16, 0, -16}));
    EXPECT_EQ(terrain.GetBlockFull(place), inked);
    EXPECT_EQ(terrain.GetBlock(place), kStone);
    EXPECT_EQ(chunk->GetBlock(place), kStone);
    EXPECT_EQ(terrain.GetBlockBase(place).mValue, kStone);

    // The place is outside the loaded area, so nothing is written and null comes back, yet the
    // event has still been raised.
    EXPECT_EQ(terrain.SetBlock({900, 5, 0}, kStone), nullptr);
    EXPECT_THAT(seen, ElementsAre(0, kStone));
    EXPECT_EQ(terrain.GetXZHeight({900, 5, 0}), ChunkTerrain::kUnknownHeight);

    terrain.SetEnabled(false);
    EXPECT_EQ(terrain.GetBlock(place), 0U);
}

TEST_F(BlockAccess, WritesAboveAndBelowTheWorldDoNotWrapRound) {
    // Valid rows are 0 to 511. If y were only masked, 512 and 1024 would land in row 0 and -1 in
    // row 511, which are the cells read below. -0.01 rounds down to -1.
    for (const float y : {512.0f, -1.0f, -0.01f, 1024.0f, std::nanf("")}) {
        EXPECT_EQ(terrain.SetBlock({1, y, 1}, kStone), nullptr) << y;
    }
    EXPECT_NE(terrain.GetBlock({1, 0, 1}), kStone);
    EXPECT_EQ(terrain.GetBlock({1, 511, 1}), 0U);
    EXPECT_FALSE(terrain.GetChunkByPos({})->IsDirty);
    EXPECT_EQ(terrain.GetChunkByPos({})->GetBlock({1, 513, 1}), 0U);
}

TEST_F(BlockAccess, TheHeightFollowsTheHighestBlock) {
    terrain.SetBlock({1, 30, 1}, kStone);
    terrain.SetBlock({1, 20, 1}, kStone);
    EXPECT_EQ(terrain.GetXZHeight({1, 0, 1}), 30);
    // Removing the top makes the height search downwards. The ground is removed as well, but the
    // stone at 20 stops the search first.
    terrain.SetBlock({1, 30, 1}, 0);
    terrain.SetBlock({1, kFlatGround, 1}, 0);
    EXPECT_EQ(terrain.GetXZHeight({1, 0, 1}), 20);
    Fill({1, 0, 1}, {1, 20, 1}, 0);
    EXPECT_EQ(terrain.GetXZHeight({1, 0, 1}), 0);
}

TEST_F(BlockAccess, InkOnAirLeavesTheHeightAlone) {
    const uint32_t inkedAir = BlockValue::WithInk(BlockValue::kAir, 9);
    terrain.SetBlock({1, 300, 1}, inkedAir);
    EXPECT_EQ(terrain.GetXZHeight({1, 0, 1}), kFlatGround);
    EXPECT_EQ(terrain.GetBlockFull({1, 300, 1}), inkedAir);

    terrain.SetBlock({1, 40, 1}, kStone);
    // The inked air at 30 lies on the way down from 40. Its raw value is not zero, so the search
    // has to look at the block without its ink.
    terrain.SetBlock({1, 30, 1}, inkedAir);
    terrain.SetBlock({1, 40, 1}, inkedAir);
    EXPECT_EQ(terrain.GetXZHeight({1, 0, 1}), kFlatGround) << "an inked cell of air stopped the height's fall";
}

TEST_F(BlockAccess, AnEditOnABorderQueuesItsChunkAndThenTheNeighbour) {
    Chunk3D* inner = terrain.SetBlock({7, 9, 8}, kStone);
    terrain.SetBlock({7, 10, 8}, kStone);
    // Two edits inside one chunk queue it only once.
    EXPECT_THAT(LightQueue(), ElementsAre(inner));
    EXPECT_EQ(inner->needsRelight, 10);

    terrain.FinishPipelineDirect();
    terrain.SetBlock({0, 9, 8}, kStone);
    // x = 0 touches the chunk to the left, while z = 8 is far from any border, so exactly one
    // neighbour follows.
    EXPECT_THAT(LightQueue(), ElementsAre(inner, terrain.GetChunkByPos({-1, 0, 8})));
}

TEST_F(BlockAccess, ARayFindsTheNearestBlockAcrossChunks) {
    terrain.SetBlock({-5, 12, 3}, kStone);
    terrain.SetBlock({-20, 12, 3}, kStone);

    EXPECT_EQ(Cast({20, 12.5f, 3.5f}, Vector3::Left()), terrain.GetChunkByPos({-5, 0, 3}));
    // The block at x = -5 spans -5 to -4, so a ray from x = 20 meets its right face at -4 after 24
    // units. A reach of 23.9 falls just short, and that miss sets the hit point back to zero.
    EXPECT_THAT(hit.point, IsNear(Vector3(-4, 12.5f, 3.5f), 0.001f));
    EXPECT_EQ(hit.normal, Vector3::Right());
    EXPECT_NEAR(hit.distance, 24, 0.001f);
    EXPECT_EQ(hitSub.distance, hit.distance);

    EXPECT_EQ(Cast({20, 12.5f, 3.5f}, Vector3::Left(), 23.9f), nullptr);
    EXPECT_EQ(hit.point, Vector3::Zero());
    EXPECT_EQ(Cast({20, 12.5f, 3.5f}, Vector3::Zero()), nullptr);
    EXPECT_NE(Cast({3.5f, 600, 3.5f}, Vector3::Down(), 1000), nullptr);
}

TEST_F(BlockAccess, RaysFromAnywhereMeetTheGroundWhereTheyShould) {
    KVCommon::KVRandom random(1);
    for (int i = 0; i < 500; ++i) {
        // Whole coordinates start the walk on the cells' edges.
        const Vector3 anywhere = random.NextVector() * 10 + Vector3(0, 16, 0);
        const Vector3 origin = i % 2 == 0 ? Round(anywhere) : anywhere;
        const Vector3 direction = Normalized(random.NextVector() + Vector3::Down());
        // The distance along the ray is the height difference divided by direction.y. Starting 6
        // above the ground's top with direction.y = -0.5 gives -6 / -0.5 = 12.
        const Vector3 expected = origin + direction * ((kFlatGround + 1 - origin.y) / direction.y);
        ASSERT_NE(Cast(origin, direction), nullptr) << i;
        ASSERT_THAT(hitSub.point, IsNear(expected, 0.01f)) << i;
    }
}

TEST_F(BlockAccess, ARayPassesWhatItsShapeOrItsFlagsLetThrough) {
    BlockBase& water = materials.TypeOf(kWaterSurface);
    water.IgnoreRayCast = false;
    terrain.SetBlock({3, 12, 3}, kWaterSurface);
    Cast({3.4f, 20, 3.5f}, Vector3::Down());
    EXPECT_NEAR(hit.point.y, 13, 0.001f);
    // The same ray now passes the water, because non-walkable blocks are ignored, and ends on the
    // ground below.
    Cast({3.4f, 20, 3.5f}, Vector3::Down(), 50, true);
    EXPECT_NEAR(hit.point.y, kFlatGround + 1, 0.001f);

    terrain.SetBlock({5, 12, 5}, kSlab);
    Cast({5.4f, 20, 5.5f}, Vector3::Down());
    // hit reports the top of the whole cell, 13, and hitSub the slab's real surface at 12.5. A
    // level ray at 12.8 crosses the cell above the slab and so hits nothing.
    EXPECT_NEAR(hit.point.y, 13, 0.001f);
    EXPECT_NEAR(hitSub.point.y, 12.5f, 0.001f);
    EXPECT_EQ(Cast({0, 12.8f, 5.5f}, Vector3::Right()), nullptr);
}

} // namespace
