/*
 * Checks that terrain built by workers matches the staged pipeline, and how workers hand over
 * meshes, stop, and cope with edits and removed chunks. Several tests turn multiThreading off and
 * call ExecuteThreadWork and ExecuteMainWork themselves, which fixes the order of steps that real
 * threads would leave to chance. The first does the background steps, the second gives finished
 * meshes to their chunks, and IsLoading tells when nothing is left to do.
 */
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/KVMathHelper.h"
#include "support/world/WorldTest.h"
#include "world/terrain/ChunkWorkerThread.h"
#include "world/terrain/TerrainPipeline.h"
#include "world/terrain/TerrainWorkers.h"

#include <chrono>
#include <map>
#include <thread>

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using namespace Testing::Blocks;
using KVCommon::KVMathHelper::PackColor;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRange = 5;
// Of the 45 chunks loaded at this range 21 are expected to show a mesh; the other 24 are loaded
// without one.
constexpr size_t kLoadedAtRange5 = 45;
constexpr size_t kShownAtRange5 = 21;
// Divides a call that waited for the hand-over, which takes at least this long, from one that
// returned at once.
constexpr auto kHandOverWait = std::chrono::milliseconds(20);

class WorkerMode : public WorldTest {
protected:
    // Holds copies of the vertex data, so a snapshot stays valid after the terrain is cleared and
    // rebuilt. Equality is exact, down to each float and the order of the vertices.
    struct Shown {
        std::vector<Vector3> positions;
        std::vector<Vector4> light;

        bool operator==(const Shown&) const = default;
    };

    /// The level-0 mesh of every chunk that has one, by chunk index.
    std::map<int64_t, Shown> ShownMeshes() const {
        std::map<int64_t, Shown> shown;
        for (const auto& [index, chunk] : terrain.chunkHashMap) {
            if (chunk->hasMesh && chunk->mr[0]->mesh) {
                const Mesh& mesh = *chunk->mr[0]->mesh;
                shown[index] = {{mesh.Positions().begin(), mesh.Positions().end()},
                                {mesh.WideUVs(3).begin(), mesh.WideUVs(3).end()}};
            }
        }
        return shown;
    }

    /// A settled flat world in which a worker without threads waits to light one edited chunk.
    Chunk3D& EditInWorkerModeWithoutThreads() {
        StartWorld(Generator::Flat, 4);
        // Must be set before CheckThreads. The terrain then has workers, but nothing runs until
        // the test calls ExecuteThreadWork.
        terrain.multiThreading = false;
        terrain.CheckThreads();
        return *terrain.SetBlock({8, kFlatGround + 1, 8}, kLamp);
    }

    static std::chrono::milliseconds Timed(const std::function<void()>& action) {
        const Clock::time_point start = Clock::now();
        action();
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    }
};

TEST_F(WorkerMode, EveryModeBuildsTheSameLandAsTheStagedPipeline) {
    StartWorld(Generator::Biome, kRange, 7);
    // The reference is taken before the first mode clears the terrain.
    const std::map<int64_t, Shown> staged = ShownMeshes();
    ASSERT_EQ(staged.size(), kShownAtRange5);

    enum class Mode { FourThreads, OneThread, NoThreads, StoppedHalfway, Sequential };
    for (const Mode mode :
         {Mode::FourThreads, Mode::OneThread, Mode::NoThreads, Mode::StoppedHalfway, Mode::Sequential}) {
        SCOPED_TRACE(static_cast<int>(mode));
        terrain.Clear();
        // Thread count and threading mode are set before CheckThreads creates the workers from
        // them.
        terrain.threadCount = mode == Mode::OneThread ? 1 : 4;
        terrain.multiThreading = mode != Mode::NoThreads;
        if (mode == Mode::Sequential) {
            terrain.Update2();
        } else {
            terrain.CheckThreads();
            EXPECT_TRUE(terrain.HasWorkers());
            if (mode == Mode::StoppedHalfway) {
                // Slow workers may have handed everything over before a mesh is seen waiting.
                do {
                    // Keeps the main side going until a chunk is loaded and a mesh waits, so that
                    // the stop comes in the middle of the work. IsLoading ends the loop if the
                    // workers finish first.
                    terrain.UpdateInternal(true);
                } while ((terrain.chunkHashMap.Count() == 0 || terrain.MainItemCount() == 0) && terrain.IsLoading());
                terrain.StopThreads(true);
                EXPECT_FALSE(terrain.HasWorkers());
            }
            // Finishes on this thread whatever the workers have left, including the work that the
            // early stop cut short.
            terrain.FinishPipelineDirect();
        }
        EXPECT_EQ(terrain.chunkHashMap.Count(), kLoadedAtRange5);
        EXPECT_TRUE(ShownMeshes() == staged);
        // Each mode has to start without workers from the one before, and with threading switched
        // on again.
        terrain.StopThreads(true);
        terrain.multiThreading = true;
    }
}

