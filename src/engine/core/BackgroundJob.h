#pragma once

#include <functional>
#include <memory>

namespace Engine {

/// One piece of work at a time on a pool thread. All its functions are for the thread that owns it.
class BackgroundJob {
public:
    BackgroundJob() = default;
    BackgroundJob(const BackgroundJob&) = delete;
    /// Waits for work under way, and logs its exception.
    ~BackgroundJob();

    /// The last work must have been finished.
    void Start(std::function<void()> work);
    /// From `Start` until `Finish`.
    bool IsPending() const { return mState != nullptr; }
    /// Whether `Finish` would return at once.
    bool IsDone() const;
    /// Waits for the work, if there is any, and throws what it threw. Afterwards its results may be read.
    void Finish();
    /// Gives up the work without waiting for it: it runs to its end on its own, and what it captured is released on the
    /// pool thread, so it must own all that it touches. Its exception is dropped.
    void Abandon() { mState.reset(); }

private:
    struct State;

    std::shared_ptr<State> mState;
};

} // namespace Engine
