/*
 * Fetches the current application's clock anew on each call that needs it and keeps no state here,
 * so a change of application takes effect at once.
 */
#include "engine/core/Time.h"

#include "engine/core/Application.h"

namespace Engine::Time {

namespace {

FrameClock& Clock() {
    return Application::Current().Clock();
}

} // namespace

float Delta() {
    // Only this function looks at `inFixedStep`; `UnscaledDelta` gives the frame's value even
    // within a fixed step.
    return Clock().inFixedStep ? FrameClock::kFixedStep : Clock().delta;
}

float UnscaledDelta() {
    return Clock().unscaledDelta;
}

float FixedDelta() {
    return FrameClock::kFixedStep;
}

double Now() {
    return Clock().now;
}

double UnscaledNow() {
    return Clock().unscaledNow;
}

double RealNow() {
    return Clock().realNow;
}

int64_t FrameCount() {
    return Clock().frameCount;
}

float Scale() {
    return Clock().scale;
}

void SetScale(float scale) {
    BV_ASSERT(scale >= 0.0f);
    Clock().scale = scale;
}

} // namespace Engine::Time
