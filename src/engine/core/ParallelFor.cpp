/*
 * Spreads a loop over the thread pool by handing out indices one at a time under a mutex. The
 * caller posts helpers, works through the loop itself, then waits until no call is in progress and
 * rethrows the first exception. As the caller can finish every index alone, a nested loop does not
 * depend on a free pool thread.
 */
#include "engine/core/ParallelFor.h"

#include "engine/core/ThreadPool.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace Engine {

namespace {

/// Shared with the helping threads, which may get to it only after the loop is over.
class Loop {
public:
    Loop(size_t count, const std::function<void(size_t)>& body) : mCount(count), mBody(body) {}

    void Work() {
        std::unique_lock lock(mMutex);
        while (mNext < mCount && !mError) {
            const size_t index = mNext++;
            ++mBusy;
            lock.unlock();
            std::exception_ptr error = Call(index);
            lock.lock();
            --mBusy;
            if (!mError) {
                mError = std::move(error);
            }
        }
        mIdle.notify_all();
    }

    void Finish() {
        std::unique_lock lock(mMutex);
        mIdle.wait(lock, [this] { return mBusy == 0; });
        // The rethrow below empties `mError`, so after an error this alone keeps a late helper
        // from taking another index.
        mNext = mCount;
        if (mError) {
            std::rethrow_exception(std::exchange(mError, nullptr));
        }
    }

private:
    std::exception_ptr Call(size_t index) const {
        try {
            mBody(index);
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    }

    const size_t mCount;
    // Belongs to the caller and may be gone once `ParallelFor` returns, so it must not be called
    // after `Finish`.
    const std::function<void(size_t)>& mBody;
    std::mutex mMutex;
    std::condition_variable mIdle;
    size_t mNext = 0;
    size_t mBusy = 0;
    std::exception_ptr mError;
};

} // namespace

void ParallelFor(size_t count, const std::function<void(size_t index)>& body, size_t maxThreads) {
    ThreadPool& pool = ThreadPool::Shared();
    // The caller is one of these: a count of 3 on a pool of 8 without a limit gives 3 threads, so
    // two helpers.
    const size_t threads = std::min({count, pool.Size(), maxThreads == 0 ? count : maxThreads});
    const auto loop = std::make_shared<Loop>(count, body);
    for (size_t helper = 1; helper < threads; ++helper) {
        pool.Post([loop] { loop->Work(); });
    }
    loop->Work();
    loop->Finish();
}

} // namespace Engine
