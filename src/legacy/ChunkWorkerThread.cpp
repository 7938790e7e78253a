/*
 * Runs a callback over and over on its own thread, with flags under one mutex to start, pause and
 * stop it. The loop reads the flags between calls, so a change takes effect once the current
 * callback returns. When the loop ends, it first marks itself as not started and then calls the
 * stopped callback on the same thread.
 */
#include "legacy/ChunkWorkerThread.h"

#include "engine/core/Log.h"

#include <chrono>
#include <exception>

namespace Brickvale {

using namespace Engine;

namespace {
constexpr int kPausedSleepMs = 10;
}

ChunkWorkerThread::ChunkWorkerThread(int index, Work work, Work stopped)
    : mIndex(index), mWork(std::move(work)), mStopped(std::move(stopped)) {}

ChunkWorkerThread::~ChunkWorkerThread() {
    SetRunning(false);
    Join();
}

void ChunkWorkerThread::Start() {
    const std::scoped_lock lock(mLock);
    if (mStarted) {
        return;
    }
    if (mThread.joinable()) {
        // A loop that was stopped has ended, or is about to.
        mThread.join();
    }
    mRunning = true;
    mStarted = true;
    mThread = std::thread([this] { Loop(); });
}

bool ChunkWorkerThread::Running() const {
    const std::scoped_lock lock(mLock);
    return mRunning;
}

void ChunkWorkerThread::SetRunning(bool running) {
    const std::scoped_lock lock(mLock);
    mRunning = running;
}

bool ChunkWorkerThread::Paused() const {
    const std::scoped_lock lock(mLock);
    return mPaused;
}

void ChunkWorkerThread::SetPaused(bool paused) {
    const std::scoped_lock lock(mLock);
    mPaused = paused;
}

void ChunkWorkerThread::Join() {
    // A thread cannot join itself, so a call from inside a callback returns at once.
    if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id()) {
        mThread.join();
    }
}

void ChunkWorkerThread::Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ChunkWorkerThread::Loop() {
    while (Running()) {
        if (Paused()) {
            // Pausing polls, so a resume or stop is noticed after about 10 ms.
            Sleep(kPausedSleepMs);
            continue;
        }
        try {
            mWork(mIndex);
        } catch (const std::exception& error) {
            // An exception costs only this round; the loop goes on.
            Log::Error("{}", error.what());
        }
    }
    {
        // The loop's last use of `mLock`. `Start` may join this thread while holding the lock, so
        // taking it again below would deadlock.
        const std::scoped_lock lock(mLock);
        mStarted = false;
    }
    if (mStopped) {
        mStopped(mIndex);
    }
    Log::Info("Thread ({}) Exit", mIndex);
}

} // namespace Brickvale
