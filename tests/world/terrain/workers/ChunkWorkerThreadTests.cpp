/*
 * Runs real worker threads and checks how they start, pause, fail, stop, abort and end on
 * destruction. The callbacks record what happened in shared counters, which the test thread polls
 * until the worker has caught up. Each test declares that shared data before the worker, so the
 * worker is destroyed first and its callbacks never outlive what they write to.
 */
#include "support/LogCapture.h"
#include "world/terrain/ChunkWorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

using namespace Brickvale;
using namespace Testing;

namespace {

constexpr int kIndex = 3;

/// Waits in real time, as a thread of its own is watched.
bool Eventually(const std::function<bool()>& condition) {
    // Ten seconds is only the limit for failure; a condition that already holds returns at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The mutex guards only the set of thread ids; the counters are atomic because the worker writes
// them while the test reads them.
struct Calls {
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<int> work = 0;
    std::atomic<int> stops = 0;
    std::atomic<int> stoppedIndex = -1;

    ChunkWorkerThread::ThreadFunc Work() {
        return [this](int) {
            const std::scoped_lock lock(mutex);
            threads.insert(std::this_thread::get_id());
            ++work;
        };
    }
    ChunkWorkerThread::ThreadFunc Stop() {
        return [this](int index) {
            // Stored before the count goes up, so whoever sees the stop counted also sees its
            // index.
            stoppedIndex = index;
            ++stops;
        };
    }
};

TEST(ChunkWorkerThread, StartsOnceAndReportsItsOwnStopOnce) {
    LogCapture log;
    Calls calls;
    ChunkWorkerThread worker(kIndex, calls.Work(), calls.Stop());
    EXPECT_FALSE(worker.Running());
    worker.Start();
    // The second start must not add a thread, which the single recorded thread id shows at the
    // end.
    worker.Start();
    ASSERT_TRUE(Eventually([&] { return calls.work > 10; }));
    EXPECT_TRUE(worker.Running());

    worker.SetRunning(false);
    ASSERT_TRUE(Eventually([&] { return !worker.Started() && log.Contains("Thread (3) Exit"); }));
    EXPECT_EQ(calls.stops, 1);
    EXPECT_EQ(calls.stoppedIndex, kIndex);
    const std::scoped_lock lock(calls.mutex);
    EXPECT_EQ(calls.threads.size(), 1U);
    EXPECT_FALSE(calls.threads.contains(std::this_thread::get_id()));
}

TEST(ChunkWorkerThread, AWorkerThatIsNotRunningReportsEachStopAtOnce) {
    for (const int requests : {1, 2, 3}) {
        Calls calls;
        ChunkWorkerThread worker(kIndex, calls.Work(), calls.Stop());
        for (int request = 0; request < requests; ++request) {
            // The worker was never started, so the report comes before the call returns and needs
            // no polling. Three requests give three reports, whereas a running worker reports
            // once.
            worker.SetRunning(false);
        }
        EXPECT_EQ(calls.stops, requests);
        EXPECT_EQ(calls.work, 0);
    }
    // Without a callback there is nothing to report.
    ChunkWorkerThread silent(kIndex, [](int) {});
    silent.SetRunning(false);
}

TEST(ChunkWorkerThread, AnErrorEndsOnlyOneCallAndIsLogged) {
    LogCapture log;
    std::atomic<int> calls = 0;
    ChunkWorkerThread worker(0, [&](int) {
        ++calls;
        ChunkWorkerThread::Sleep(1);
        throw std::runtime_error("no chunk");
    });
    worker.Start();
    // Three logged errors mean that the worker called the function again after it had thrown.
    ASSERT_TRUE(Eventually([&] { return log.Count("Exception in Thread (0): no chunk") >= 3; }));
    EXPECT_TRUE(worker.Running());
    worker.SetRunning(false);
    ASSERT_TRUE(Eventually([&] { return !worker.Started(); }));
    EXPECT_GE(calls, 3);
}

TEST(ChunkWorkerThread, APausedWorkerWaitsAndAnAbortedOneStopsAndSaysSo) {
    LogCapture log;
    Calls calls;
    ChunkWorkerThread worker(1, calls.Work(), calls.Stop());
    worker.SetPaused(true);
    worker.Start();
    // Gives a worker that ignored the pause time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(calls.work, 0);
    EXPECT_TRUE(worker.Paused());

    worker.SetPaused(false);
    ASSERT_TRUE(Eventually([&] { return calls.work > 0; }));
    worker.Abort();
    EXPECT_FALSE(worker.Running());
    EXPECT_TRUE(log.Contains("Thread (1) cannot be aborted"));
    // The stop report may come after Abort has returned, so it is polled.
    ASSERT_TRUE(Eventually([&] { return calls.stops == 1; }));
}

TEST(ChunkWorkerThread, DestroyingARunningWorkerWaitsForIt) {
    std::atomic<int> stops = 0;
    {
        ChunkWorkerThread worker(
            0, [](int) { ChunkWorkerThread::Sleep(1); }, [&](int) { ++stops; });
        worker.Start();
    }
    // Read without polling, because the destructor must have waited for the stop report.
    EXPECT_EQ(stops, 1);
}

} // namespace
