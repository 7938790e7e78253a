/*
 * Wraps waits and plain actions as routines that can be awaited one after another.
 */
#include "foundation/CoroutineUtils.h"

namespace KVCommon::CoroutineUtils {

using namespace Engine;

// Taken by value, so that the steps live in the routine's own frame across its waits.
Routine Chain(std::vector<Routine> steps) {
    for (const Routine& step : steps) {
        co_await step;
    }
}

Routine DelaySeconds(std::function<void()> action, float delay) {
    co_await Seconds(delay);
    action();
}

Routine WaitForSeconds(float seconds) {
    co_await Seconds(seconds);
}

Routine WaitForEndOfFrame() {
    co_await EndOfFrame();
}

Routine Do(std::function<void()> action) {
    action();
    co_await NextFrame();
}

} // namespace KVCommon::CoroutineUtils
