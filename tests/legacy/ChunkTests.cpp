/*
 * Checks how a chunk numbers its cells, how chunk coordinates become keys, and how chunks are
 * saved to and loaded from the world stream. The record tests initialise the terrain, save, and
 * read back through a second Init and InitFromDataStream, which supplies the offsets for Load.
 * Cell indices take bordered coordinates, one higher in x and z than those given to
 * SetBlockWithHeightUpdate.
 */
#include "LegacyTest.h"
#include "engine/formats/MemoryStream.h"
#include "legacy/Chunk.h"
#include "storage/StreamHelpers.h"

#include <gtest/gtest.h>

namespace Testing {
namespace {

using namespace Brickvale;
using namespace Engine;

// Stored cells form an 18 by 66 by 18 box with y running fastest: a step in y adds 1, and steps
// along the horizontal axes add 66 and 1188. Cell (1, 1, 1) is 1 + 66 + 1188 = 1255.
TEST(ChunkLayout, IndicesAndCoordinatesFollowTheBorderedLayout) {
    struct Case {
        Vector3Int stored;
        int index;
    };
    for (const Case& c : {Case{{1, 1, 1}, 1255}, Case{{16, 64, 16}, 20128}, Case{{17, 65, 17}, 21383}}) {
        EXPECT_EQ(Chunk::get1DIndex(c.stored.x, c.stored.y, c.stored.z), c.index);
        EXPECT_EQ(Chunk::getPosBy1DIndex(c.index), ToFloat(c.stored));
    }
}

// Horizontal axes round down, not towards zero: x = -16.5 floors to -17, giving chunk -2 and cell
// -17 + 32 = 15. The local height is clamped instead, so y = -10 gives cell 0 and y = 70 gives
// cell 64.
TEST(ChunkLayout, WorldPositionsFindTheirChunkAndCell) {
    struct Case {
        Vector3 position;
        Vector3 chunk;
        Vector3 local;
    };
    const Case cases[] = {
        {{-0.5f, 3, 0}, {-1, 0, 0}, {15, 3, 0}},
        {{-16, 3, 0}, {-1, 0, 0}, {0, 3, 0}},
        {{-16.5f, -10, 0}, {-2, 0, 0}, {15, 0, 0}},
        {{-0.5f, 70, 17.2f}, {-1, 1, 1}, {15, 64, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Chunk::GetChunkPos(c.position), c.chunk) << c.position.x;
        EXPECT_EQ(Chunk::GetPosInChunkCoords(c.position), c.local) << c.position.x;
    }
}

// The key is (x + 32768) + 65536 * (z + 32768); the offset keeps both parts non-negative for
// negative coordinates.
TEST(ChunkKeys, KeysAndTheirTextRoundTrip) {
    struct Case {
        int x;
        int z;
        int64_t key;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 2147516416, "0_0_0"},
        {-1, -1, (32768 - 1) + int64_t{65536} * (32768 - 1), "-1_0_-1"},
        {3, -2, (32768 + 3) + int64_t{65536} * (32768 - 2), "3_0_-2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlockTerrain::GetIndexByChunkCoord(c.x, c.z), c.key);
        int x = 0;
        int z = 0;
        BlockTerrain::GetChunkCoordByIndex(c.key, x, z);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(z, c.z);
        EXPECT_EQ(BlockTerrain::GetChunkCoordStringByIndex(c.key), c.text);
    }
}

// The disk sizes fit offsets strictly nearer than the radius, with 0 treated as 1: radius 4 is a 7
// by 7 square less its corners, 49 - 4 = 45.
TEST(ChunkKeys, DisksAndRingsHaveTheirSizes) {
    BlockTerrain::PreCalcRadiusOffsets(20);
    struct Case {
        int radius;
        size_t disk;
        size_t ring;
    };
    for (const Case& c : {Case{0, 1, 8}, Case{1, 1, 8}, Case{2, 9, 16}, Case{3, 25, 24}, Case{4, 45, 32}}) {
        EXPECT_EQ(BlockTerrain::mDiskIndexOffsets.at(c.radius).size(), c.disk) << c.radius;
        EXPECT_EQ(BlockTerrain::mCircleIndexOffsets.at(c.radius).size(), c.ring) << c.radius;
    }
}

class ChunkRecordTest : public LegacyTest {
protected:
    Chunk& MakeChunk(int x, int z) {
        Chunk& chunk = root.AddChild("Chunk").AddComponent<Chunk>();
        chunk.Init(terrain, x, 0, z, BlockTerrain::GetIndexByChunkCoord(x, z));
        return chunk;
    }
};

TEST_F(ChunkRecordTest, AnEmptyChunkIsWrittenAsItsHeaderAndZeros) {
    terrain.Init();
    Chunk& chunk = MakeChunk(2, -3);
    // Set by hand so that the last check proves Save clears it.
    chunk.dirty = true;
    chunk.Save();

    const Bytes& written = static_cast<MemoryStream&>(*terrain.worldDataStream).Data();
    ASSERT_EQ(written.size(), size_t{Chunk::kRecordSize});
    MemoryStream read(written);
    // The last number equals 16 * 64 * 16 cells of 4 bytes, so the border is not counted.
    for (const int32_t expected : {0x499602D3, 2, -3, 16, 64, 65536}) {
        EXPECT_EQ(KVCommon::StreamHelpers::ReadInt32(read), expected);
    }
    EXPECT_TRUE(
        std::all_of(written.begin() + Chunk::kRecordHeaderSize, written.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_FALSE(chunk.dirty);
}

TEST_F(ChunkRecordTest, RecordsAreFoundAgainAndOverwrittenInPlace) {
    terrain.Init();
    Chunk& first = MakeChunk(0, 0);
    Chunk& second = MakeChunk(-1, 4);
    first.SetBlockWithHeightUpdate(3, 5, 7, 20);
    second.SetBlockWithHeightUpdate(15, 64, 0, 7 | 3U << 24);
    first.Save();
    second.Save();
    // Saving a chunk that already has a record must reuse it, so the stream still holds two.
    first.SetBlockWithHeightUpdate(3, 6, 7, 20);
    first.Save();

    const auto stream = std::make_shared<MemoryStream>(static_cast<MemoryStream&>(*terrain.worldDataStream).Data());
    EXPECT_EQ(stream->Length(), size_t{2 * Chunk::kRecordSize});
    terrain.Init();
    terrain.InitFromDataStream(stream);
    Chunk& again = MakeChunk(-1, 4);
    ASSERT_TRUE(again.Load(*stream, terrain.mChunkFileOffset.at(again.mChunkIndex)));
    again.GenerateHeightMap();
    // The cell written at (15, 64, 0) is stored at (16, 64, 1), while GetXZHeight takes the
    // unbordered pair.
    EXPECT_EQ(again.mBlockData[Chunk::get1DIndex(16, 64, 1)], 7 | 3U << 24);
    EXPECT_EQ(again.GetXZHeight(15, 0), 64);
    Chunk& firstAgain = MakeChunk(0, 0);
    ASSERT_TRUE(firstAgain.Load(*stream, terrain.mChunkFileOffset.at(firstAgain.mChunkIndex)));
    EXPECT_EQ(firstAgain.mBlockData[Chunk::get1DIndex(4, 6, 8)], 20U);
}

TEST_F(ChunkRecordTest, ARecordCutShortLoadsAsAirInsteadOfFailing) {
    terrain.Init();
    Chunk& chunk = MakeChunk(1, 1);
    chunk.SetBlockWithHeightUpdate(0, 10, 0, 20);
    chunk.Save();
    Bytes cut = static_cast<MemoryStream&>(*terrain.worldDataStream).Data();
    // Half a record keeps its header, so the chunk still gets an offset while its body ends early.
    cut.resize(cut.size() / 2);
    const auto stream = std::make_shared<MemoryStream>(cut);

    terrain.Init();
    terrain.InitFromDataStream(stream);
    Chunk& again = MakeChunk(1, 1);
    EXPECT_FALSE(again.Load(*stream, terrain.mChunkFileOffset.at(again.mChunkIndex)));
    EXPECT_EQ(again.mBlockData[Chunk::get1DIndex(1, 10, 1)], 0U);
}

TEST_F(ChunkRecordTest, RemovingTheTopBlockOfAColumnLowersItsHeights) {
    terrain.Init();
    Chunk& chunk = MakeChunk(0, 0);
    chunk.SetBlockWithHeightUpdate(2, 5, 2, 20);
    chunk.SetBlockWithHeightUpdate(4, 3, 4, 20);
    chunk.SetBlockWithHeightUpdate(4, 2, 4, 20);
    EXPECT_EQ(chunk.maxHeight, 5);

    // This empties the column that set the maximum, so maxHeight must drop to the next tallest
    // column, 3.
    chunk.SetBlockWithHeightUpdate(2, 5, 2, 0);
    EXPECT_EQ(chunk.GetXZHeight(2, 2), 0);
    EXPECT_EQ(chunk.maxHeight, 3);
    chunk.SetBlockWithHeightUpdate(4, 3, 4, 0);
    EXPECT_EQ(chunk.GetXZHeight(4, 4), 2);
}

// The key of chunk (0, 0) is 2147516416; cut to 32 signed bits it becomes 2147516416 - 4294967296
// = -2147450880.
TEST_F(ChunkRecordTest, AChunksRandomIsSeededWithItsKeyIn32Bits) {
    terrain.Init();
    Chunk& chunk = MakeChunk(0, 0);
    KVCommon::KVRandom expected(static_cast<int32_t>(-2147450880));
    EXPECT_EQ(chunk.chunkRand.Next(1000), expected.Next(1000));
}

TEST_F(ChunkRecordTest, ItsTextNamesItsPlaceAndStates) {
    terrain.Init();
    Chunk& chunk = MakeChunk(3, -2);
    chunk.SetChunkState(Chunk::ChunkState::Lighted);
    EXPECT_EQ(chunk.ToString2(), "Chunk 3/0/-2 - CS: Lighted   -  TS: UnInitialized");
    EXPECT_EQ(chunk.ToString(), "Chunk ( 3 / 0 / -2 ) - Lighted");
}

} // namespace
} // namespace Testing
