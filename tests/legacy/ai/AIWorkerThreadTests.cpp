/*
 * Runs a real AIWorkerThread and checks how its loop treats the list of searches, the work
 * callback and a restart. The fixture makes searches on the hand-made terrain and installs a
 * callback that counts passes on the worker's thread, while the test thread sleeps on a condition
 * variable until a pass brings about the state it wants. The callback is set before Start, and the
 * shared counters are touched only under mPassMutex. The restart test uses a callback of its own
 * that can hold the loop inside a pass.
 */
#include "legacy/ai/AIWorkerThread.h"
#include "legacy/ai/AStarSearch.h"
#include "legacy/ai/LegacyWorld.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace {

using namespace ZorozOrodur::AI;
using namespace Engine;

class AIWorkerThreadTest : public Testing::LegacyWorldTest {
protected:
    std::shared_ptr<AStarSearch> Search(Vector3 from, Vector3 to) {
        return std::make_shared<AStarSearch>(terrain, from, to, 1, SearchConnection::Instance());
    }

    /// Waits on the worker's passes, which the callback reports, until `done` holds under the worker's lock.
    void AwaitPass(const std::function<bool()>& done) {
        std::unique_lock lock(mPassMutex);
        const bool reached = mPassed.wait_for(lock, std::chrono::seconds(20), [&] {
            // The order is mPassMutex first, then the worker's lock. A callback made with the
            // worker's lock held would take them the other way round and could deadlock.
            const std::scoped_lock workerLock(worker.lockObj);
            return done();
        });
        ASSERT_TRUE(reached);
    }

    void CountPasses() {
        worker.addWorkCallback = [this](bool searchCountIsZero) {
            {
                const std::scoped_lock lock(mPassMutex);
                ++passes;
                // Both counters change under one lock, so a reader that holds it never sees a pass
                // half counted.
                idlePasses += searchCountIsZero ? 1 : 0;
            }
            mPassed.notify_all();
        };
    }

    int passes = 0;
    int idlePasses = 0;
    std::mutex mPassMutex;
    std::condition_variable mPassed;
    /// Last, so that its thread has ended before what its callback touches goes.
    AIWorkerThread worker;
};

TEST_F(AIWorkerThreadTest, FinishedSearchesLeaveTheListWithTheirResults) {
    FlatChunk(0, 0);
    FlatChunk(1, 0);
    worker.steps = 10;
    CountPasses();
    const std::shared_ptr<AStarSearch> near = Search({1.5f, kGround + 1, 1.5f}, {3.5f, kGround + 1, 1.5f});
    const std::shared_ptr<AStarSearch> far = Search({1.5f, kGround + 1, 1.5f}, {30.5f, kGround + 1, 14.5f});
    // The null entry sits between two searches, so the list becomes empty only if the worker drops
    // it and still finishes the search behind it.
    worker.searches = {near, nullptr, far};
    worker.Start();

    AwaitPass([&] { return worker.searches.empty(); });
    worker.SetRunning(false);
    ASSERT_TRUE(near->PathResult());
    ASSERT_TRUE(far->PathResult());
    EXPECT_EQ(far->PathResult()->back()->x, 30);
    EXPECT_TRUE(log.Contains("Search NULL but how?"));
    EXPECT_TRUE(log.Contains("AIWorkerThread started!"));
}

TEST_F(AIWorkerThreadTest, WithACallbackTheWorkerAsksForWorkEveryPass) {
    CountPasses();
    worker.Start();
    worker.Start();
    AwaitPass([&] { return idlePasses >= 3; });
    {
        const std::scoped_lock lock(mPassMutex);
        EXPECT_EQ(passes, idlePasses);
    }
    EXPECT_EQ(log.Count("AIWorkerThread started!"), 1u) << "one loop only, or two threads would share the searches";
    worker.SetRunning(false);
    EXPECT_FALSE(worker.Running());
}

TEST_F(AIWorkerThreadTest, StartingAgainWhileTheStoppedLoopEndsItsPassRunsOneNewLoop) {
    // The first loop's pass waits until the restart has begun. The callback outlives this body.
    struct Hold {
        std::mutex mutex;
        std::condition_variable changed;
        bool holding = true;
        bool inPass = false;
    };
    const auto hold = std::make_shared<Hold>();
    worker.addWorkCallback = [hold](bool) {
        std::unique_lock lock(hold->mutex);
        hold->inPass = true;
        hold->changed.notify_all();
        hold->changed.wait(lock, [&] { return !hold->holding; });
    };
    worker.Start();
    {
        std::unique_lock lock(hold->mutex);
        // The stop has to wait until the loop is inside the callback. Otherwise the old loop might
        // end before the restart, and the two would not overlap.
        hold->changed.wait(lock, [&] { return hold->inPass; });
    }
    worker.SetRunning(false);
    // A start that hangs holds the worker for good, so the test ends the process rather than wait on it.
    auto restarted = std::make_shared<std::promise<void>>();
    std::future<void> returned = restarted->get_future();
    std::thread([this, restarted] {
        worker.Start();
        restarted->set_value();
    }).detach();
    // Running has to turn true while the old loop is still held, since the hold is released only
    // after this wait.
    while (!worker.Running()) {
        std::this_thread::yield();
    }
    {
        const std::scoped_lock lock(hold->mutex);
        hold->holding = false;
    }
    hold->changed.notify_all();
    if (returned.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fputs("Start never returned after a stop\n", stderr);
        std::_Exit(EXIT_FAILURE);
    }
    EXPECT_TRUE(worker.Running());
    EXPECT_EQ(log.Count("AIWorkerThread Exit"), 1u);
    EXPECT_EQ(log.Count("AIWorkerThread started!"), 2u);
    worker.SetRunning(false);
}

} // namespace
