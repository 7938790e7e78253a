/*
 * Checks the legacy block terrain from streaming and editing to its stored records, worker
 * threads, rays and baked meshes, along with the physics connector and the picker that use it. A
 * test starts a land through LegacyTest, edits blocks or moves the target, lets frames pass with
 * Step or Settle, and reads the cells back. Writes wait in a queue until the next frame, so
 * whether a check comes before or after a step is part of what it tests. Chunks are 16 cells wide
 * and 64 high, and coordinates below are in cells.
 */
#include "LegacyTest.h"
#include "engine/formats/MemoryStream.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "legacy/BlockPhysicsConnector.h"
#include "legacy/BlockTerrainPicker.h"
#include "legacy/BlockTerrainRecords.h"
#include "legacy/ChunkMeshEngine.h"
#include "storage/StreamHelpers.h"
#include "support/TemporaryFolder.h"
#include "support/world/WorldTest.h"
#include "world/chunk/ChunkCells.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <tuple>

namespace Testing {
namespace {

using namespace Brickvale;
using namespace Engine;
using enum TerrainGenerationType;

/// The flat land's top row: grass at 8 over soil and stone.
constexpr float kGround = 8;

class BlockTerrainTest : public LegacyTest {};

TEST_F(BlockTerrainTest, TheTargetsChunkIsMeshedAndItsRingHoldsData) {
    Start(TG_FlatLand);
    const Chunk* own = terrain.GetChunkByPos(target.Position());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->CurrentChunkState(), Chunk::ChunkState::Lighted);
    EXPECT_TRUE(own->RenderComponent());
    // One visible chunk and the eight around it make a block of 3 x 3.
    EXPECT_EQ(terrain.visibleChunkIndeces.size(), 1U);
    EXPECT_EQ(terrain.additionalChunks.size(), 8U);
    // x 20 and z -3 lie in a diagonal neighbour of the chunk at the origin, so this also shows
    // that the ring holds generated cells. From the top down they are grass, soil and stone.
    EXPECT_EQ(terrain.GetBlock({20, kGround, -3}), 2U);
    EXPECT_EQ(terrain.GetBlock({20, kGround - 1, -3}), 3U);
    EXPECT_EQ(terrain.GetBlock({20, 2, -3}), 4U);
}

TEST_F(BlockTerrainTest, ReadsOutsideTheChunksAndTheWorldHaveFixedAnswers) {
    Start(TG_FlatLand);
    EXPECT_EQ(terrain.GetBlockFull({500, kGround, 0}), BlockTerrain::kUnloadedCell);
    EXPECT_EQ(terrain.GetBlockFull({8, 64, 8}), 0U);
    // -0.5 belongs to the row below the world. Cutting off the fraction instead of rounding down
    // would turn it into row 0.
    EXPECT_EQ(terrain.GetBlockFull({8, -0.5f, 8}), 0U);
}

TEST_F(BlockTerrainTest, AWriteIsSeenAtOnceAndReachesItsChunkInTheNextFrame) {
    Start(TG_FlatLand);
    const Vector3 cell{5, kGround + 1, 5};
    Chunk* chunk = terrain.SetBlock(cell, Blocks::kStone | 2U << 24);
    ASSERT_NE(chunk, nullptr);
    // While the write waits, reading gives the block without the bits from 24 up, and the chunk
    // itself still holds air. After the step the chunk has the whole value.
    EXPECT_EQ(terrain.GetBlockFull(cell), Blocks::kStone);
    EXPECT_EQ(chunk->GetBlock(cell), 0U);
    Step();
    EXPECT_EQ(terrain.GetBlockFull(cell), Blocks::kStone | 2U << 24);
    EXPECT_TRUE(terrain.deferredSetBlock.empty());
}

TEST_F(BlockTerrainTest, OnlyTheLastOfTwoWritesToACellStays) {
    Start(TG_FlatLand);
    const Vector3 cell{5, kGround + 1, 5};
    const std::vector<BlockTerrain::ChunkKey> keys =
        terrain.SetBlockRealList({{cell, Blocks::kStone}, {cell, Blocks::kGlass}});
    // One key is returned for each write, even though both name the same cell and so the same
    // chunk.
    EXPECT_EQ(keys.size(), 2U);
    Step();
    EXPECT_EQ(terrain.GetBlock(cell), Blocks::kGlass);
}

TEST_F(BlockTerrainTest, AWriteWhereNoChunkIsHeldIsDropped) {
    Start(TG_FlatLand);
    terrain.SetBlock({500, kGround + 1, 0}, Blocks::kStone);
    Step();
    // The write may not stay queued in the hope that its chunk will turn up later.
    EXPECT_TRUE(terrain.deferredSetBlock.empty());
    EXPECT_EQ(terrain.GetBlockFull({500, kGround + 1, 0}), BlockTerrain::kUnloadedCell);
}

TEST_F(BlockTerrainTest, WithAListenerWritesAreOnlyHandedOn) {
    Start(TG_FlatLand);
    std::vector<BlockTerrain::BlockChange> received;
    const Subscriber listener;
    terrain.ModifiedBlocksReceived.Subscribe(listener, [&](std::deque<BlockTerrain::BlockChange>& changes) {
        // The queue is passed by reference, so its entries are copied while the call lasts.
        received.assign(changes.begin(), changes.end());
    });
    const Vector3 cell{5, kGround + 1, 5};
    EXPECT_EQ(terrain.SetBlock(cell, Blocks::kStone | 1U << 24), nullptr);
    // Until it is handed on, the waiting write can still be read back, here with its upper bits.
    EXPECT_EQ(terrain.GetBlockFull(cell), Blocks::kStone | 1U << 24);
    Step();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received[0].value, Blocks::kStone | 1U << 24);
    // The terrain does not apply the change itself, so the cell is air again once the queue has
    // been passed to the listener.
    EXPECT_EQ(terrain.GetBlockFull(cell), 0U);
}

