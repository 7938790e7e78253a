/*
 * Posts one waiting task for each thread of the shared pool; they wait until `Release` sets the
 * flag or ten seconds pass.
 */
#include "support/PoolHold.h"

#include "engine/core/ThreadPool.h"

namespace Testing {

PoolHold::PoolHold() {
    Engine::ThreadPool& pool = Engine::ThreadPool::Shared();
    for (size_t thread = 0; thread < pool.Size(); ++thread) {
        // The copied pointer keeps the mutex alive for a task that outlives the PoolHold.
        pool.Post([state = mState] {
            std::unique_lock lock(state->mutex);
            // A task that starts after `Release` finds `over` set and returns at once.
            state->released.wait_for(lock, std::chrono::seconds(10), [&] { return state->over; });
        });
    }
}

void PoolHold::Release() {
    {
        const std::scoped_lock lock(mState->mutex);
        mState->over = true;
    }
    mState->released.notify_all();
}

} // namespace Testing
