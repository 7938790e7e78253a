/*
 * Advances the game's clocks once per frame, then hands out fixed steps until they catch up with
 * game time. From zero at scale 1, `Advance(0.05f)` allows two steps, and 0.01 seconds carry over.
 */
#include "engine/core/FrameClock.h"

#include "engine/math/Scalar.h"

#include <algorithm>

namespace Engine {

void FrameClock::Advance(float realSeconds) {
    constexpr float kSmoothing = 0.2f;

    unscaledDelta = std::min(realSeconds, kMaxDelta);
    delta = unscaledDelta * scale;
    smoothDelta = frameCount == 0 ? delta : Lerp(smoothDelta, delta, kSmoothing);
    now += delta;
    unscaledNow += unscaledDelta;
    realNow += realSeconds;
    ++frameCount;
}

bool FrameClock::TakeFixedStep() {
    inFixedStep = fixedNow + kFixedStep <= now;
    if (inFixedStep) {
        fixedNow += kFixedStep;
    }
    return inFixedStep;
}

} // namespace Engine
