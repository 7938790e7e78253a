/*
 * Exercises the loading, meshing, packing and unloading of chunks while the target moves or a
 * loading screen waits. The tests start a world, drive the terrain by frames, by single pipeline
 * steps or straight to the end, and then compare what came out. Three helpers carry most
 * comparisons: a hash over the records of the loaded chunks, a count of the chunks shown, and a
 * second mesh built directly from a chunk's cells. The mesh comparison needs a pipeline at rest,
 * since a pending edit would already be in the cells but not yet in the mesh.
 */
#include "engine/formats/MemoryStream.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "support/PoolHold.h"
#include "support/world/WorldTest.h"
#include "world/chunk/ChunkMesher.h"
#include "world/chunk/FaceMerger.h"
#include "world/chunk/MBO.h"
#include "world/chunk/PackedCells.h"
#include "world/chunk/VertexWelder.h"
#include "world/terrain/CircuitSimulation.h"
#include "world/terrain/TerrainPipeline.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using namespace Testing::Blocks;

namespace {

class Streaming : public WorldTest {
protected:
    /// Of all loaded chunks, in the order of their arrival.
    uint64_t HashOfCells() {
        // A 64-bit FNV-1a hash runs on from one chunk to the next, so it depends on the order of
        // the map as well as on the bytes. The same land with another order of arrival gives
        // another hash.
        uint64_t hash = 0xCBF29CE484222325;
        for (const auto& [index, chunk] : terrain.chunkHashMap) {
            for (const uint8_t byte : RecordOf(*chunk)) {
                hash = (hash ^ byte) * 0x100000001B3;
            }
        }
        return hash;
    }

    static Bytes RecordOf(Chunk3D& chunk) {
        chunk.BlendInNeighbourChunks(false);
        MemoryStream record;
        Chunk3D::CompressRLE(record, chunk);
        return record.TakeData();
    }

    // A chunk counts only if it has a mesh and its first renderer is enabled, so loaded chunks
    // that wait for neighbours or are switched off are left out.
    size_t ShownChunks() const {
        return std::ranges::count_if(terrain.chunkHashMap, [](const auto& entry) {
            return entry.second->hasMesh && entry.second->mr[0]->IsEnabled();
        });
    }

