#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace Brickvale {

/// A worker with a thread of its own that calls its work callback in a loop until `Running` is cleared; the callback
/// then returns and the loop ends. Nothing stops a callback that runs: stopping is cooperative. Any thread.
class ChunkWorkerThread {
public:
    using Work = std::function<void(int index)>;

    ChunkWorkerThread(int index, Work work, Work stopped = {});
    /// Stops the loop and waits for the thread.
    ~ChunkWorkerThread();
    ChunkWorkerThread(const ChunkWorkerThread&) = delete;
    ChunkWorkerThread& operator=(const ChunkWorkerThread&) = delete;

    /// Starts the thread, unless it runs already.
    void Start();
    bool Running() const;
    void SetRunning(bool running);
    bool Paused() const;
    void SetPaused(bool paused);
    /// Waits for the thread to end after `SetRunning(false)`.
    void Join();

    static void Sleep(int milliseconds);

private:
    void Loop();

    const int mIndex;
    Work mWork;
    Work mStopped;
    mutable std::mutex mLock;
    bool mRunning = false;
    bool mPaused = false;
    bool mStarted = false;
    std::thread mThread;
};

} // namespace Brickvale
