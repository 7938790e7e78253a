#pragma once

#include "engine/core/Event.h"
#include "engine/math/Scalar.h"

namespace KVCommon {

/// A sum that reports whenever it passes into another whole multiple of an interval.
class IntervalCounterFloat {
public:
    /// Raised once for each `Update`, however many intervals that skips.
    Engine::Event<> IntervalReached;

    /// `interval` must not be 0.
    IntervalCounterFloat(float startValue, float interval) : mValue(startValue), mInterval(interval) {}

    /// Rounded towards zero.
    int IntervalCount() const { return Engine::TruncateToInt(mValue / mInterval); }
    /// Only positive counts are ever odd.
    bool IsOdd() const { return IntervalCount() % 2 == 1; }

    void Update(float change) {
        const int countBefore = IntervalCount();
        mValue += change;
        if (IntervalCount() != countBefore) {
            IntervalReached.Raise();
        }
    }

private:
    float mValue;
    float mInterval;
};

} // namespace KVCommon