TEST_F(BlockTerrainTest, EditsOutliveTheirChunkStreamingOut) {
    Start(TG_FlatLand);
    const Vector3 cell{5, kGround + 1, 5};
    Put(cell, Blocks::kStone);
    // Ten chunks away, far beyond the ring. The check for a null chunk below proves that the edit
    // comes back from storage and not from a chunk that was still held.
    target.SetLocalPosition({8 + 16 * 10, 20, 8});
    ASSERT_TRUE(Settle());
    ASSERT_EQ(terrain.GetChunkByPos(cell), nullptr);
    target.SetLocalPosition({8, 20, 8});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(terrain.GetBlock(cell), Blocks::kStone);
}

TEST_F(BlockTerrainTest, OnlyCrossingAChunkBorderRecomputesTheNeededChunks) {
    Start(TG_FlatLand);
    target.SetLocalPosition({12, 20, 3});
    // A result of 0 means that the needed chunks were worked out again. Moving to x 12 stays in
    // the chunk from 0 to 15, while 17 is in the next one.
    EXPECT_NE(terrain.InternalUpdate(), 0);
    target.SetLocalPosition({17, 20, 3});
    EXPECT_EQ(terrain.InternalUpdate(), 0);
    // Forgetting the last position forces the work although the target has not moved.
    terrain.ResetLastActiveIndeces();
    EXPECT_EQ(terrain.InternalUpdate(), 0);
}

TEST_F(BlockTerrainTest, RelightsQueuedAsTheTargetCrossesABorderAreStillMade) {
    Start(TG_FlatLand, 2);
    // Its light reaches into the next chunk, which is relit some frames after the lamp's chunk has been built; one
    // of these crossings falls in the frame in which that relight is queued.
    const Vector3 lamp{12, kGround + 1, 8};
    const Vector3 neighbour{16, 0, 0};
    // The relight may be queued in any of these frames, so the crossing is tried after each delay
    // in turn.
    for (int delay = 0; delay < 24; ++delay) {
        SCOPED_TRACE(delay);
        target.SetLocalPosition({8, 20, 8});
        // Also drops the lamp of the previous round together with the records that the terrain
        // made itself, so each round starts without light.
        terrain.ClearChunks();
        ASSERT_TRUE(Settle());
        terrain.SetBlock(lamp, Blocks::kLamp);
        Step(delay);
        target.SetLocalPosition({24, 20, 8});
        ASSERT_TRUE(Settle());
        const Chunk* chunk = terrain.GetChunkByPos(neighbour);
        EXPECT_EQ(chunk->needsRelight, 0);
        // The lamp is four cells from this one. Red and green are added, so it does not matter
        // which of them its light carries.
        EXPECT_GT(LightAt(neighbour + Vector3(0, kGround + 1, 8), LightValue::kRed) +
                      LightAt(neighbour + Vector3(0, kGround + 1, 8), LightValue::kGreen),
                  0);
    }
}

