#pragma once

#include "world/terrain/ChunkBuildJob.h"
#include "world/terrain/ChunkWorkerThread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace Brickvale {

class ChunkTerrain;
class TerrainPipeline;

/// What one worker of the terrain's worker mode owns: its own build buffers, and the chunk whose meshes wait in them.
struct ThreadData {
    explicit ThreadData(int materialCount) : job(materialCount), lightBuffer(materialCount) {}

    /// The chunk whose meshes wait for the main thread; the worker takes no build meanwhile. Under the worker lock.
    Chunk3D* ch = nullptr;
    ChunkBuildJob job;
    /// The new light of `ch`'s near mesh, when only that waits in `lightBuffer`.
    bool lightOnly = false;
    MBO lightBuffer;
    /// Its stop has been counted.
    bool stopped = false;
};

/// The terrain's worker mode. Threads take chunks from the pipeline's load, light and build queues, by that priority;
/// the main thread hands their meshes over and moves the area once all is done.
///
/// One lock, `Lock`, guards the queues, the chunk map and everything of the chunks that the pipeline connects, lights
/// and decorates. A worker lets it go only while it fills a chunk that nothing else knows to be filled yet, and while
/// it meshes its own copy of a chunk: the work that takes the time.
class TerrainWorkers {
public:
    TerrainWorkers(ChunkTerrain& terrain, TerrainPipeline& pipeline);
    /// Stops the workers and waits for them, dropping what they finished.
    ~TerrainWorkers();

    /// See `ChunkTerrain`.
    void CheckThreads();
    void StopThreads(bool waitForEnd);
    bool ExecuteThreadWork(int index);
    bool ExecuteMainWork();
    bool RemoveChunkFromWorkingQueues(Chunk3D& chunk);
    bool IsDeadLocked();
    void AddLog(const std::string& message);
    void PrintLog();
    void ClearLog();
    /// Stops the workers and waits for them, dropping what they finished, for a terrain that goes.
    void Shutdown();
    /// For the main thread, around what it does with the chunks and the circuits while workers may run.
    std::recursive_mutex& Lock() { return mLock; }

    /// A main thread's step in the worker mode: moves the area when all is done, does the work itself when there are
    /// no threads, and hands one mesh over; `wait` waits a little for one to be finished.
    void Step(bool wait);

    bool IsActive() const { return !threadData.empty(); }
    /// Neither waiting to be filled nor being filled. Under `Lock`.
    bool IsFilled(const Chunk3D& chunk) const;
    bool IsLoading();
    int WorkItemCount();
    int MainItemCount();

    const std::vector<std::unique_ptr<ChunkWorkerThread>>& BuildThreads() const { return buildThreads; }
    const std::vector<std::unique_ptr<ThreadData>>& Data() const { return threadData; }
    int ThreadsWorking() const { return threadsWorking; }
    int ThreadsRunning() const { return threadsRunning; }

private:
    /// A worker thread's loop body.
    void ThreadFunc(ThreadData& data);
    bool Work(ThreadData& data);
    bool LoadOne(std::unique_lock<std::recursive_mutex>& lock);
    bool LightOne();
    bool BuildOne(ThreadData& data, std::unique_lock<std::recursive_mutex>& lock);
    void HandOver(ThreadData& data);
    void ThreadStopCallbackFunc(ThreadData& data);
    /// Once every worker has stopped: hands over what they finished, ends them and leaves the worker mode.
    void Reap(bool handOver);
    bool HasWorkFor(const ThreadData& data) const;
    bool IsLoadingLocked() const;
    int WorkItemCountLocked() const;
    bool IsBuilding(const Chunk3D& chunk) const;

    ChunkTerrain& mTerrain;
    TerrainPipeline& mPipeline;
    std::recursive_mutex mLock;
    /// Told when a worker has finished a piece of work or has stopped.
    std::condition_variable_any mChanged;

    std::vector<std::unique_ptr<ThreadData>> threadData;
    /// The hand-over queue: the workers whose meshes are finished, in order.
    std::deque<ThreadData*> mFinished;
    /// Taken from the load queue and not yet connected.
    std::unordered_set<const Chunk3D*> mFilling;

    std::atomic<int> threadsWorking = 0;
    std::atomic<int> threadsRunning = 0;
    std::atomic<int> stepsWithoutProgress = 0;
    int lastWorkRemain = 0;

    std::mutex mLogLock;
    /// The steps at which each message came.
    std::map<std::string, std::vector<int>> log;
    int logstep = 0;

    /// Last, so that the threads end before what they use goes.
    std::vector<std::unique_ptr<ChunkWorkerThread>> buildThreads;
};

} // namespace Brickvale
