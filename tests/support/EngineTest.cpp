/*
 * Advances the application by whole frames of frameSeconds, for a count, a duration or until a
 * condition holds.
 */
#include "support/EngineTest.h"

namespace Testing {

void EngineTest::Step(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        app.Step(frameSeconds);
    }
}

void EngineTest::StepSeconds(float seconds) {
    // Rounds to whole frames: 0.5 seconds at 1/60 are 30.
    Step(Engine::RoundToInt(seconds / frameSeconds));
}

bool EngineTest::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int frame = 0; !done(); ++frame) {
        if (frame == maxFrames) {
            return false;
        }
        Step();
    }
    return true;
}

} // namespace Testing
