/*
 * Moves chunks through loading, lighting and meshing, split between a per-frame step and worker
 * threads. The step fills chunksToProcess; ProcessQueue takes a task from it, does the heavy work
 * and pushes a completion, which the next step runs on its own thread. A taken chunk has IsLocked
 * set until its completion runs or its task is dropped, and this keeps it from being deleted or
 * queued in the meantime. mProcessLock covers the task queue, mDispatchLock the completions, and
 * each chunk's mBlockDataLock its cells and links.
 */
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderValues.h"
#include "legacy/BlockTerrain.h"
#include "legacy/ColumnTerrainGen.h"
#include "legacy/GeometryBuffer.h"
#include "world/terrain/ChunkWorkerThread.h"
#include "world/terrain/CircuitSimulation.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace Brickvale {

using namespace Engine;
using ChunkState = Chunk::ChunkState;
using ChunkTask = Chunk::ChunkTask;

namespace {

constexpr int kIdleSleepMs = 5;
// dispatchDelay is set to this when a completion runs and falls by one at every step, so it
// reaches 0 ten steps after the last completion.
constexpr int kDispatchDelay = 10;

bool IsIdle(const Chunk& chunk) {
    return !chunk.InNeededQueue && !chunk.IsLocked && !chunk.InProcessQueue;
}

/// The chunk and its links, each once, in address order: the order in which workers lock them.
std::vector<Chunk*> Neighbourhood(Chunk& chunk) {
    std::array<Chunk*, Chunk::kNeighbourCount> known{};
    {
        const std::scoped_lock lock(chunk.mBlockDataLock);
        // ConnectChunks rewrites the links under the same lock. The lock is let go before
        // NeighbourhoodLock starts, as keeping it would break the address order.
        known = chunk.chunkNeighbours;
    }
    std::vector<Chunk*> links;
    for (Chunk* link : known) {
        if (link) {
            links.push_back(link);
        }
    }
    links.push_back(&chunk);
    std::ranges::sort(links);
    const auto [first, last] = std::ranges::unique(links);
    links.erase(first, last);
    return links;
}

/// Holds the cell locks of a chunk and its links while a worker lights and meshes it.
class NeighbourhoodLock {
public:
    // Workers on adjacent chunks share some of these locks. As they take them in the same order,
    // neither can hold one that the other needs while waiting for one that the other has.
    explicit NeighbourhoodLock(Chunk& chunk) : mLinks(Neighbourhood(chunk)) {
        for (Chunk* link : mLinks) {
            link->mBlockDataLock.lock();
        }
    }
    ~NeighbourhoodLock() {
        for (auto link = mLinks.rbegin(); link != mLinks.rend(); ++link) {
            (*link)->mBlockDataLock.unlock();
        }
    }
    NeighbourhoodLock(const NeighbourhoodLock&) = delete;
    NeighbourhoodLock& operator=(const NeighbourhoodLock&) = delete;

private:
    std::vector<Chunk*> mLinks;
};

/// Counts a taken task until its step returns, by which time its completion is queued or it was dropped.
class InFlight {
public:
    // Does not count up: TakeTask has done so in the same locked section as the pop, so that under
    // mProcessLock a task is found either queued or in flight.
    explicit InFlight(std::atomic<int>& count) : mCount(count) {}
    ~InFlight() { --mCount; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    std::atomic<int>& mCount;
};

} // namespace

void BlockTerrain::PerFrameStep() {
    // A range beyond the radius tables would fail every frame.
    visibilityRange = std::clamp(visibilityRange, 0, std::max(0, maxVisibilityRange - 2));
    // The needed chunks are recalculated when a target's key differs from the last one, so the
    // last keys are reset to let a new range take hold without a target moving.
    if (lastVisibilityRange != visibilityRange) {
        ResetLastActiveIndeces();
        lastVisibilityRange = visibilityRange;
        Fog& fog = RenderSettings::Current().fog;
        fog.mode = FogMode::Linear;
        // Half the range, in whole chunks.
        const int halfRange = visibilityRange / 2;
        // A range of 5 has a half of 2, so the fog starts at 2 chunk widths and is full at 6.
        fog.start = static_cast<float>(halfRange * Chunk::sChunkDim);
        fog.end = static_cast<float>(visibilityRange * Chunk::sChunkDim + Chunk::sChunkDim);
    }
    InternalUpdate();
}

// Returns 1 when the queue is too long to go on, 0 when the needed chunks were recalculated and 2
// otherwise.
int BlockTerrain::InternalUpdate() {
    ++updateCount;
    static const ShaderProperty kSunLight("_SunLight");
    ShaderGlobals().SetColor(kSunLight, SkyColor * ambientIntensity);
    CheckThreadPool();
    if (ModifiedBlocksReceived.HasSubscribers() && !modifiedBlocks.empty()) {
        ModifiedBlocksReceived.Raise(modifiedBlocks);
    }
    modifiedBlocks.clear();
    if (useMultiThreading) {
        for (const auto& worker : threadPool) {
            worker->Start();
        }
    } else {
        // Without workers one task is run per step, on this thread.
        ProcessQueue(0);
    }
    // One chunk is reset per step, which spreads the work after many chunks were deleted at once.
    if (!chunksToReset.empty()) {
        Chunk* chunk = chunksToReset.front();
        chunksToReset.pop_front();
        if (!chunk->dataResetted) {
            chunk->ResetData();
        }
    }
    const size_t queued = StepQueues();
    neighboursLoaded.clear();
    // A backlog puts off relights and recalculation. With 2 targets and a disk of 100 offsets,
    // that starts at 201 queued tasks.
    if (queued > activeTargets.size() * mDiskIndexOffsets.at(visibilityRange + 1).size()) {
        return 1;
    }
    if (queued == 0) {
        QueueRelights();
    }
    if (TrackTargets()) {
        RecalcNeededChunks(lastActiveIndeces);
        return 0;
    }
    return 2;
}

// Holds mProcessLock throughout, so no worker can take a task while the queues are rearranged.
// Completions run first because they unlock chunks and fill neighboursLoaded, which the loop after
// them uses. Block changes come before ProcessNeededChunks, so that the rebuilds they ask for can
// go out in the same step.
size_t BlockTerrain::StepQueues() {
    const std::scoped_lock lock(mProcessLock);
    RunDispatchedActions();
    for (Chunk* chunk : neighboursLoaded) {
        if (chunk->CurrentChunkState() <= ChunkState::WaitingForDependencies) {
            chunk->SetChunkState(ChunkState::NeighboursLoaded);
            neededChunks.emplace_front(chunk->mChunkIndex, ChunkTask::BuildAndLight);
        }
    }
    if (electricGraph) {
        electricGraph->InternalUpdate();
    }
    ApplyBlockModifications();
    ProcessNeededChunks();
    RemoveUnNeededChunks();
    return chunksToProcess.size();
}

void BlockTerrain::RunDispatchedActions() {
    std::vector<std::function<void()>> actions;
    {
        const std::scoped_lock lock(mDispatchLock);
        --dispatchDelay;
        // The list is swapped out so that the actions run without mDispatchLock, and workers can
        // push new completions meanwhile.
        actions.swap(dispatchedActions);
    }
    for (const std::function<void()>& action : actions) {
        dispatchDelay = kDispatchDelay;
        action();
    }
}

void BlockTerrain::QueueRelights() {
    for (Chunk* chunk : relightQueue) {
        // A listed chunk may since have gone to the pool or been given another key, so the map
        // must still lead from its key to this very chunk.
        if (IsIdle(*chunk) && chunk->needsRelight != 0 &&
            chunk->CurrentChunkState() >= ChunkState::WaitingForDependencies &&
            FindChunk(chunk->mChunkIndex) == chunk) {
            chunk->InNeededQueue = true;
            neededChunks.emplace_back(chunk->mChunkIndex, ChunkTask::CalcLight);
        }
    }
}

// Tells whether a target has entered another chunk. A target that is gone keeps its last key and
// causes no change.
bool BlockTerrain::TrackTargets() {
    if (lastActiveIndeces.size() != activeTargets.size()) {
        lastActiveIndeces.assign(activeTargets.size(), 0);
    }
    bool changed = false;
    for (size_t i = 0; i < activeTargets.size(); ++i) {
        const Node* target = activeTargets[i].Get();
        if (!target) {
            continue;
        }
        const Vector3 chunk = Chunk::GetChunkPos(target->Position());
        const ChunkKey key = GetIndexByChunkCoord(TruncateToInt(chunk.x), TruncateToInt(chunk.z));
        if (key != lastActiveIndeces[i]) {
            lastActiveIndeces[i] = key;
            changed = true;
        }
    }
    return changed;
}

void BlockTerrain::ProcessQueue(int) {
    // Caps the geometry buffers in use at four per thread, so 3 threads pause above 12. Buffers
    // are freed by completions on the step's thread, which is why the pause applies to workers
    // alone: there, sleeping would hold up the freeing itself.
    const int limit = std::max(1, 4 * threadCount.load());
    if (useMultiThreading && Chunk::ActiveBuffers() > limit) {
        ChunkWorkerThread::Sleep(kIdleSleepMs);
        return;
    }
    ChunkTask task = ChunkTask::None;
    Chunk* chunk = TakeTask(task);
    if (!chunk) {
        if (useMultiThreading) {
            ChunkWorkerThread::Sleep(kIdleSleepMs);
        }
        return;
    }
    const InFlight done(mTasksInFlight);
    const ChunkState state = chunk->CurrentChunkState();
    // No completion follows a dropped task, so each early return has to clear IsLocked itself, or
    // the chunk would stay busy for good.
    if (task == ChunkTask::Load && state > ChunkState::UnInitialized) {
        chunk->IsLocked = false;
        return;
    }
    if (task == ChunkTask::BuildAndLight || task == ChunkTask::CalcLight || task == ChunkTask::Relight) {
        // Its neighbours are not all known to be loaded yet; StepQueues queues the build once
        // InformNeighbours has listed the chunk.
        if (state == ChunkState::BlockDataLoaded) {
            chunk->IsLocked = false;
            return;
        }
        // The task is fitted to what the chunk has: without data it is loaded first, and without
        // an earlier build a relight becomes a full build.
        if (state <= ChunkState::UnInitialized) {
            task = ChunkTask::Load;
        } else if (chunk->rebuildCount == 0) {
            task = ChunkTask::BuildAndLight;
        }
    }
    ChunkWorkerThread::Sleep(multiThreadDelayMS);
    RunTask(*chunk, task);
}

Chunk* BlockTerrain::TakeTask(ChunkTask& task) {
    const std::scoped_lock lock(mProcessLock);
    if (chunksToProcess.empty()) {
        return nullptr;
    }
    const auto [key, queuedTask] = chunksToProcess.front();
    chunksToProcess.pop_front();
    Chunk* chunk = FindChunkLocked(key);
    if (!chunk) {
        int x = 0;
        int z = 0;
        GetChunkCoordByIndex(key, x, z);
        Log::Error("Chunk : {} / {} not in HashTable anymore but was in ProcessQueue", x, z);
        return nullptr;
    }
    // From here IsLocked stands in for InProcessQueue, so that under mProcessLock the chunk counts
    // as busy without a break.
    chunk->IsLocked = true;
    ++mTasksInFlight;
    chunk->InProcessQueue = false;
    chunk->InNeededQueue = false;
    task = queuedTask;
    return chunk;
}

void BlockTerrain::RunTask(Chunk& chunk, ChunkTask task) {
    switch (task) {
    case ChunkTask::Load: {
        {
            const std::scoped_lock lock(chunk.mBlockDataLock);
            LoadOrGenerateChunk(chunk);
        }
        // The reference stays good until the completion runs, as RemoveUnNeededChunks passes over
        // a chunk with IsLocked set.
        PushDispatched([this, &chunk] { CompleteLoad(chunk); });
        return;
    }
    case ChunkTask::CalcLight: {
        // The light may have been settled by another task since this one was queued.
        if (chunk.needsRelight == 0) {
            chunk.IsLocked = false;
            return;
        }
        chunk.GetGeometryBuffer();
        {
            const NeighbourhoodLock lock(chunk);
            chunk.BlendInNeighbourChunks(true);
            chunk.Relight();
        }
        PushDispatched([this, &chunk] { CompleteBuild(chunk, true); });
        return;
    }
    case ChunkTask::BuildAndLight: {
        chunk.GetGeometryBuffer();
        {
            const NeighbourhoodLock lock(chunk);
            // Own light is spread first, then the neighbours' is blended in, and the mesh is built
            // last, from the finished light.
            for (int channel = 0; channel < 4; ++channel) {
                chunk.PropagateLightNew(channel);
            }
            chunk.BlendInNeighbourChunks(false);
            chunk.Relight();
            chunk.RebuildMeshGeometry();
        }
        PushDispatched([this, &chunk] { CompleteBuild(chunk, false); });
        return;
    }
    default:
        Log::Error("! ProcessQueue : {}", chunk.ToString2());
        chunk.IsLocked = false;
    }
}

void BlockTerrain::PushDispatched(std::function<void()> action) {
    const std::scoped_lock lock(mDispatchLock);
    dispatchedActions.push_back(std::move(action));
}

void BlockTerrain::CompleteLoad(Chunk& chunk) {
    chunk.InstantiateDeferredGameObjects();
    if (chunk.CurrentChunkState() <= ChunkState::UnInitialized) {
        chunk.SetChunkState(ChunkState::BlockDataLoaded);
    }
    chunk.IsLocked = false;
    // The links are renewed in both directions before InformNeighbours, which judges by them
    // whether a neighbourhood is complete.
    ConnectChunks(chunk);
    for (Chunk* link : chunk.chunkNeighbours) {
        if (link && link != &chunk) {
            ConnectChunks(*link);
        }
    }
    InformNeighbours(chunk);
    ChunkDataLoaded.Raise(chunk);
}

void BlockTerrain::CompleteBuild(Chunk& chunk, bool relightOnly) {
    chunk.FinishRebuild(relightOnly);
    chunk.FreeGeometryBuffer();
    chunk.IsLocked = false;
    // A relight does not pass the request on; otherwise two neighbours could keep each other
    // relighting without end.
    if (relightOnly) {
        return;
    }
    for (int i = 0; i < Chunk::kNeighbourCount; ++i) {
        Chunk* link = chunk.chunkNeighbours[static_cast<size_t>(i)];
        if (i == Chunk::kSelf || !link || !IsIdle(*link) || link->needsRelight == 0 ||
            link->CurrentChunkState() <= ChunkState::BlockDataLoaded) {
            continue;
        }
        if (std::ranges::find(relightQueue, link) == relightQueue.end()) {
            relightQueue.push_back(link);
        }
    }
}

// The pool is filled only when empty, so a changed threadCount takes hold after the workers have
// been stopped.
void BlockTerrain::CheckThreadPool() {
    threadCount = std::clamp(threadCount.load(), 1, kMaxThreads);
    if (useMultiThreading) {
        if (threadPool.empty()) {
            StartThreads();
        }
    } else if (!threadPool.empty()) {
        StopThreads();
    }
}

void BlockTerrain::StartThreads() {
    threadPool.clear();
    for (int i = 0; i < threadCount; ++i) {
        threadPool.push_back(std::make_unique<ChunkWorkerThread>(i, [this](int index) { ProcessQueue(index); }));
    }
}

void BlockTerrain::StopThreads() {
    // All are told to stop before the first is waited for, so they wind down at the same time.
    for (const auto& worker : threadPool) {
        worker->SetRunning(false);
    }
    // Each worker finishes the step that it is in; its destructor waits for that.
    threadPool.clear();
}

} // namespace Brickvale