TEST_F(BlockTerrainTest, WritesAboveAndBelowTheStoredRowsAreRefusedAsReadsAre) {
    Start(TG_FlatLand);
    const Chunk& chunk = *terrain.GetChunkByPos({8, kGround, 8});
    // A copy of all the cells, so that a refused write which ended up in some other cell is
    // noticed too.
    const std::vector<uint32_t> before = chunk.mBlockData;
    for (const float y : {-1.0f, -0.5f, 64.0f, 65.0f, 70.0f, 300.0f}) {
        terrain.SetBlock({8, y, 8}, Blocks::kStone);
        terrain.SetBlockInstantly({9, y, 8}, Blocks::kStone);
        Step();
        EXPECT_EQ(terrain.GetBlockFull({8, y, 8}), 0U) << y;
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(chunk.mBlockData, before);
    // Row 63 is the last one stored, and a write there must still work.
    terrain.SetBlock({8, 63, 8}, Blocks::kStone);
    Step();
    EXPECT_EQ(terrain.GetBlock({8, 63, 8}), Blocks::kStone);
}

TEST_F(BlockTerrainTest, AVisibilityRangeBeyondTheTablesIsKeptWithinThem) {
    Start(TG_FlatLand);
    // The range is a public field that can be set to anything, so the terrain limits it when it
    // next updates, and does so without logging a problem.
    terrain.visibilityRange = 40;
    Step();
    EXPECT_EQ(terrain.visibilityRange, terrain.maxVisibilityRange - 2);
    EXPECT_TRUE(log.Problems().empty());
}

TEST_F(BlockTerrainTest, ClearingLeavesATerrainThatStreamsAgain) {
    Start(TG_FlatLand);
    terrain.ClearChunks();
    EXPECT_FALSE(terrain.Initialized());
    EXPECT_EQ(terrain.GetBlockFull({8, kGround, 8}), BlockTerrain::kUnloadedCell);
    // No new call to Start is needed; running on is enough to stream the land in again.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(terrain.GetBlock({8, kGround, 8}), 2U);
}

TEST_F(BlockTerrainTest, FlushingWithoutTimeRunsOneStepAndSaysSo) {
    terrain.mChunkGenerationType = TG_FlatLand;
    terrain.useMultiThreading = false;
    terrain.Init();
    terrain.FlushWorkingQueues(0);
    EXPECT_TRUE(log.Contains("FlushTime = "));
    EXPECT_EQ(terrain.LoadProgress(), 100);
}

TEST_F(BlockTerrainTest, StoredRecordsAreLoadedInsteadOfGenerated) {
    Start(TG_FlatLand);
    Put({3, kGround + 3, 3}, Blocks::kGlass);
    for (const auto& [key, chunk] : terrain.mChunkHashMap) {
        chunk->Save();
    }
    // The bytes are copied because clearing drops a stream that the terrain made itself.
    const auto stream = std::make_shared<MemoryStream>(static_cast<MemoryStream&>(*terrain.worldDataStream).Data());

    terrain.ClearChunks();
    // With another generator chosen, glass at this place can only come from the stored record.
    terrain.mChunkGenerationType = TG_Biome;
    terrain.InitFromDataStream(stream);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(terrain.GetBlock({3, kGround + 3, 3}), Blocks::kGlass);
}

TEST_F(BlockTerrainTest, ClearingKeepsTheRecordsACallerGaveWithTheEditsMadeSince) {
    Start(TG_FlatLand);
    Put({3, kGround + 3, 3}, Blocks::kGlass);
    terrain.SaveChunks();
    const auto stream = std::make_shared<MemoryStream>(static_cast<MemoryStream&>(*terrain.worldDataStream).Data());
    terrain.ClearChunks();
    terrain.InitFromDataStream(stream);
    ASSERT_TRUE(Settle());

    // This edit is never saved by hand. Clearing has to write it into the caller's stream, which
    // the terrain keeps using.
    Put({5, kGround + 3, 5}, Blocks::kStone);
    terrain.ClearChunks();
    EXPECT_EQ(terrain.worldDataStream, stream);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(terrain.GetBlock({3, kGround + 3, 3}), Blocks::kGlass);
    EXPECT_EQ(terrain.GetBlock({5, kGround + 3, 5}), Blocks::kStone);
    // Both blocks lie in the same chunk, so a second record here would mean that the first was not
    // found and replaced.
    EXPECT_EQ(stream->Length(), static_cast<size_t>(Chunk::kRecordSize)) << "one record, written over in place";

    // Records that the terrain made itself belong to the chunks it dropped.
    terrain.Close();
    ASSERT_TRUE(Settle());
    Put({6, kGround + 3, 6}, Blocks::kStone);
    terrain.SaveChunks();
    terrain.ClearChunks();
    EXPECT_EQ(terrain.worldDataStream, nullptr);
}

TEST_F(BlockTerrainTest, RecordsWrittenAfterOneCutShortAreFoundAgain) {
    Start(TG_FlatLand);
    MemoryStream cut;
    // These 28 bytes begin like a record and announce its cells, but stop long before the cells
    // are complete.
    for (const int32_t value : {Chunk::MAGIC_CHUNK_NUMBER_PC, 5, 5, 16, 64, Chunk::kRecordCellBytes, 7}) {
        KVCommon::StreamHelpers::WriteInt32(cut, value);
    }
    const auto stream = std::make_shared<MemoryStream>(cut.Data());
    terrain.InitFromDataStream(stream);
    Put({3, kGround + 3, 3}, Blocks::kGlass);
    terrain.SaveChunks();
    terrain.ClearChunks();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(terrain.GetBlock({3, kGround + 3, 3}), Blocks::kGlass);
    // The remains of the cut record must not shift the later ones: each has to start at a multiple
    // of the record size to be found again.
    EXPECT_EQ(stream->Length() % Chunk::kRecordSize, 0U);
}

TEST_F(BlockTerrainTest, AStreamThatIsNoSeriesOfRecordsIsNotTaken) {
    Start(TG_FlatLand);
    const auto broken = std::make_shared<MemoryStream>(Bytes{1, 2, 3, 4, 5, 6});
    EXPECT_ANY_THROW(terrain.InitFromDataStream(broken));
    // A refused stream is neither kept by the terrain nor changed, as its unaltered six bytes
    // show.
    EXPECT_EQ(terrain.worldDataStream, nullptr);
    EXPECT_EQ(broken->Data().size(), 6U);
}

TEST_F(BlockTerrainTest, ARecordsFileBringsEditsBackAndOneThatIsBrokenIsLeftAlone) {
    Start(TG_FlatLand);
    const TemporaryFolder folder;
    const std::filesystem::path file = folder / "world.records";
    // Makes a new keeper on the same file each time. The terrain is set first, since Open works on
    // it.
    const auto keeper = [&]() -> BlockTerrainRecords& {
        BlockTerrainRecords& made = root.AddChild("Records").AddComponent<BlockTerrainRecords>();
        made.terrain = terrain;
        made.Open(file);
        return made;
    };
    BlockTerrainRecords& first = keeper();
    ASSERT_TRUE(first.IsOpen());
    Put({3, kGround + 3, 3}, Blocks::kGlass);
    first.Write();
    // Only the edited chunk is stored, so the file holds one record and not nine.
    EXPECT_EQ(std::filesystem::file_size(file), static_cast<uintmax_t>(Chunk::kRecordSize));
    Put({4, kGround + 3, 3}, Blocks::kStone);
    first.Reopen();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(terrain.GetBlock({3, kGround + 3, 3}), Blocks::kGlass);
    // The stone was placed after the last Write, so reopening has to save it before it reads the
    // file.
    EXPECT_EQ(terrain.GetBlock({4, kGround + 3, 3}), Blocks::kStone);

    // As in the next run of the program.
    terrain.Close();
    EXPECT_TRUE(keeper().IsOpen());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(terrain.GetBlock({4, kGround + 3, 3}), Blocks::kStone);

    terrain.Close();
    const std::string broken = "no records";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << broken;
    BlockTerrainRecords& refused = keeper();
    EXPECT_FALSE(refused.IsOpen());
    EXPECT_NE(refused.Status().find("cannot be read"), std::string::npos);
    // Writing through a keeper that refused its file must leave that file as it is; the size check
    // below shows that its ten bytes were not replaced.
    refused.Write();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(std::filesystem::file_size(file), broken.size());
}

TEST_F(BlockTerrainTest, TheHelpersNameEachChunksStatesAndShowTheLightOfNearCells) {
    Start(TG_FlatLand);
    const Vector3 eye{8, kGround + 4, 8};
    constexpr float kEveryChunk = 1000;
    // Without showGizmos there are no labels, whatever the distance allows.
    EXPECT_TRUE(terrain.HelperLabels(eye, 2, kEveryChunk).empty());
    terrain.showGizmos = true;
    Chunk& chunk = *terrain.GetChunkByPos(eye);
    // Set by hand, so that the count's label shows a number that can be recognised.
    chunk.referenceCount = 3;
    // A map needs ordered keys, hence the tuple in place of the vector.
    const auto key = [](Vector3 at) { return std::tuple(at.x, at.y, at.z); };
    const auto labels = [&] {
        std::map<std::tuple<float, float, float>, std::string> found;
        for (const auto& [at, text] : terrain.HelperLabels(eye, 1, kEveryChunk)) {
            found[key(at)] = text;
        }
        return found;
    };
    const Vector3 middle = chunk.chunkBasePos + BlockTerrain::chunkCenterOffset;
    auto shown = labels();
    // Each chunk has three labels, set apart by steps of (1, 1, 1) from its middle so that they do
    // not cover one another. The map would merge labels at the same place, so the count of three
    // for each chunk also shows that their places differ.
    EXPECT_EQ(shown[key(middle)], "Lighted");
    EXPECT_EQ(shown[key(middle + Vector3(2, 2, 2))], "UnInitialized");
    EXPECT_EQ(shown[key(middle + Vector3(1, 1, 1))], "3");
    EXPECT_EQ(shown.size(), 3 * terrain.mChunkHashMap.size());
    EXPECT_EQ(terrain.HelperLabels(eye, 0, 1).size(), 3U) << "only the chunk in whose middle the eye is";

    // The stored cell at x 9, height 12, z 9 is the air at (8, 12, 8); its text stands in its middle.
    Put({8, kGround + 4, 9}, Blocks::kLamp);
    chunk.debugBlockLight = true;
    shown = labels();
    const int red = LightAt({8, kGround + 4, 8}, LightValue::kRed);
    EXPECT_GT(red, 0);
    const Vector3 cellMiddle{8.5f, kGround + 4.5f, 8.5f};
    // The light label stands half a cell from the cell's corner and shows the red value on its
    // own.
    EXPECT_EQ(shown[key(cellMiddle)], std::to_string(red));
    chunk.debugBlockLight = false;
    chunk.debugSunlight = true;
    // This cell lies open to the sky, so its sunlight is the full 15.
    EXPECT_EQ(labels()[key(cellMiddle)], "15");
    EXPECT_GT(labels().size(), 3 * terrain.mChunkHashMap.size());
}

TEST_F(BlockTerrainTest, WorkerThreadsBuildTheSameLand) {
    Start(TG_Extended, 2, true);
    EXPECT_EQ(terrain.WorkerCount(), 2U);
    std::vector<uint32_t> threaded;
    // From -8 to 23 the row crosses three chunks, so differences at the borders would show as
    // well.
    for (int x = -8; x < 24; ++x) {
        threaded.push_back(terrain.GetBlock({static_cast<float>(x), 12, 5}));
    }
    // Placed after the row has been recorded, and far above it, so the comparison is not affected.
    Put({6, 30, 6}, Blocks::kLamp);
    EXPECT_GT(LightAt({6, 30, 8}, LightValue::kRed) + LightAt({6, 30, 8}, LightValue::kGreen), 0);

    terrain.ClearChunks();
    terrain.useMultiThreading = false;
    ASSERT_TRUE(Settle());
    for (int x = -8; x < 24; ++x) {
        // The row starts at x = -8, so index x + 8 brings it back to 0.
        EXPECT_EQ(terrain.GetBlock({static_cast<float>(x), 12, 5}), threaded[static_cast<size_t>(x + 8)]) << x;
    }
}

TEST_F(BlockTerrainTest, ARayDownHitsTheGroundFromAbove) {
    Start(TG_FlatLand);
    RaycastHit hit;
    RaycastHit sub;
    ASSERT_TRUE(terrain.Raycast(Ray({8.5f, 30, 8.5f}, Vector3::Down()), hit, sub, 100, false));
    // The grass cell fills the space from 8 to 9, so the ray meets its top at 9 after 30 - 9 = 21.
    EXPECT_NEAR(hit.point.y, kGround + 1, 1e-3f);
    EXPECT_EQ(hit.normal, Vector3::Up());
    EXPECT_NEAR(hit.distance, 30 - kGround - 1, 1e-3f);
}

TEST_F(BlockTerrainTest, ARaySeesAWriteThatWaitsForItsChunk) {
    Start(TG_FlatLand);
    // No step follows, so the chunk does not have the block yet. A ray that looked only at the
    // chunk's cells would pass through and stop at 9; the waiting block's top is at 21.
    terrain.SetBlock({8, 20, 8}, Blocks::kStone);
    RaycastHit hit;
    RaycastHit sub;
    ASSERT_TRUE(terrain.Raycast(Ray({8.5f, 30, 8.5f}, Vector3::Down()), hit, sub, 100, false));
    EXPECT_NEAR(hit.point.y, 21, 1e-3f);
}

TEST_F(BlockTerrainTest, TheStatusLinesCountWhatIsLoaded) {
    terrain.Init();
    // Nothing has been streamed after Init alone, so all the counts are zero; settling then brings
    // the nine chunks of the 3 x 3 block.
    const std::vector<std::string> empty = terrain.StatusLines(0);
    ASSERT_EQ(empty.size(), 4U);
    EXPECT_TRUE(empty[0].starts_with("Loading : False"));
    EXPECT_EQ(empty[1], "Terrain : Hash Map 0 - Visible 0 - Pool 0");
    terrain.useMultiThreading = false;
    ASSERT_TRUE(Settle());
    EXPECT_EQ(terrain.StatusLines(0)[1], "Terrain : Hash Map 9 - Visible 1 - Pool 0");
}

} // namespace
} // namespace Testing

