/*
 * Implements the coroutine side of routines. Each wait is recorded in the shared `RoutineState`,
 * where `RoutineScheduler` reads it to decide when to resume. Awaiting another `Routine` records
 * no wait but pushes the callee on the state's stack, and its exception comes back through
 * `await_resume`.
 */
#include "engine/core/Routine.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {

Routine::Promise::Wait BeginWait(RoutineState& state, RoutineState::Wait wait, double wakeTime = 0.0) {
    state.wait = wait;
    // The scheduler compares this with the current frame, so that even a wait of zero seconds
    // lasts until a later frame.
    state.waitingSinceFrame = Time::FrameCount();
    state.wakeTime = wakeTime;
    return {};
}

} // namespace

bool RoutineHandle::IsRunning() const {
    const auto state = mState.lock();
    return state && !state->ended;
}

void RoutineHandle::Stop() const {
    if (const auto state = mState.lock()) {
        state->End();
    }
}

// Swaps, so the coroutine held before is destroyed together with `other`.
Routine& Routine::operator=(Routine&& other) noexcept {
    std::swap(mCoroutine, other.mCoroutine);
    return *this;
}

Routine::~Routine() {
    if (mCoroutine) {
        mCoroutine.destroy();
    }
}

void Routine::Promise::Call::await_suspend(Coroutine caller) const noexcept {
    callee->mState = caller.promise().mState;
    // `wait` is still `Nothing` here, so the loop in `RoutineScheduler::Resume` runs the callee's
    // first step at once, in the same frame.
    callee->mState->stack.push_back(Coroutine::from_promise(*callee));
}

void Routine::Promise::Call::await_resume() const {
    // The caller is resumed only when the callee is done, so a stored exception surfaces at the
    // caller's `co_await`.
    if (callee->mError) {
        std::rethrow_exception(callee->mError);
    }
}

Routine::Promise::Wait Routine::Promise::await_transform(NextFrame) {
    return BeginWait(*mState, RoutineState::Wait::Frame);
}

Routine::Promise::Wait Routine::Promise::await_transform(EndOfFrame) {
    return BeginWait(*mState, RoutineState::Wait::EndOfFrame);
}

Routine::Promise::Wait Routine::Promise::await_transform(Seconds seconds) {
    return BeginWait(*mState, RoutineState::Wait::Time, Time::Now() + seconds.count);
}

Routine::Promise::Wait Routine::Promise::await_transform(UnscaledSeconds seconds) {
    return BeginWait(*mState, RoutineState::Wait::UnscaledTime, Time::UnscaledNow() + seconds.count);
}

Routine::Promise::Wait Routine::Promise::await_transform(const RoutineHandle& other) {
    if (!other.IsRunning()) {
        // The routine has ended already, so the caller runs on without suspending.
        return {.over = true};
    }
    mState->awaited = other;
    return BeginWait(*mState, RoutineState::Wait::Routine);
}

} // namespace Engine