    // Repeats the meshing steps directly on the chunk's present cells and compares positions and
    // the second UV set with the mesh in use. The order matters: lighting and merging work on the
    // faces that Build made, and welding comes last because the chunk's own mesh holds welded
    // vertices.
    static void ExpectMeshToMatchCells(Chunk3D& chunk) {
        MBO expected;
        ChunkCells cells;
        ChunkMesher mesher;
        chunk.CopyForMeshing(cells);
        mesher.Prepare(cells, 0);
        mesher.Build(expected);
        mesher.Light(expected, 1);
        FaceMerger().Merge(expected, 1, FaceMerger::Swaying::Keep);
        std::vector<uint32_t> joins;
        VertexWelder().Weld(expected, joins);
        EXPECT_TRUE(std::ranges::equal(chunk.mr[0]->mesh->Positions(), expected.vertices)) << chunk.GetNode().name;
        EXPECT_TRUE(std::ranges::equal(chunk.mr[0]->mesh->WideUVs(3), expected.uvs2)) << chunk.GetNode().name;
    }
};

/// If this fails, the land of every saved world has changed round what its players have built.
TEST_F(Streaming, SavedWorldsKeepTheirLand) {
    struct Case {
        Generator generator;
        int32_t seed;
        Vector3 place;
        uint64_t hash;
    };
    // Fixed results for fixed inputs. Two of the places have negative coordinates, where rounding
    // towards zero would pick the wrong chunk: -1234 / 16 is about -77.1 and belongs to chunk -78,
    // not -77.
    for (const Case& world : {Case{Generator::Biome, 3, {8, 0, 8}, 0x211C566BC17AE6F5},
                              Case{Generator::Biome, -77, {-1234, 0, -5678}, 0x9957947411D03183},
                              Case{Generator::Legacy, 12345, {-300, 0, 40}, 0x2CCB1803FD0DC3C0},
                              Case{Generator::Flat, 3, {8, 0, 8}, 0x9852F46D2478B925}}) {
        // Both modes must give one hash, and since that hash follows the order of arrival, threads
        // may change neither the cells nor the order in which chunks join the map.
        for (const bool multiThreading : {false, true}) {
            terrain.multiThreading = multiThreading;
            target.SetLocalPosition(world.place);
            StartWorld(world.generator, 4, world.seed);
            EXPECT_EQ(HashOfCells(), world.hash) << "seed " << world.seed << ", threads " << multiThreading;
        }
    }
}

/// The area arrives over many steps, and the trees that meet across chunks must still grow in the same order. The
/// border of a chunk only repeats its neighbours, and is left out.
TEST_F(Streaming, AnAreaLoadedOverManyStepsHasTheLandAndLightOfOneLoadedAtOnce) {
    using Snapshot = std::map<int64_t, std::pair<Bytes, std::vector<uint16_t>>>;
    // Keyed by chunk index in a sorted map, so unlike HashOfCells this comparison does not depend
    // on the order in which the chunks arrived.
    const auto snapshot = [&] {
        Snapshot chunks;
        for (const auto& [index, chunk] : terrain.chunkHashMap) {
            std::vector<uint16_t> light(size_t{ChunkCells::kColumnCount} * ChunkCells::ydimS);
            for (int column = 0; column < ChunkCells::kColumnCount; ++column) {
                // Each column is one run of ydimS light values, stored one after the other. Column
                // xdimS + 2, for example, is read at x = 2, z = 1 and written from ydimS * (xdimS
                // + 2) on.
                chunk->CopyRows(ChunkCells::LocalIndex(column % ChunkCells::xdimS, 0, column / ChunkCells::xdimS),
                                ChunkCells::ydimS, nullptr, &light[size_t{ChunkCells::ydimS} * column]);
            }
            chunks[index] = {RecordOf(*chunk), std::move(light)};
        }
        return chunks;
    };
    target.SetLocalPosition({8, 0, 8});
    StartWorld(Generator::Biome, 12);
    const Snapshot inSteps = snapshot();

    terrain.Clear();
    terrain.Update2();
    const Snapshot atOnce = snapshot();
    ASSERT_EQ(inSteps.size(), atOnce.size());
    for (const auto& [index, chunk] : atOnce) {
        // With equal sizes already asserted, finding each index proves that both snapshots hold
        // the same chunks. It also keeps at() below from throwing.
        ASSERT_TRUE(inSteps.contains(index));
        EXPECT_EQ(inSteps.at(index).first, chunk.first) << index;
        EXPECT_EQ(inSteps.at(index).second, chunk.second) << index;
    }
}

/// Behind a loading screen the steps load fewer chunks and several chunks are meshed at once, and the frames go on
/// while the pool fills and meshes them: a frame waits for none of that work, and the chunks join the land in order.
TEST_F(Streaming, AWorldEnteredBehindALoadingScreenHasTheLandAndMeshesOfOneLoadedAtOnce) {
    target.SetLocalPosition({8, 0, 8});
    StartWorld(Generator::Biome, 6);
    const uint64_t atOnce = HashOfCells();

    terrain.Clear();
    bool done = false;
    {
        // The hold lasts to the end of this block. The five frames must therefore return while the
        // pool is held, and the terrain must not yet report itself initialized.
        const PoolHold busyMachine;
        terrain.FinishPipeline([&] { done = true; });
        Step(5);
        EXPECT_FALSE(terrain.IsInitialized());
    }
    ASSERT_TRUE(StepUntil([&] { return done; }));
    EXPECT_EQ(HashOfCells(), atOnce);
    for (const auto& [index, chunk] : terrain.chunkHashMap) {
        // Chunks at the rim of the area lack neighbours and are skipped, as only chunks with a
        // complete surrounding are expected to have a finished mesh.
        if (chunk->NeighboursComplete()) {
            ExpectMeshToMatchCells(*chunk);
        }
    }
}

TEST_F(Streaming, EditsWhileStreamingAllReachTheMeshes) {
    KVCommon::KVRandom random(3);
    StartWorld(Generator::Biome, 5);
    std::map<std::tuple<float, float, float>, uint32_t> edits;
    for (int frame = 0; frame < 400; ++frame) {
        // The target swings between x = 0 and x = 100, so over 400 frames chunks are loaded and
        // left behind several times while edits go on.
        target.SetLocalPosition({PingPong(static_cast<float>(frame), 100), 0, 8});
        Vector3 place = Floor(target.Position() + random.NextVector() * 60);
        // Adding 0 or 1 to the height either replaces the topmost block or puts one on top of it.
        place.y = static_cast<float>(terrain.GetXZHeight(place) + random.Next(2));
        const uint32_t cell = std::array{0U, kStone, kLamp}[random.Next(3)];
        const Chunk3D* chunk = terrain.GetChunkByPos(place);
        // At most 50 of the 400 frames edit. The tests before SetBlock short-circuit, so it runs
        // only on a loaded chunk that has its features, and only edits it accepted are noted. A
        // later edit of the same cell replaces the earlier expectation.
        if (frame % 8 == 0 && chunk && chunk->hasFeatures && terrain.SetBlock(place, cell)) {
            edits[{place.x, place.y, place.z}] = cell;
        }
        terrain.UpdateInternal(frame % 2 == 0);
    }
    terrain.FinishPipelineDirect();
    for (const auto& [index, chunk] : terrain.chunkHashMap) {
        if (chunk->NeighboursComplete()) {
            ExpectMeshToMatchCells(*chunk);
        }
    }

    // Guards the loop below against passing because hardly any edit was accepted.
    ASSERT_GT(edits.size(), 10U);
    for (const auto& [coordinates, cell] : edits) {
        const auto place = std::make_from_tuple<Vector3>(coordinates);
        // The chunk of an early edit may have been unloaded since, so it is brought back before
        // the cell is read.
        terrain.LoadForEditing(ChunkTerrain::GetIndexByPosition(place));
        EXPECT_EQ(terrain.GetBlock(place), cell);
    }
    EXPECT_THAT(log.Problems(), testing::IsEmpty());
}

TEST_F(Streaming, AnEditDuringAChunksFirstBuildIsNotLost) {
    StartWorld(Generator::Flat, 1);
    terrain.visibilityRange = 3;
    terrain.UpdateInternal();
    // The edit falls between a single pipeline step and the finish, while the first build is still
    // under way.
    terrain.SetBlock({5, 12, 5}, kLamp);
    terrain.FinishPipelineDirect();
    ExpectMeshToMatchCells(*terrain.GetChunkByPos({}));
    // The cell beside the lamp must be lit red, which shows that the light as well as the mesh
    // took in the edit.
    EXPECT_GT(LightAt({6, 12, 5}, LightValue::kRed), 0);
}

TEST_F(Streaming, TheRangeDecidesWhatIsLoadedAndShown) {
    // Range 4 loads 5 x 5 = 25 chunks and shows the inner 3 x 3 = 9. Range 5 loads 7 x 7 less the
    // four corners, 45, and shows 5 x 5 less its corners, 21, because those corners lack a
    // diagonal neighbour. Going from 5 back to 4 last checks that surplus chunks are dropped.
    for (const auto& [range, loaded, shown] : {std::array<size_t, 3>{0, 1, 0}, {3, 9, 1}, {5, 45, 21}, {4, 25, 9}}) {
        terrain.visibilityRange = static_cast<int>(range);
        terrain.FinishPipelineDirect();
        EXPECT_EQ(terrain.chunkHashMap.Count(), loaded) << range;
        EXPECT_EQ(ShownChunks(), shown) << range;
    }
    // With rectangular offsets the corners stay, so range 5 gives the full 7 x 7 = 49.
    terrain.rectangularOffsets = true;
    terrain.Init();
    StartWorld(Generator::Flat, 5);
    EXPECT_EQ(terrain.chunkHashMap.Count(), 49U);
}

TEST_F(Streaming, TheAreaMovesOnlyWhenIdleAndReusesItsChunks) {
    int finishes = 0;
    StartWorld();
    // Subscribed after the start, so the first build is not counted. The edit that follows sets
    // the pipeline working again, and its end is the one finish expected.
    terrain.TerrainFinishBuild.Subscribe(root, [&] { ++finishes; });
    terrain.SetBlock({0, 9, 0}, kStone);
    target.SetLocalPosition({800, 9, 0});
    while (terrain.IsLoading()) {
        EXPECT_FALSE(terrain.GetChunkByPos(target.Position()));
        terrain.UpdateInternal(true);
    }
    EXPECT_EQ(finishes, 1);

    Step();
    EXPECT_TRUE(terrain.GetChunkByPos(target.Position()));
    EXPECT_FALSE(terrain.GetChunkByPos({}));
    EXPECT_EQ(terrain.GetNode().ChildCount(), 25U);

    // A position without a chunk must not move or empty the area.
    MoveTo({std::nanf(""), 0, 1e20f});
    EXPECT_EQ(terrain.chunkHashMap.Count(), 25U);
}

/// Packing hands arrays on to the chunks that fill or unpack next; once all rests, only a few of them are kept.
TEST_F(Streaming, AnAreaAtRestKeepsOnlyAFewSpareArrays) {
    const CellArrayStash& stash = terrain.Pipeline().ArrayStash();
    StartWorld(Generator::Flat, 9);
    for (int step = 0; step < 3; ++step) {
        terrain.UpdateInternal(true);
    }
    EXPECT_LE(stash.Count(), 2U) << "loaded at once";

    // Behind a loading screen the chunks at rest are packed over several steps.
    terrain.Clear();
    bool done = false;
    terrain.FinishPipeline([&] { done = true; });
    ASSERT_TRUE(StepUntil([&] { return done; }));
    Step(3);
    EXPECT_LE(stash.Count(), 2U) << "loaded over frames";

    // An edit far away unpacks its chunk and packs it again.
    const Vector3 far(88, 9, 8);
    // The chunk has to be packed beforehand, or the edit would not exercise unpacking at all.
    ASSERT_TRUE(terrain.GetChunkByPos(far)->IsPacked());
    terrain.SetBlock(far, kStone);
    terrain.FinishPipelineDirect();
    EXPECT_TRUE(terrain.GetChunkByPos(far)->IsPacked());
    EXPECT_EQ(terrain.GetBlock(far), kStone);
}

TEST_F(Streaming, AForcedChunkIsReadableAfterOneStepAndStaysUntilTheAreaMoves) {
    const Vector3 far(-5000, kFlatGround, 7000);
    StartWorld();
    terrain.ForceAdditionalChunkLoad(ChunkTerrain::GetIndexByPosition(far));
    terrain.ForceAdditionalChunkLoad(ChunkTerrain::kNoChunk);
    MoveTo({24, 9, 8});
    EXPECT_EQ(terrain.GetBlock(far), 2U);
    // The 25 chunks in range plus the forced one; the request for kNoChunk adds nothing.
    EXPECT_EQ(terrain.chunkHashMap.Count(), 26U);
    MoveTo({8, 9, 8});
    EXPECT_FALSE(terrain.GetChunkByPos(far));
}

TEST_F(Streaming, FinishingOverFramesReportsProgressAndThenCallsBack) {
    std::vector<float> progress;
    bool done = false;
    terrain.ChunkLoadingProgress.Subscribe(root, [&](float share) { progress.push_back(share); });
    terrain.perCycleLoadingTime = -1;
    terrain.visibilityRange = 4;
    terrain.FinishPipeline([&] { done = true; });
    // The callback must not run inside the call itself, only in a later frame.
    EXPECT_FALSE(done);

    ASSERT_TRUE(StepUntil([&] { return done; }));
    EXPECT_EQ(ShownChunks(), 9U);
    EXPECT_THAT(progress, testing::Each(testing::AllOf(testing::Ge(0), testing::Le(1))));
    // Sorted allows repeated values, so progress may stand still but never fall back.
    EXPECT_TRUE(std::ranges::is_sorted(progress));
    EXPECT_LT(progress.front(), 1);
    EXPECT_EQ(progress.back(), 1);
}

// Notes the calls in one list, so that their order across different methods can be checked.
class RecordingCircuits final : public CircuitSimulation {
public:
    std::vector<std::string> calls;

