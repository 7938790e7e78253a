#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace Brickvale {

/// Work handed to the main thread, run first in, first out.
class ActionQueue {
public:
    /// Any thread.
    void Add(std::function<void()> action);
    /// Runs actions until none is left, also those added meanwhile. An exception ends only its action, and is logged.
    void Drain();

private:
    std::mutex mMutex;
    std::deque<std::function<void()>> mActions;
};

} // namespace Brickvale
