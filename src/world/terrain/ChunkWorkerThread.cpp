/*
 * Runs a work callback in a loop on its own thread, with `mRunning` and `paused` as the switches
 * that other threads set under `lockObj`. `Start` raises the flag before it makes the thread, and
 * `Run` checks it between calls, so work in progress is never interrupted.
 */
#include "world/terrain/ChunkWorkerThread.h"

#include "engine/core/Log.h"

#include <chrono>
#include <string>

namespace Brickvale {

using namespace Engine;

namespace {

constexpr int kPausedSleepMilliseconds = 10;

} // namespace

ChunkWorkerThread::ChunkWorkerThread(int index, ThreadFunc work, ThreadFunc stop)
    : mIndex(index), mFunc(std::move(work)), mStopCallback(std::move(stop)) {}

ChunkWorkerThread::~ChunkWorkerThread() {
    if (mThread.joinable()) {
        // The lock must end with this block: the thread's own destructor joins afterwards, and
        // `Run` needs the mutex to see the flag.
        const std::scoped_lock lock(lockObj);
        mRunning = false;
    }
}

void ChunkWorkerThread::Start() {
    // A finished thread stays joinable until it is joined, so a stopped worker cannot be started
    // again.
    if (mThread.joinable()) {
        return;
    }
    {
        const std::scoped_lock lock(lockObj);
        // Set before the thread exists; otherwise `Run` could find it false and leave at once.
        mRunning = true;
    }
    started = true;
    mThread = std::jthread([this] { Run(); });
}

bool ChunkWorkerThread::Running() const {
    const std::scoped_lock lock(lockObj);
    return mRunning;
}

void ChunkWorkerThread::SetRunning(bool running) {
    const std::scoped_lock lock(lockObj);
    // The mutex is not recursive, so this callback must not call `Running`, `Paused` or their
    // setters on this worker.
    if (!running && !mRunning && mStopCallback) {
        mStopCallback(mIndex);
    }
    mRunning = running;
}

bool ChunkWorkerThread::Paused() const {
    const std::scoped_lock lock(lockObj);
    return paused;
}

void ChunkWorkerThread::SetPaused(bool pause) {
    const std::scoped_lock lock(lockObj);
    paused = pause;
}

void ChunkWorkerThread::Abort() {
    {
        const std::scoped_lock lock(lockObj);
        mRunning = false;
    }
    started = false;
    Log::Warning("Thread ({}) cannot be aborted: it stops once its present work is done", mIndex);
}

void ChunkWorkerThread::Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ChunkWorkerThread::Run() {
    const std::string context = fmt::format("Thread ({})", mIndex);
    while (Running()) {
        if (Paused()) {
            // A paused worker still checks `Running` after each sleep, so it can be stopped
            // without being resumed.
            Sleep(kPausedSleepMilliseconds);
            continue;
        }
        Guarded(context, [&] { mFunc(mIndex); });
    }
    started = false;
    if (mStopCallback) {
        Guarded(context, [&] { mStopCallback(mIndex); });
    }
    Log::Info("Thread ({}) Exit", mIndex);
}

} // namespace Brickvale
