#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Testing {

/// Keeps every thread of the shared pool busy from its making until `Release` (or its end), so that work posted
/// meanwhile cannot finish before the test has done what it must first.
class PoolHold {
public:
    PoolHold();
    ~PoolHold() { Release(); }
    PoolHold(const PoolHold&) = delete;
    PoolHold& operator=(const PoolHold&) = delete;

    void Release();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable released;
        bool over = false;
    };
    /// Shared with the pool's waits, which end by themselves after a while should a test never release them.
    std::shared_ptr<State> mState = std::make_shared<State>();
};

} // namespace Testing