namespace Testing {
namespace {

using namespace Brickvale;
using namespace Engine;
using enum TerrainGenerationType;

class PhysicsConnectorTest : public LegacyTest {
protected:
    static constexpr float kGround = 8;
};

TEST_F(PhysicsConnectorTest, ABodyInWaterIsPulledTowardsItsGravityAndInAirFalls) {
    Start(TG_FlatLand);
    Node& body = root.AddChild("Body");
    body.SetLocalPosition({4.5f, kGround + 1.5f, 4.5f});
    auto& rigid = body.AddComponent<RigidBody>();
    // The engine's own gravity is off, so that only the connector changes the velocity.
    rigid.useGravity = false;
    auto& connector = body.AddComponent<BlockPhysicsConnector>();
    connector.terrain = terrain;
    connector.rb = rigid;
    Put({4, kGround + 1, 4}, Blocks::kWater);

    const Vector3 gravity = materials.TypeOf(Blocks::kWater).gravity;
    // Were the water's gravity the usual one, the check below could not tell whether the block's
    // own value had been used.
    ASSERT_NE(gravity.y, -9.81f);
    rigid.velocity = Vector3(0, -5, 0);
    connector.ApplyGravity(0.02f);
    // The gap between the velocity and the water's gravity shrinks by 4 percent in this step of
    // 0.02 seconds. The velocity thus approaches that value instead of growing without end.
    EXPECT_NEAR(rigid.velocity.y - gravity.y, 0.96f * (-5 - gravity.y), 1e-4f);
}

} // namespace
} // namespace Testing

