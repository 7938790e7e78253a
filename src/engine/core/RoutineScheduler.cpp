/*
 * Drives started routines. `Add` ties a coroutine to its state, `Resume` runs it until it waits or
 * ends, and the two passes, after the update and at the end of the frame, resume whatever has come
 * due. A routine and those it awaits form one stack, of which only the innermost runs.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {

bool IsDueAfterUpdate(const RoutineState& state) {
    const bool laterFrame = Time::FrameCount() > state.waitingSinceFrame;
    switch (state.wait) {
    case RoutineState::Wait::Frame:
        return laterFrame;
    case RoutineState::Wait::Time:
        return laterFrame && Time::Now() >= state.wakeTime;
    case RoutineState::Wait::UnscaledTime:
        return laterFrame && Time::UnscaledNow() >= state.wakeTime;
    case RoutineState::Wait::Routine:
        // Needs no later frame: if the awaited routine ends earlier in this pass, the one that
        // waits for it goes on in the same pass.
        return !state.awaited.IsRunning();
    default:
        return false;
    }
}

} // namespace

void RoutineState::End() {
    ended = true;
    // A coroutine must not be destroyed while it runs. If it stops itself, only the flag is set,
    // and `Resume` calls `End` again after it has suspended.
    if (!executing) {
        stack.clear();
        // Moved out first: the destructors of its locals may stop this very routine.
        const std::optional<Routine> dying = std::exchange(root, std::nullopt);
    }
}

std::shared_ptr<RoutineState> RoutineScheduler::Add(Routine routine) {
    auto state = std::make_shared<RoutineState>();
    // A plain pointer, as the state owns the coroutine and a shared one would keep both alive
    // forever.
    routine.mCoroutine.promise().mState = state.get();
    state->stack.push_back(routine.mCoroutine);
    state->root = std::move(routine);
    mRoutines.push_back(state);
    return state;
}

void RoutineScheduler::Resume(RoutineState& state) {
    state.wait = RoutineState::Wait::Nothing;
    state.executing = true;
    // Goes on without a wait when a routine has called another or returned to its caller, so
    // neither costs a frame.
    while (!state.stack.empty() && state.wait == RoutineState::Wait::Nothing) {
        const Routine::Coroutine innermost = state.stack.back();
        innermost.resume();
        // A routine that has just pushed a callee is suspended, not done, so the entry popped here
        // is its own.
        if (innermost.done()) {
            state.stack.pop_back();
        }
    }
    state.executing = false;

    // An exception that no caller caught has travelled up through each `await_resume` to the
    // root's promise.
    if (const std::exception_ptr error = state.root->mCoroutine.promise().mError) {
        Guarded("a routine", [&] { std::rethrow_exception(error); });
    }
    if (state.ended || state.stack.empty()) {
        state.End();
    }
}

void RoutineScheduler::ResumeAfterUpdate() {
    // The count is fixed beforehand, so routines added during the pass are left for the next one.
    // Growth of the vector does not move the states, which it holds by pointer.
    for (size_t i = 0, count = mRoutines.size(); i < count; ++i) {
        RoutineState& state = *mRoutines[i];
        if (!state.ended && IsDueAfterUpdate(state)) {
            Resume(state);
        }
    }
}

void RoutineScheduler::ResumeAtEndOfFrame() {
    for (size_t i = 0, count = mRoutines.size(); i < count; ++i) {
        RoutineState& state = *mRoutines[i];
        if (!state.ended && state.wait == RoutineState::Wait::EndOfFrame) {
            Resume(state);
        }
    }
    // Ended routines leave the list only here, after the loop, so no index shifts during a pass.
    std::erase_if(mRoutines, [](const auto& state) { return state->ended; });
}

} // namespace Engine
