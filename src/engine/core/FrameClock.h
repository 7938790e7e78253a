#pragma once

#include <cstdint>

namespace Engine {

/// The state behind `Time`, which is what game code reads.
struct FrameClock {
    static constexpr float kFixedStep = 0.02f;
    /// A longer frame counts as this long, so that nothing leaps after a stall.
    static constexpr float kMaxDelta = 1.0f / 3.0f;

    float scale = 1.0f;
    float delta = 0.0f;
    float unscaledDelta = 0.0f;
    float smoothDelta = 0.0f;
    double now = 0.0;
    double unscaledNow = 0.0;
    double realNow = 0.0;
    double fixedNow = 0.0;
    int64_t frameCount = 0;
    bool inFixedStep = false;

    void Advance(float realSeconds);
    /// True, and `fixedNow` moves on, while fixed steps lag behind game time.
    bool TakeFixedStep();
};

} // namespace Engine