TEST_F(WorkerMode, CheckingAgainAddsNoWorkersAndStoppingWithoutWorkersReturnsAtOnce) {
    // There are no workers yet, so this must return without waiting for any.
    terrain.StopThreads(true);
    EXPECT_TRUE(terrain.BuildThreads().empty());

    terrain.CheckThreads();
    terrain.CheckThreads();
    EXPECT_EQ(terrain.BuildThreads().size(), 4U);
    EXPECT_EQ(terrain.ThreadData().size(), 4U);
    EXPECT_EQ(terrain.ThreadsRunning(), 4);

    // The workers report each stop again once they have stopped; each counts once.
    terrain.StopThreads(false);
    // Neither call waits, so the workers may or may not have ended when the count is read, and
    // only its lower bound is certain. If one of the four stops counted twice, the count would end
    // at -1.
    terrain.StopThreads(false);
    EXPECT_GE(terrain.ThreadsRunning(), 0);
    // Waits for the workers, so from here on the exact count can be checked.
    terrain.StopThreads(true);
    EXPECT_EQ(terrain.ThreadsRunning(), 0);
    EXPECT_TRUE(terrain.BuildThreads().empty());
    EXPECT_FALSE(terrain.HasWorkers());
}

TEST_F(WorkerMode, AWorkerWaitsForItsMeshesToBeHandedOverBeforeItBuildsAgain) {
    Chunk3D& chunk = EditInWorkerModeWithoutThreads();
    const std::shared_ptr<Mesh> before = chunk.mr[0]->mesh;

    EXPECT_TRUE(terrain.ExecuteThreadWork(-1)) << "light";
    // Repeats the background step until a finished mesh waits for the main side.
    while (terrain.MainItemCount() == 0) {
        ASSERT_TRUE(terrain.ExecuteThreadWork(0));
    }
    // While a mesh waits, the call does no work, takes at least the hand-over wait and returns
    // false. The chunk still shows its old mesh, since only the main step replaces it.
    EXPECT_GE(Timed([&] { EXPECT_FALSE(terrain.ExecuteThreadWork(0)); }), kHandOverWait);
    EXPECT_EQ(chunk.mr[0]->mesh, before);

    EXPECT_FALSE(terrain.ExecuteMainWork());
    EXPECT_NE(chunk.mr[0]->mesh, before);
    EXPECT_TRUE(terrain.visibleChunks.contains(&chunk));
    while (terrain.IsLoading()) {
        // False means that the worker can do nothing for now, so the main side takes its turn.
        if (!terrain.ExecuteThreadWork(0)) {
            terrain.ExecuteMainWork();
        }
    }
    // With nothing waiting to be handed over, the idle call has no reason to wait.
    EXPECT_LT(Timed([&] { EXPECT_FALSE(terrain.ExecuteThreadWork(0)); }), kHandOverWait);
}

