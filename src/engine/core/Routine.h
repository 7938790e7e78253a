#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace Engine {

struct RoutineState;

/// `co_await NextFrame()`: resumes after the next frame's `OnUpdate`s.
struct NextFrame {};

/// `co_await EndOfFrame()`: resumes after the frame has been drawn, also without a window.
struct EndOfFrame {};

/// `co_await Seconds(2)`: game time, which stands still at time scale 0. Waits at least one frame.
struct Seconds {
    explicit Seconds(float count) : count(count) {}
    float count;
};

/// Like `Seconds`, whatever the time scale.
struct UnscaledSeconds {
    explicit UnscaledSeconds(float count) : count(count) {}
    float count;
};

/// Names a started routine. Awaiting it waits until that routine has ended. Dropping it stops nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : mState(std::move(state)) {}

    bool IsRunning() const;
    /// A routine that stops itself runs on to its next wait.
    void Stop() const;

private:
    std::weak_ptr<RoutineState> mState;
};

/// A coroutine that spreads work over frames. Give it to `Component::StartRoutine`, or await it inside another, which
/// then receives its exceptions. Take parameters by value, and never make one from a lambda that captures: the
/// routine outlives both. Main thread only.
class [[nodiscard]] Routine {
public:
    class Promise;
    using promise_type = Promise;
    using Coroutine = std::coroutine_handle<Promise>;

    explicit Routine(Coroutine coroutine) : mCoroutine(coroutine) {}
    Routine(Routine&& other) noexcept : mCoroutine(std::exchange(other.mCoroutine, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

private:
    friend class RoutineScheduler;

    Coroutine mCoroutine;
};

class Routine::Promise {
public:
    struct Wait {
        bool over = false;

        bool await_ready() const noexcept { return over; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct Call {
        Promise* callee;

        bool await_ready() const noexcept { return false; }
        void await_suspend(Coroutine caller) const noexcept;
        void await_resume() const;
    };

    Routine get_return_object() { return Routine(Coroutine::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    std::suspend_always final_suspend() const noexcept { return {}; }
    void return_void() const {}
    void unhandled_exception() { mError = std::current_exception(); }

    Wait await_transform(NextFrame);
    Wait await_transform(EndOfFrame);
    Wait await_transform(Seconds seconds);
    Wait await_transform(UnscaledSeconds seconds);
    Wait await_transform(const RoutineHandle& other);
    Call await_transform(const Routine& callee) { return {&callee.mCoroutine.promise()}; }

private:
    friend class RoutineScheduler;

    RoutineState* mState = nullptr;
    std::exception_ptr mError;
};

} // namespace Engine
