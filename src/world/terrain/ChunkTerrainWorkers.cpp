/*
 * Connects the terrain to its worker threads and drives the pipeline without them. Most thread
 * calls pass to a `TerrainWorkers` that is made on first use, while the plain queries answer for
 * its absence without making one. `BuildStep` updates the circuit graph and then steps the
 * pipeline, `Update2` does one sequential step of load, light and mesh, and `Build` loops until
 * the terrain settles. `Update2` and `BuildInit` refuse to run while workers are active.
 */
#include "engine/core/Log.h"
#include "engine/render/ShaderValues.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"
#include "world/terrain/CircuitSimulation.h"
#include "world/terrain/TerrainPipeline.h"
#include "world/terrain/TerrainWorkers.h"

#include <chrono>

namespace Brickvale {

using namespace Engine;

namespace {

using Clock = std::chrono::steady_clock;

/// The sequential mode's area always reaches past the target's neighbours.
constexpr int kMinSequentialRange = 3;

// Whole milliseconds, rounded towards zero: 1999 microseconds give 1.
int64_t Milliseconds(const std::atomic<int64_t>& microseconds) {
    return microseconds / 1000;
}

void ZeroChunkCounters() {
    Chunk3D::buildCountAll = 0;
    Chunk3D::lightCountAll = 0;
    Chunk3D::meshCount = 0;
}

} // namespace

TerrainWorkers& ChunkTerrain::Workers() {
    if (!mWorkers) {
        mWorkers = std::make_unique<TerrainWorkers>(*this, Pipeline());
    }
    return *mWorkers;
}

bool ChunkTerrain::HasWorkers() const {
    return mWorkers && mWorkers->IsActive();
}

void ChunkTerrain::CheckThreads() {
    Workers().CheckThreads();
}

// Does not go through `Workers()`, so stopping a terrain that never had workers does not create
// them.
void ChunkTerrain::StopThreads(bool waitForEnd) {
    if (mWorkers) {
        mWorkers->StopThreads(waitForEnd);
    }
}

bool ChunkTerrain::ExecuteThreadWork(int index) {
    return Workers().ExecuteThreadWork(index);
}

bool ChunkTerrain::ExecuteMainWork() {
    return Workers().ExecuteMainWork();
}

bool ChunkTerrain::RemoveChunkFromWorkingQueues(Chunk3D& chunk) {
    return Workers().RemoveChunkFromWorkingQueues(chunk);
}

bool ChunkTerrain::IsDeadLocked() {
    return Workers().IsDeadLocked();
}

const std::vector<std::unique_ptr<ChunkWorkerThread>>& ChunkTerrain::BuildThreads() const {
    // Static, because the function returns a reference that must stay valid after the call.
    static const std::vector<std::unique_ptr<ChunkWorkerThread>> kNone;
    return mWorkers ? mWorkers->BuildThreads() : kNone;
}

const std::vector<std::unique_ptr<ThreadData>>& ChunkTerrain::ThreadData() const {
    static const std::vector<std::unique_ptr<Brickvale::ThreadData>> kNone;
    return mWorkers ? mWorkers->Data() : kNone;
}

int ChunkTerrain::ThreadsWorking() const {
    return mWorkers ? mWorkers->ThreadsWorking() : 0;
}

int ChunkTerrain::ThreadsRunning() const {
    return mWorkers ? mWorkers->ThreadsRunning() : 0;
}

void ChunkTerrain::AddLog(const std::string& message) {
    Workers().AddLog(message);
}

void ChunkTerrain::PrintLog() {
    Workers().PrintLog();
}

void ChunkTerrain::BuildStep() {
    // The lock covers only the graph's update and is released at the end of this block, before the
    // pipeline step. Without active workers the lock object holds no mutex.
    if (electricGraph) {
        // Loaded circuit blocks join the graph from the workers.
        const std::unique_lock lock =
            HasWorkers() ? std::unique_lock(mWorkers->Lock()) : std::unique_lock<std::recursive_mutex>();
        electricGraph->InternalUpdate();
    }
    // A loading screen steps the pipeline within its own slice.
    if (mLoadingScreens == 0) {
        UpdateInternal();
    }
}

// One step in a fixed order: chunks are loaded, then the light queue is emptied, then the build
// queue, so meshes are built after the light has spread. Without a target only the sunlight colour
// and the visibility range are brought up to date.
void ChunkTerrain::Update2() {
    if (HasWorkers()) {
        Log::Error("Update2 is refused while worker threads are running");
        return;
    }
    static const ShaderProperty kSunLight("_SunLight");
    ShaderGlobals().SetColor(kSunLight, SkyColor * ambientIntensity);
    visibilityRange = std::clamp(visibilityRange, kMinSequentialRange, kMaxVisibilityRange);
    if (!target) {
        return;
    }
    TerrainPipeline& pipeline = Pipeline();
    // `MoveToWantedArea` stands first so that it runs at every step; the load queue is looked at
    // only when it returns false.
    if (pipeline.MoveToWantedArea() || !pipeline.LoadQueue().empty()) {
        pipeline.LoadChunks(1);
    }
    // Light spreads on into chunks that join the queue meanwhile; each joins only while its light changes.
    TerrainPipeline::ChunkQueue& lightQueue = pipeline.MutableLightQueue();
    while (!lightQueue.IsEmpty()) {
        Chunk3D& chunk = *lightQueue.First();
        // Taken off before lighting, so that the chunk can join the queue again if its light
        // changes once more.
        lightQueue.RemoveFirst();
        pipeline.LightChunk(chunk);
    }
    TerrainPipeline::ChunkQueue& buildQueue = pipeline.BuildQueue();
    while (!buildQueue.IsEmpty()) {
        Chunk3D& chunk = *buildQueue.First();
        buildQueue.RemoveFirst();
        // A chunk whose neighbours are incomplete leaves the queue without a mesh and does not
        // become visible here.
        if (chunk.NeighboursComplete()) {
            pipeline.BuildNow(chunk);
            visibleChunks.insert(&chunk);
            chunk.ApplyOverrideMaterial();
        }
    }
}

// Steps the pipeline at least once, even for a `maxLoopCount` of 0, and stops when the terrain has
// settled, the target is missing or the count is reached. Blocks the calling thread throughout.
void ChunkTerrain::Build(int maxLoopCount) {
    ZeroChunkCounters();
    if (!materials->Compiled()) {
        materials->Compile();
    }
    Pipeline().ForgetArea();
    const Clock::time_point start = Clock::now();
    int loops = 0;
    do {
        UpdateInternal(true);
        ++loops;
    } while (target && !IsSettled() && loops < maxLoopCount);
    if (target && !IsSettled()) {
        Log::Error("FORCED BREAK!");
    }
    // Waits for the workers to end before the counts and times are read, so that none of them
    // still changes while it is logged.
    StopThreads(true);

    const auto buildTime = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    TerrainPipeline::StageTimes& times = Pipeline().Times();
    Log::Info("Terrain Count : {} - BuildTime : {} - LoopCount : {}", chunkHashMap.Count(), buildTime, loops);
    Log::Info("Chunk Build Count : {} - Chunk Light Count : {} - Chunk Mesh Count : {}", Chunk3D::buildCountAll.load(),
              Chunk3D::lightCountAll.load(), Chunk3D::meshCount.load());
    Log::Info("Propagate Time : {}ms  -  Build/Light Time : {}ms  -  Mesh Time : {}ms  -  Remove Time : {}ms",
              Milliseconds(times.propagate), Milliseconds(times.buildAndLight), Milliseconds(times.mesh),
              Milliseconds(times.remove));
    // Cleared only after logging, so that the next build reports its own times.
    times.Zero();
    PrintLog();
}

void ChunkTerrain::BuildInit() {
    ZeroChunkCounters();
    if (HasWorkers()) {
        Log::Error("Threads still running!");
        for (const std::unique_ptr<ChunkWorkerThread>& worker : BuildThreads()) {
            // A worker told to stop is no longer `Running` but stays `Started` until it leaves its
            // loop, so both are asked.
            if (worker->Running() || worker->Started()) {
                Log::Error("Thread with index : {}", worker->Index());
            }
        }
        // The counters are already zero here, but the terrain is not initialised.
        return;
    }
    if (!materials->Compiled()) {
        materials->Compile();
    }
    Init();
    Pipeline().ForgetArea();
}

} // namespace Brickvale
