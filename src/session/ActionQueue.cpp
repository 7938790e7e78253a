/*
 * Actions are queued under a mutex and run one at a time with it released, so an action may call
 * `Add` itself without deadlock.
 */
#include "session/ActionQueue.h"

#include "engine/core/Log.h"

namespace Brickvale {

void ActionQueue::Add(std::function<void()> action) {
    const std::scoped_lock lock(mMutex);
    mActions.push_back(std::move(action));
}

void ActionQueue::Drain() {
    while (true) {
        std::unique_lock lock(mMutex);
        if (mActions.empty()) {
            return;
        }
        const std::function<void()> action = std::move(mActions.front());
        mActions.pop_front();
        lock.unlock();
        Engine::Guarded("a deferred action", action);
    }
}

} // namespace Brickvale