TEST_F(WorkerMode, MeshesOfAChunkThatLeftAreDroppedOrRemovedWithoutShowingThem) {
    enum class Way { Released, Removed };
    for (const Way way : {Way::Released, Way::Removed}) {
        Chunk3D& chunk = EditInWorkerModeWithoutThreads();
        // Ends when the worker returns false, which it does once its mesh waits for the main side.
        while (terrain.ExecuteThreadWork(0)) {
        }
        ASSERT_EQ(terrain.MainItemCount(), 1);
        if (way == Way::Released) {
            // The name is copied before the release, because afterwards the test uses only the
            // address of the chunk.
            const std::string name = chunk.GetNode().name;
            terrain.Pipeline().Release(chunk);
            terrain.ExecuteMainWork();
            EXPECT_TRUE(log.Contains(fmt::format("Chunk {} not in chunkHashMap list", name)));
        } else {
            EXPECT_TRUE(terrain.RemoveChunkFromWorkingQueues(chunk));
            // The first call took the chunk out, so a second one finds nothing and returns false.
            EXPECT_FALSE(terrain.RemoveChunkFromWorkingQueues(chunk));
        }
        EXPECT_EQ(terrain.MainItemCount(), 0);
        EXPECT_FALSE(terrain.visibleChunks.contains(&chunk));
        log.Clear();
    }
}

TEST_F(WorkerMode, AChunkThatLacksANeighbourKeepsItsMeshAndTakesOnlyItsNewLight) {
    StartWorld(Generator::Flat, 4);
    terrain.multiThreading = false;
    terrain.CheckThreads();
    Chunk3D& chunk = *terrain.GetChunkByPos({});
    const std::shared_ptr<Mesh> mesh = chunk.mr[0]->mesh;
    ASSERT_TRUE(mesh);
    const float green = PackColor(Color(0, 1, 0, 1));
    // Counts in the mesh held since the start, so a rise proves that the light was written into
    // that same mesh and not into a new one.
    const auto greenVertices = [&] { return std::ranges::count(mesh->WideUVs(3), green, &Vector4::x); };
    ASSERT_EQ(greenVertices(), 0);

    const int east = Chunk3D::NeighbourSlot(1, 0);
    Chunk3D& neighbour = *chunk.chunkNeighbours[east];
    // Without its eastern neighbour the chunk must not be built again.
    chunk.RemoveNeighbour(east);
    // The light is written straight into the map, so the chunk has to be queued by hand.
    // Components 0, 15, 0, 15 should reach the vertices as the packed colour 0, 1, 0, 1.
    std::ranges::fill(chunk.mLightMap, LightValue::Make(0, 15, 0, 15));
    terrain.Pipeline().QueueForLight(chunk);
    while (terrain.ExecuteThreadWork(0)) {
    }
    // Light alone also goes through the hand-over, so one item waits although no mesh was built.
    ASSERT_EQ(terrain.MainItemCount(), 1);
    terrain.ExecuteMainWork();
    EXPECT_EQ(chunk.mr[0]->mesh, mesh) << "not built again";
    EXPECT_GT(greenVertices(), 0) << "takes its new light";
    EXPECT_TRUE(terrain.visibleChunks.contains(&chunk));

    chunk.ConnectNeighbour(east, neighbour);
    // With the neighbour back, finishing the pipeline must replace the mesh without another
    // request from the test.
    terrain.FinishPipelineDirect();
    EXPECT_NE(chunk.mr[0]->mesh, mesh) << "built again once whole";
    EXPECT_THAT(log.Problems(), testing::IsEmpty());
}