    void InternalUpdate() override { calls.emplace_back("update"); }
    void Clear() override { calls.emplace_back("clear"); }
    void CellChanged(Vector3, uint32_t from, uint32_t to) override { calls.push_back(fmt::format("{}>{}", from, to)); }
};

TEST_F(Streaming, ClearingInMidBuildEmptiesEverythingAndTellsTheCircuits) {
    StartWorld();
    auto& circuits = root.AddComponent<RecordingCircuits>();
    terrain.electricGraph = circuits;
    materials.TypeOf(kLamp).category = BlockBase::Category::Electrics;
    terrain.SetBlock({1, 9, 1}, kStone);
    // Stone over air is not reported, as neither cell is electric. Replacing stone, 7, by the
    // lamp, 89, is reported because the lamp was put into the electric category above.
    terrain.SetBlock({1, 9, 1}, kLamp);
    terrain.SaveLoadedChunks();
    terrain.volatileMode = true;
    Step();

    terrain.Clear();
    EXPECT_THAT(circuits.calls, testing::ElementsAre("7>89", "update", "clear"));
    EXPECT_FALSE(terrain.IsInitialized() || terrain.IsLoading() || terrain.volatileMode);
    EXPECT_EQ(terrain.GetNode().ChildCount(), 0U);
    // A further frame after clearing must not bring the old world back, so the edited cell still
    // reads as empty.
    Step();
    EXPECT_EQ(terrain.GetBlock({1, 9, 1}), 0U);
}

} // namespace
