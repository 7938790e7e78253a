/*
 * Moves a value towards 0 or 1 by frame time, then disables itself and calls the callback once.
 */
#include "presentation/FloatFade.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace Brickvale {

void FloatFade::Fade(bool towardsOne, std::function<void()> done) {
    fading = towardsOne;
    fadeFinishedCB = std::move(done);
    enabled = true;
}

float FloatFade::Update(float /*step*/) {
    if (!enabled) {
        return curFadeAmount;
    }
    // At a speed of 0.5 a frame of 0.02 seconds moves the amount by 0.01, and a full pass takes
    // two seconds.
    const float change = Engine::Time::Delta() * fadeSpeed;
    curFadeAmount += fading ? change : -change;
    if (curFadeAmount < 0) {
        curFadeAmount = 0;
        return fading ? 0 : Finish();
    }
    curFadeAmount = std::min(curFadeAmount, 1.0f);
    const bool arrived = fading ? curFadeAmount == 1 : curFadeAmount == 0;
    return arrived ? Finish() : curFadeAmount;
}

float FloatFade::Finish() {
    enabled = false;
    if (fadeFinishedCB) {
        // The callback may start the next fade.
        std::function<void()> done = std::move(fadeFinishedCB);
        fadeFinishedCB = {};
        done();
    }
    // Read after the callback, which may have set a new amount.
    return curFadeAmount;
}

} // namespace Brickvale