TEST_F(WorkerMode, TheOverrideMaterialDrawsTheChunksThatItShowsAndOutlastsTheDetailStep) {
    Chunk3D& chunk = EditInWorkerModeWithoutThreads();
    const std::vector<std::shared_ptr<Material>> own = chunk.mr[0]->materials;
    // A copy of the chunk's own material is a separate object, so comparing pointers tells the two
    // apart.
    terrain.overrideMaterial = std::make_shared<Material>(*own.front());
    while (terrain.IsLoading()) {
        if (!terrain.ExecuteThreadWork(0)) {
            terrain.ExecuteMainWork();
        }
    }
    ASSERT_TRUE(terrain.visibleChunks.contains(&chunk));
    // Looks at the detail level that the chunk shows now, which need not be level 0.
    const auto shown = [](const Chunk3D& shownChunk) { return shownChunk.mr[shownChunk.chunkLODLevel]->materials; };
    EXPECT_THAT(shown(chunk), testing::Each(terrain.overrideMaterial));
    // The detail step sets the materials anew and must choose the override again.
    chunk.UpdateGeomAndMaterialLOD();
    EXPECT_THAT(shown(chunk), testing::Each(terrain.overrideMaterial));

    // Clears the override but keeps its pointer, to check that the next detail step no longer uses
    // it.
    const std::shared_ptr<Material> overridden = std::exchange(terrain.overrideMaterial, nullptr);
    chunk.UpdateGeomAndMaterialLOD();
    EXPECT_THAT(shown(chunk), testing::Not(testing::Contains(overridden)));
}

TEST_F(WorkerMode, RemovingAChunkTakesItFromTheFirstQueueThatHoldsIt) {
    Chunk3D& chunk = EditInWorkerModeWithoutThreads();
    // The edited chunk waits only for its light, so a single removal empties the work queue.
    EXPECT_TRUE(terrain.RemoveChunkFromWorkingQueues(chunk));
    EXPECT_EQ(terrain.WorkItemCount(), 0);
    EXPECT_FALSE(terrain.RemoveChunkFromWorkingQueues(chunk));
}

TEST_F(WorkerMode, ADeadlockIsReportedOnlyAfterTheGivenStepsWithoutProgressWhileThereIsWork) {
    StartWorld(Generator::Flat, 4);
    // Nothing works on the edited chunk in between.
    struct Case {
        bool hasWork;
        int calls;
        bool reports;
    };
    // The limit is 10000 steps without progress. Call 10000 is still silent, call 10001 reports,
    // and call 10002 returns false again, because the report is true for one call only. Without
    // work even 20000 calls report nothing.
    for (const Case& check :
         {Case{true, 10000, false}, Case{true, 10001, true}, Case{true, 10002, false}, Case{false, 20000, false}}) {
        SCOPED_TRACE(check.calls);
        if (check.hasWork) {
            terrain.SetBlock({8, kFlatGround + 1, 8}, kLamp);
        }
        // The first call sees the work appear.
        terrain.IsDeadLocked();
        bool reported = false;
        for (int call = 0; call < check.calls; ++call) {
            // Keeps the answer of the last call only, so the case with 10002 calls ends on false
            // although the call before it reported.
            reported = terrain.IsDeadLocked();
        }
        EXPECT_EQ(reported, check.reports);
        terrain.FinishPipelineDirect();
        // Sees that the work is gone, so the next case counts from the start.
        terrain.IsDeadLocked();
    }
    // Once in each run of more than the given steps.
    EXPECT_EQ(log.Count("Deadlock detected!"), 2U);
    EXPECT_TRUE(log.Contains("WorkItemCount : 1   MainItemCount : 0   ThreadsWorking : 0"));
}