namespace Testing {
namespace {

class PickerTest : public LegacyTest {};

TEST_F(PickerTest, ThePickerRemovesTheBlockAimedAtAndPlacesBeforeIt) {
    Start(Brickvale::TerrainGenerationType::TG_FlatLand);
    Engine::Node& eye = root.AddChild("Eye");
    // A pitch of 90 degrees looks straight down onto the grass at row 8.
    eye.SetPose({8.5f, 20, 8.5f}, Engine::Quaternion::FromEuler(90, 0, 0));
    auto& picker = eye.AddComponent<Brickvale::BlockTerrainPicker>();
    picker.terrain = terrain;

    ASSERT_TRUE(picker.Edit(false));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(terrain.GetBlock({8, 8, 8}), 0U);
    // With the grass gone the view meets row 7, and the new block goes into the empty cell before
    // it, which is row 8 again.
    ASSERT_TRUE(picker.Edit(true));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(terrain.GetBlock({8, 8, 8}), picker.placedBlock);
}

TEST_F(PickerTest, AThrownBallStartsBeforeTheViewAndFliesAlongIt) {
    Engine::Node& eye = root.AddChild("Eye");
    eye.SetPose({1, 20, 2}, Engine::Quaternion::FromEuler(0, 90, 0));
    auto& picker = eye.AddComponent<Brickvale::BlockTerrainPicker>();
    // Without a ball to make, nothing is thrown.
    EXPECT_EQ(picker.Throw(), nullptr);
    picker.ball = {"Ball", [](Engine::Node& node) { node.AddComponent<Engine::RigidBody>(); }};

    const Engine::Node* ball = picker.Throw();
    ASSERT_NE(ball, nullptr);
    // A yaw of 90 degrees turns the view from z to x, so the ball starts one unit ahead, at 1 + 1
    // = 2.
    EXPECT_NEAR(ball->Position().x, 2, 1e-4f);
    EXPECT_NEAR(ball->GetComponent<Engine::RigidBody>()->velocity.x, picker.throwSpeed, 1e-4f);
}

} // namespace
} // namespace Testing

