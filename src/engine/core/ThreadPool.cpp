/*
 * Runs posted tasks on a fixed set of threads that share one queue under one mutex. Tasks leave
 * the queue in the order they were posted, but may finish in another.
 */
#include "engine/core/ThreadPool.h"

#include <algorithm>

namespace Engine {

ThreadPool::ThreadPool(size_t size) {
    for (size_t i = 0; i < size; ++i) {
        mThreads.emplace_back([this](std::stop_token stop) { Work(std::move(stop)); });
    }
}

ThreadPool& ThreadPool::Shared() {
    // hardware_concurrency() may return 0 when the count is unknown, which still gives two
    // threads.
    static ThreadPool shared(std::max(2u, std::thread::hardware_concurrency()));
    return shared;
}

void ThreadPool::Post(std::function<void()> task) {
    {
        const std::scoped_lock lock(mMutex);
        mTasks.push_back(std::move(task));
    }
    mPosted.notify_one();
}

void ThreadPool::Work(std::stop_token stop) {
    while (true) {
        std::unique_lock lock(mMutex);
        // On a stop request the wait still returns true while tasks are queued, so a thread ends
        // only once the queue is empty.
        if (!mPosted.wait(lock, stop, [this] { return !mTasks.empty(); })) {
            return;
        }
        const std::function<void()> task = std::move(mTasks.front());
        mTasks.pop_front();
        // Released before the call, so that other threads can take tasks meanwhile and the task
        // itself may post.
        lock.unlock();
        task();
    }
}

} // namespace Engine
