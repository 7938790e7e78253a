#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace Brickvale {

/// A thread that calls one work callback over and over until it is told to stop, and then reports its stop. It may be
/// paused. Its functions are for any thread, but the object must outlive its thread: the destructor waits for it.
class ChunkWorkerThread {
public:
    /// Receives the worker's index.
    using ThreadFunc = std::function<void(int index)>;

    /// Makes no thread yet.
    ChunkWorkerThread(int index, ThreadFunc work, ThreadFunc stop = {});
    ChunkWorkerThread(const ChunkWorkerThread&) = delete;
    /// Stops the loop after its present work and waits for the thread.
    ~ChunkWorkerThread();

    /// Starts the thread once; later calls do nothing.
    void Start();

    int Index() const { return mIndex; }
    bool Running() const;
    /// False ends the loop after its present work, and the thread reports its own stop. A worker that is not running
    /// reports at once, on the calling thread, at each such call.
    void SetRunning(bool running);
    bool Paused() const;
    void SetPaused(bool paused);
    /// The thread has been started and has not yet left its loop.
    bool Started() const { return started; }

    /// A thread cannot be ended from outside: this stops the loop as `SetRunning(false)` does, and says so.
    void Abort();

    /// The calling thread sleeps.
    static void Sleep(int milliseconds);

private:
    void Run();

    int mIndex;
    /// Guards `mRunning` and `paused`. The stop callback that `SetRunning` makes runs under it.
    mutable std::mutex lockObj;
    bool mRunning = false;
    bool paused = false;
    ThreadFunc mFunc;
    ThreadFunc mStopCallback;
    std::atomic<bool> started = false;
    /// Last, so that it is waited for before what it uses goes.
    std::jthread mThread;
};

} // namespace Brickvale