namespace Testing {
namespace {

/// A flat world with one glass block, stored and opened again from its records without streaming.
class StaticMeshTest : public LegacyTest {
protected:
    // Leaves the terrain with its stream opened and streaming switched off, so that nothing but
    // the stored chunk is there to bake. The copy of the stream has to be made before ClearChunks,
    // which drops the terrain's own.
    void OpenTheStoredWorld() {
        Start(Brickvale::TerrainGenerationType::TG_FlatLand);
        Put({3, 12, 3}, Blocks::kGlass);
        terrain.GetChunkByPos({3, 12, 3})->Save();
        const auto stream =
            std::make_shared<Engine::MemoryStream>(static_cast<Engine::MemoryStream&>(*terrain.worldDataStream).Data());
        terrain.ClearChunks();
        terrain.update = false;
        terrain.InitFromDataStream(stream);
    }
};

TEST_F(StaticMeshTest, TheStoredWorldIsBakedIntoMeshesThatStayWithoutTheirCells) {
    OpenTheStoredWorld();

    terrain.CreateStaticMeshes();
    // Baked chunks leave the map but stay in the scene: the node keeps its mesh while the cells
    // are given up.
    EXPECT_TRUE(terrain.mChunkHashMap.empty());
    const Engine::Node* baked = terrain.GetNode().Find("Chunk 0_0_0");
    ASSERT_NE(baked, nullptr);
    const Brickvale::Chunk* chunk = baked->GetComponent<Brickvale::Chunk>();
    ASSERT_NE(chunk, nullptr);
    EXPECT_TRUE(chunk->RenderComponent());
    EXPECT_GT(chunk->chunkVertexCount, 0);
    EXPECT_TRUE(chunk->mBlockData.empty());
}

TEST_F(StaticMeshTest, ClearingAfterABakeStreamsIntoChunksWithCellsAgain) {
    OpenTheStoredWorld();
    terrain.CreateStaticMeshes();

    terrain.ClearChunks();
    // Streaming was switched off for the bake and has to be turned on again before anything can
    // settle.
    terrain.update = true;
    ASSERT_TRUE(Settle());
    for (const auto& [key, chunk] : terrain.mChunkHashMap) {
        // Baked chunks have no cells left, so one that was used again as it stood would fail here.
        EXPECT_EQ(chunk->mBlockData.size(), static_cast<size_t>(Brickvale::Chunk::kCellCount)) << chunk->ToString2();
    }
    EXPECT_EQ(terrain.GetBlock({8, 8, 8}), 2U);
    EXPECT_EQ(terrain.GetBlock({-8, 8, 20}), 2U);
}

} // namespace
} // namespace Testing
