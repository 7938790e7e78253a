/*
 * Runs one piece of work on the shared pool and carries its exception back to the thread that
 * waits. The pool's task holds its own share of the state, so an abandoned state lives until the
 * task ends.
 */
#include "engine/core/BackgroundJob.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"

namespace Engine {

struct BackgroundJob::State {
    std::function<void()> work;
    std::exception_ptr error;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

BackgroundJob::~BackgroundJob() {
    Guarded("a background job", [this] { Finish(); });
}

void BackgroundJob::Start(std::function<void()> work) {
    BV_ASSERT(!IsPending());
    mState = std::make_shared<State>();
    mState->work = std::move(work);
    ThreadPool::Shared().Post([state = mState] {
        try {
            state->work();
        } catch (...) {
            state->error = std::current_exception();
        }
        // Reached after an exception too, or Finish would wait for ever. The error is written
        // before this lock is taken, so whoever sees done also sees the error.
        const std::scoped_lock lock(state->mutex);
        state->done = true;
        state->finished.notify_one();
    });
}

bool BackgroundJob::IsDone() const {
    if (!mState) {
        return true;
    }
    const std::scoped_lock lock(mState->mutex);
    return mState->done;
}

void BackgroundJob::Finish() {
    // Emptied before the wait, so a new Start is allowed even when the rethrow below leaves this
    // function.
    const std::shared_ptr<State> state = std::move(mState);
    if (!state) {
        return;
    }
    std::unique_lock lock(state->mutex);
    state->finished.wait(lock, [&] { return state->done; });
    // What the work captured is released on the owner's thread.
    state->work = nullptr;
    if (state->error) {
        std::rethrow_exception(std::exchange(state->error, nullptr));
    }
}

} // namespace Engine
