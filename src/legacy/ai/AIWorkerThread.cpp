/*
 * Advances path searches in turns on one background thread until told to stop. Each pass copies
 * the list under `lockObj`, runs the searches with the lock released, and locks again to drop the
 * finished ones, so other threads can add searches meanwhile.
 */
#include "legacy/ai/AIWorkerThread.h"

#include "engine/core/Log.h"
#include "legacy/ai/AStarSearch.h"

#include <algorithm>
#include <chrono>

using namespace Engine;

namespace ZorozOrodur::AI {

AIWorkerThread::~AIWorkerThread() {
    SetRunning(false);
    if (mThread.joinable()) {
        mThread.join();
    }
}

void AIWorkerThread::Start() {
    {
        const std::scoped_lock lock(lockObj);
        // Two loops would run the same searches on two threads at once.
        if (mRunning) {
            return;
        }
        mRunning = true;
        // A loop told to stop may still be in its pass; it must not take the new run flag for its own.
        ++mGeneration;
    }
    // Joined without the lock, because the old loop needs it in `Runs` before it can end.
    // Assigning to a thread that is still joinable would terminate the program.
    if (mThread.joinable()) {
        mThread.join();
    }
    uint64_t generation = 0;
    {
        const std::scoped_lock lock(lockObj);
        generation = mGeneration;
    }
    mThread = std::thread([this, generation] { Loop(generation); });
    Log::Info("AIWorkerThread started!");
}

bool AIWorkerThread::Running() {
    const std::scoped_lock lock(lockObj);
    return mRunning;
}

void AIWorkerThread::SetRunning(bool running) {
    const std::scoped_lock lock(lockObj);
    mRunning = running;
}

std::vector<std::shared_ptr<AStarSearch>> AIWorkerThread::Searches() {
    const std::scoped_lock lock(lockObj);
    return searches;
}

void AIWorkerThread::Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool AIWorkerThread::Runs(uint64_t generation) {
    const std::scoped_lock lock(lockObj);
    return mRunning && generation == mGeneration;
}

void AIWorkerThread::Loop(uint64_t generation) {
    while (Runs(generation)) {
        // An exception that left the thread function would end the whole program.
        try {
            Pass();
        } catch (...) {
            Log::CurrentException("AIWorkerThread");
        }
    }
    Log::Info("AIWorkerThread Exit");
}

void AIWorkerThread::Pass() {
    std::vector<std::shared_ptr<AStarSearch>> running = Searches();
    if (running.empty() && !addWorkCallback) {
        Sleep(kIdleMilliseconds);
        return;
    }
    if (addWorkCallback) {
        // Called without the lock, so the callback can take it to add searches. The second copy
        // lets those run in this same pass.
        addWorkCallback(running.empty());
        running = Searches();
    }
    std::vector<std::shared_ptr<AStarSearch>> finished;
    for (const std::shared_ptr<AStarSearch>& search : running) {
        if (!search) {
            Log::Error("Search NULL but how?");
            finished.push_back(search);
        } else if (search->Run(steps)) {
            finished.push_back(search);
        }
    }
    const std::scoped_lock lock(lockObj);
    // Compares pointers, not positions, since the list may have grown during the pass. Null
    // entries match each other and go too.
    std::erase_if(searches, [&](const std::shared_ptr<AStarSearch>& search) {
        return std::ranges::find(finished, search) != finished.end();
    });
}

} // namespace ZorozOrodur::AI
