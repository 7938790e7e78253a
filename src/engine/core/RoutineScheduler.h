#pragma once

#include "engine/core/Routine.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Engine {

/// A started routine, and what it is waiting for.
struct RoutineState {
    enum class Wait { Nothing, Frame, EndOfFrame, Time, UnscaledTime, Routine };

    std::optional<Routine> root;
    /// The root and the routines that it awaits, innermost last.
    std::vector<Routine::Coroutine> stack;

    Wait wait = Wait::Nothing;
    int64_t waitingSinceFrame = 0;
    double wakeTime = 0.0;
    RoutineHandle awaited;

    bool executing = false;
    bool ended = false;

    void End();
};

/// Resumes a scene's routines in the order in which they were started.
class RoutineScheduler {
public:
    /// Registers the routine; `Resume` runs its first step.
    std::shared_ptr<RoutineState> Add(Routine routine);
    static void Resume(RoutineState& state);

    void ResumeAfterUpdate();
    void ResumeAtEndOfFrame();

private:
    std::vector<std::shared_ptr<RoutineState>> mRoutines;
};

} // namespace Engine
