#include "world/terrain/TerrainWorkers.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"
#include "world/terrain/TerrainPipeline.h"

#include <algorithm>
#include <chrono>

namespace Brickvale {

using namespace Engine;

namespace {

using namespace std::chrono_literals;

/// How long a worker whose meshes wait for the main thread waits before it reports no work.
constexpr auto kHandOverWait = 20ms;
/// How long an idle worker, or a main thread that waits for meshes, waits before it looks again.
constexpr auto kIdleWait = 10ms;

} // namespace

TerrainWorkers::TerrainWorkers(ChunkTerrain& terrain, TerrainPipeline& pipeline)
    : mTerrain(terrain), mPipeline(pipeline) {}

TerrainWorkers::~TerrainWorkers() {
    Shutdown();
}

void TerrainWorkers::CheckThreads() {
    // Started without the lock, since a worker's stop report takes the lock under its own.
    std::vector<ChunkWorkerThread*> added;
    std::unique_lock lock(mLock);
    mPipeline.SetWorkLock(&mLock);
    const int materialCount = mTerrain.materials->MaterialCount();
    while (mTerrain.multiThreading && std::ssize(buildThreads) < mTerrain.threadCount) {
        const int index = static_cast<int>(buildThreads.size());
        if (index == std::ssize(threadData)) {
            threadData.push_back(std::make_unique<ThreadData>(materialCount));
        }
        ThreadData& data = *threadData[index];
        data.stopped = false;
        auto worker = std::make_unique<ChunkWorkerThread>(
            index, [this, &data](int) { ThreadFunc(data); }, [this, &data](int) { ThreadStopCallbackFunc(data); });
        ++threadsRunning;
        added.push_back(buildThreads.emplace_back(std::move(worker)).get());
    }
    if (threadData.empty()) {
        threadData.push_back(std::make_unique<ThreadData>(materialCount));
    }
    lock.unlock();
    for (ChunkWorkerThread* worker : added) {
        worker->Start();
    }
}

void TerrainWorkers::ThreadFunc(ThreadData& data) {
    if (Work(data)) {
        stepsWithoutProgress = 0;
        return;
    }
    // Without this the idle workers would spin, and fight the main thread for the lock.
    std::unique_lock lock(mLock);
    mChanged.wait_for(lock, kIdleWait, [&] { return HasWorkFor(data); });
}

void TerrainWorkers::ThreadStopCallbackFunc(ThreadData& data) {
    const std::scoped_lock lock(mLock);
    // A worker that is told to stop again after it has stopped reports again; it counts once.
    if (!std::exchange(data.stopped, true)) {
        --threadsRunning;
    }
    mChanged.notify_all();
}

void TerrainWorkers::StopThreads(bool waitForEnd) {
    for (const std::unique_ptr<ChunkWorkerThread>& worker : buildThreads) {
        worker->SetRunning(false);
    }
    if (waitForEnd) {
        std::unique_lock lock(mLock);
        while (threadsRunning > 0) {
            mChanged.wait_for(lock, kIdleWait);
        }
    }
    if (threadsRunning == 0) {
        Reap(true);
    }
}

void TerrainWorkers::Shutdown() {
    for (const std::unique_ptr<ChunkWorkerThread>& worker : buildThreads) {
        worker->SetRunning(false);
    }
    Reap(false);
}

void TerrainWorkers::Reap(bool handOver) {
    std::vector<std::unique_ptr<ChunkWorkerThread>> ended = std::move(buildThreads);
    buildThreads.clear();
    // Waits for the threads, which need the lock to finish their present work and to report their stop.
    ended.clear();
    const std::scoped_lock lock(mLock);
    for (ThreadData* data : std::exchange(mFinished, {})) {
        if (handOver) {
            HandOver(*data);
        }
    }
    // The staged pipeline decorates chunks only in a step that loads some, and all may have been loaded.
    if (handOver) {
        mPipeline.DecorateCompleted();
    }
    threadData.clear();
    mFilling.clear();
    threadsRunning = 0;
    threadsWorking = 0;
    mPipeline.SetWorkLock(nullptr);
}

void TerrainWorkers::Step(bool wait) {
    if (!buildThreads.empty() && threadsRunning == 0) {
        Reap(true);
    }
    if (!IsActive()) {
        mPipeline.Step(wait);
        return;
    }
    bool hadWork = false;
    {
        const std::scoped_lock lock(mLock);
        hadWork = IsLoadingLocked();
        if (!hadWork && mPipeline.MoveToWantedArea()) {
            mChanged.notify_all();
        }
    }
    if (buildThreads.empty() && !threadData.empty()) {
        if (Work(*threadData.front())) {
            stepsWithoutProgress = 0;
        }
    } else if (wait) {
        std::unique_lock lock(mLock);
        mChanged.wait_for(lock, kIdleWait, [&] { return !mFinished.empty() || !IsLoadingLocked(); });
    }
    ExecuteMainWork();
    if (hadWork && !IsLoading()) {
        mTerrain.TerrainFinishBuild.Raise();
    }
    IsDeadLocked();
}

bool TerrainWorkers::ExecuteThreadWork(int index) {
    ThreadData* data = nullptr;
    {
        const std::scoped_lock lock(mLock);
        const size_t slot = static_cast<size_t>(std::max(index, 0));
        if (slot >= threadData.size()) {
            return false;
        }
        data = threadData[slot].get();
    }
    const bool didWork = Work(*data);
    if (didWork) {
        stepsWithoutProgress = 0;
    }
    return didWork;
}

bool TerrainWorkers::Work(ThreadData& data) {
    std::unique_lock lock(mLock);
    const bool didWork = LoadOne(lock) || LightOne() || BuildOne(data, lock);
    if (didWork) {
        mChanged.notify_all();
    }
    return didWork;
}

/// The chunk is filled without the lock: nothing else connects to it, or reaches it, until it is connected.
bool TerrainWorkers::LoadOne(std::unique_lock<std::recursive_mutex>& lock) {
    std::vector<Chunk3D*>& queue = mPipeline.LoadQueue();
    if (queue.empty()) {
        return false;
    }
    Chunk3D& chunk = *queue.front();
    queue.erase(queue.begin());
    mFilling.insert(&chunk);
    ++threadsWorking;
    lock.unlock();
    mPipeline.Fill(chunk);
    lock.lock();
    mFilling.erase(&chunk);
    mPipeline.Connect(chunk, [this](const Chunk3D& other) { return IsFilled(other); });
    --threadsWorking;
    AddLog("Load");
    return true;
}

bool TerrainWorkers::IsFilled(const Chunk3D& chunk) const {
    const std::vector<Chunk3D*>& waiting = mPipeline.LoadQueue();
    return !mFilling.contains(&chunk) && std::ranges::find(waiting, &chunk) == waiting.end();
}

bool TerrainWorkers::LightOne() {
    TerrainPipeline::ChunkQueue& queue = mPipeline.MutableLightQueue();
    if (queue.IsEmpty()) {
        return false;
    }
    Chunk3D& chunk = *queue.First();
    queue.RemoveFirst();
    if (chunk.NeighboursAllBuild()) {
        mPipeline.Decorate(chunk);
        // It is lit right here.
        queue.Remove(&chunk);
        chunk.chunkState = std::max(chunk.chunkState, Chunk3D::ChunkState::FinishGeometryBuild);
    }
    mPipeline.LightChunk(chunk);
    AddLog("Light");
    return true;
}

/// The copy is meshed without the lock.
bool TerrainWorkers::BuildOne(ThreadData& data, std::unique_lock<std::recursive_mutex>& lock) {
    if (data.ch) {
        mChanged.wait_for(lock, kHandOverWait, [&] { return !data.ch; });
        return false;
    }
    TerrainPipeline::ChunkQueue& queue = mPipeline.BuildQueue();
    // A chunk whose older meshes are still on their way waits, so that they cannot come last.
    const auto next = std::ranges::find_if(queue, [&](const Chunk3D* chunk) { return !IsBuilding(*chunk); });
    if (next == queue.end()) {
        return false;
    }
    Chunk3D& chunk = **next;
    queue.Remove(&chunk);
    ++threadsWorking;
    if (chunk.NeighboursComplete()) {
        data.job.Prepare(chunk);
        data.ch = &chunk;
        lock.unlock();
        data.job.BuildNow();
        lock.lock();
        mFinished.push_back(&data);
        AddLog("Build");
    } else if (chunk.hasMesh) {
        // One that lacks a neighbour keeps its geometry and gets only its new light; it is built again when it comes
        // back through the light queue with all its neighbours. Its cells at the missing side are those that its mesh
        // was built from, so the light fits the mesh.
        chunk.BlendInNeighbourChunks(true);
        chunk.Light(data.lightBuffer, 0);
        if (!data.lightBuffer.uvs2.empty()) {
            data.lightOnly = true;
            data.ch = &chunk;
            mFinished.push_back(&data);
        }
        AddLog("Light only");
    }
    --threadsWorking;
    return true;
}

bool TerrainWorkers::HasWorkFor(const ThreadData& data) const {
    return !mPipeline.LoadQueue().empty() || !mPipeline.MutableLightQueue().IsEmpty() ||
           (!data.ch && !mPipeline.BuildQueue().IsEmpty());
}

bool TerrainWorkers::IsBuilding(const Chunk3D& chunk) const {
    return std::ranges::any_of(threadData, [&](const std::unique_ptr<ThreadData>& data) { return data->ch == &chunk; });
}

bool TerrainWorkers::ExecuteMainWork() {
    const std::scoped_lock lock(mLock);
    if (!mFinished.empty()) {
        ThreadData& data = *mFinished.front();
        mFinished.pop_front();
        HandOver(data);
    }
    return false;
}

void TerrainWorkers::HandOver(ThreadData& data) {
    Chunk3D& chunk = *std::exchange(data.ch, nullptr);
    const bool lightOnly = std::exchange(data.lightOnly, false);
    if (mTerrain.GetChunkByIndex(chunk.mChunkIndex) != &chunk) {
        Log::Error("Chunk {} not in chunkHashMap list", chunk.GetNode().name);
        data.job.Cancel();
    } else if (lightOnly) {
        chunk.AssignLight(data.lightBuffer, 0);
        mTerrain.visibleChunks.insert(&chunk);
        chunk.ApplyOverrideMaterial();
    } else {
        data.job.HandOver();
        TerrainPipeline::StageTimes& times = mPipeline.Times();
        times.buildAndLight += data.job.BuildMicroseconds();
        times.mesh += data.job.HandOverMicroseconds();
        mTerrain.visibleChunks.insert(&chunk);
        chunk.ApplyOverrideMaterial();
    }
    mChanged.notify_all();
}

bool TerrainWorkers::RemoveChunkFromWorkingQueues(Chunk3D& chunk) {
    const std::scoped_lock lock(mLock);
    std::vector<Chunk3D*>& loading = mPipeline.LoadQueue();
    if (const auto found = std::ranges::find(loading, &chunk); found != loading.end()) {
        loading.erase(found);
        return true;
    }
    if (mPipeline.MutableLightQueue().Remove(&chunk) || mPipeline.BuildQueue().Remove(&chunk)) {
        return true;
    }
    const auto finished = std::ranges::find(mFinished, &chunk, &ThreadData::ch);
    if (finished == mFinished.end()) {
        return false;
    }
    ThreadData& data = **finished;
    mFinished.erase(finished);
    data.job.Cancel();
    data.ch = nullptr;
    data.lightOnly = false;
    mChanged.notify_all();
    return true;
}

bool TerrainWorkers::IsDeadLocked() {
    const int remain = WorkItemCount() + MainItemCount();
    // An idle terrain makes no progress either, but it waits for nothing.
    const bool isWaiting = remain > 0 || threadsWorking > 0;
    stepsWithoutProgress = isWaiting && remain == lastWorkRemain ? stepsWithoutProgress + 1 : 0;
    lastWorkRemain = remain;
    if (stepsWithoutProgress <= mTerrain.maxStepsWithoutProgress) {
        return false;
    }
    Log::Error("Deadlock detected!");
    Log::Error("WorkItemCount : {}   MainItemCount : {}   ThreadsWorking : {}", WorkItemCount(), MainItemCount(),
               threadsWorking.load());
    {
        const std::scoped_lock lock(mLock);
        Log::Error("GenOrLoad : {}   BuildCollider : 0", mPipeline.LoadQueue().size());
    }
    stepsWithoutProgress = 0;
    lastWorkRemain = 0;
    return true;
}

bool TerrainWorkers::IsLoading() {
    const std::scoped_lock lock(mLock);
    return IsLoadingLocked();
}

bool TerrainWorkers::IsLoadingLocked() const {
    return WorkItemCountLocked() > 0 || !mFinished.empty() || threadsWorking > 0;
}

int TerrainWorkers::WorkItemCount() {
    const std::scoped_lock lock(mLock);
    return WorkItemCountLocked();
}

int TerrainWorkers::WorkItemCountLocked() const {
    return static_cast<int>(mPipeline.LoadQueue().size()) + mPipeline.WorkItemCount();
}

int TerrainWorkers::MainItemCount() {
    const std::scoped_lock lock(mLock);
    return static_cast<int>(mFinished.size());
}

void TerrainWorkers::AddLog(const std::string& message) {
    const std::scoped_lock lock(mLogLock);
    log[message].push_back(logstep++);
}

void TerrainWorkers::PrintLog() {
    const std::scoped_lock lock(mLogLock);
    Log::Info("Log:");
    for (const auto& [message, steps] : log) {
        Log::Info("{} : {}", message, steps.size());
    }
}

void TerrainWorkers::ClearLog() {
    const std::scoped_lock lock(mLogLock);
    log.clear();
    logstep = 0;
}

} // namespace Brickvale