TEST_F(WorkerMode, BuildingAtOnceLogsItsFiguresAndStopsTheWorkers) {
    terrain.visibilityRange = kRange;
    terrain.BuildInit();
    terrain.CheckThreads();
    // Called while the four workers run, it logs a warning and one line for each of them.
    terrain.BuildInit();
    EXPECT_TRUE(log.Contains("Threads still running!"));
    EXPECT_EQ(log.Count("Thread with index : "), 4U);

    // One step is too few to build the terrain, so the build breaks off, yet it still has to stop
    // the workers.
    terrain.Build(1);
    EXPECT_TRUE(log.Contains("FORCED BREAK!"));
    EXPECT_FALSE(terrain.HasWorkers());
    terrain.CheckThreads();
    // This limit is high enough to finish, so the count of forced breaks stays at one.
    terrain.Build(100000);
    EXPECT_FALSE(terrain.HasWorkers());
    EXPECT_EQ(log.Count("FORCED BREAK!"), 1U);
    EXPECT_TRUE(log.Contains(fmt::format("Terrain Count : {} - BuildTime : ", kLoadedAtRange5)));
    EXPECT_TRUE(log.Contains("Chunk Build Count : "));
    EXPECT_TRUE(log.Contains("Propagate Time : "));
    EXPECT_TRUE(log.Contains("Build : "));
    EXPECT_EQ(terrain.visibleChunks.size(), kShownAtRange5);
}

TEST_F(WorkerMode, ClearingForgetsTheChunksItShowed) {
    StartWorld(Generator::Flat, kRange);
    terrain.CheckThreads();
    // Clears while workers may still be loading, and the terrain must still build completely
    // afterwards.
    terrain.Clear();
    terrain.CheckThreads();
    terrain.FinishPipelineDirect();
    ASSERT_EQ(terrain.visibleChunks.size(), kShownAtRange5);
    terrain.StopThreads(true);

    terrain.Clear();
    EXPECT_TRUE(terrain.visibleChunks.empty());
    terrain.FinishPipelineDirect();
    for (Chunk3D* shown : terrain.visibleChunks) {
        // Each shown chunk must be the one now loaded under its index, not one left from before
        // the clear.
        EXPECT_EQ(terrain.GetChunkByIndex(shown->mChunkIndex), shown);
    }
}

TEST_F(WorkerMode, EditsMadeWhileWorkersLoadAndLightAreKeptOrRefused) {
    StartWorld(Generator::Flat, kRange);
    terrain.Clear();
    terrain.CheckThreads();
    std::vector<Vector3> kept;
    size_t refused = 0;
    // Edits reach 5 * 16 = 80 cells each way, so x and z run from -80 to 79.
    constexpr int kHalfSpan = kRange * 16;
    constexpr int kSpan = 2 * kHalfSpan;
    constexpr size_t kEnough = 200;
    // Stops once enough edits were accepted; the step limit keeps the test finite if they never
    // are.
    for (int step = 0; step < 5000 && kept.size() < kEnough; ++step) {
        for (int i = 0; i < 6; ++i) {
            // Spreads the edits without random numbers. Step 3 with i = 1 gives x = (111 + 53) %
            // 160 - 80 = -76. The height depends on i alone, so a cell hit twice gets the same
            // kind of block.
            const Vector3 cell(static_cast<float>((step * 37 + i * 53) % kSpan - kHalfSpan), kFlatGround + 1 + i,
                               static_cast<float>((step * 29 + i * 71) % kSpan - kHalfSpan));
            // A null result means that the edit was refused, so the cell is not expected to hold a
            // block later.
            if (terrain.SetBlock(cell, i % 2 == 0 ? kLamp : kStone)) {
                kept.push_back(cell);
            } else {
                ++refused;
            }
        }
        terrain.UpdateInternal(false);
        // The workers fill the chunks meanwhile, however busy the machine is.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    terrain.FinishPipelineDirect();
    // The workers are stopped before the blocks are read back.
    terrain.StopThreads(true);
    ASSERT_GE(kept.size(), kEnough);
    for (const Vector3 cell : kept) {
        // The list does not say which block went in, so it is enough that the cell is not empty.
        EXPECT_NE(terrain.GetBlock(cell), 0U) << cell.x << " " << cell.y << " " << cell.z;
    }
    EXPECT_GT(refused, 0U) << "where nothing is loaded yet";
}

} // namespace
