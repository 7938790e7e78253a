#pragma once

#include "engine/core/BackgroundJob.h"
#include "engine/core/Error.h"

#include <functional>
#include <memory>
#include <utility>

namespace Engine {

/// A result made on a pool thread, so that the frames go on while it is made. For the thread that owns it. Dropped
/// before it is done, it waits for nothing: the work owns all that it touches, and runs to its end unseen.
template <class Result>
class BackgroundResult {
public:
    /// What the work captured is released on the pool thread too, as soon as it has made the result.
    explicit BackgroundResult(std::function<Result()> work) {
        mJob.Start([result = mResult, work = std::move(work)]() mutable { *result = std::exchange(work, nullptr)(); });
    }
    BackgroundResult(const BackgroundResult&) = delete;
    BackgroundResult& operator=(const BackgroundResult&) = delete;
    ~BackgroundResult() { mJob.Abandon(); }

    bool IsDone() const { return mJob.IsDone(); }
    /// Once done: the result, or what making it threw.
    Result Take() {
        BV_ASSERT(IsDone());
        mJob.Finish();
        return std::move(*mResult);
    }

private:
    std::shared_ptr<Result> mResult = std::make_shared<Result>();
    BackgroundJob mJob;
};

} // namespace Engine
