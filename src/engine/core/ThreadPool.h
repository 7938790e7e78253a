#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

/// The threads under `ParallelFor` and `BackgroundJob`.
class ThreadPool {
public:
    explicit ThreadPool(size_t size);

    /// One thread a core, and at least two.
    static ThreadPool& Shared();

    size_t Size() const { return mThreads.size(); }
    /// The task must not throw. Any thread.
    void Post(std::function<void()> task);

private:
    void Work(std::stop_token stop);

    std::mutex mMutex;
    std::condition_variable_any mPosted;
    std::deque<std::function<void()>> mTasks;
    std::vector<std::jthread> mThreads;
};

} // namespace Engine
