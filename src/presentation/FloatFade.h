#pragma once

#include <functional>

namespace Brickvale {

/// A value that moves between 0 and 1 at a fixed speed while enabled, and tells once when it arrives. Advanced by the
/// caller once a frame, by the frame's time. Main thread only.
class FloatFade {
public:
    /// Per second.
    float fadeSpeed = 0.5f;
    float curFadeAmount = 0;
    /// True towards 1.
    bool fading = false;
    std::function<void()> fadeFinishedCB;
    bool enabled = false;

    explicit FloatFade(float startAmount = 0) : curFadeAmount(startAmount) {}

    /// Starts moving towards 1 or 0; `done` is called on arrival.
    void Fade(bool towardsOne, std::function<void()> done = {});

    /// Moves by the frame's time, whatever `step` says, and returns the amount.
    float Update(float step = 0);

private:
    float Finish();
};

} // namespace Brickvale
