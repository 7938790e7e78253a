#pragma once

#include <cstdint>

/// The current application's clock, in seconds. It moves only between frames. Main thread only.
namespace Engine::Time {

/// Game time since the last frame: scaled, and capped after a stall. Inside `OnFixedUpdate`, the fixed step.
float Delta();
/// Like `Delta`, whatever the time scale.
float UnscaledDelta();
float FixedDelta();

/// The sum of all `Delta`s.
double Now();
/// The sum of all `UnscaledDelta`s.
double UnscaledNow();
/// Time since the start with stalls counted in full.
double RealNow();
/// 0 before the first frame.
int64_t FrameCount();

float Scale();
/// Holds from the next frame. At 0 game time and physics stand still.
void SetScale(float scale);

} // namespace Engine::Time
