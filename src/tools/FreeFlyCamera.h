#pragma once

#include "engine/core/Component.h"

namespace Brickvale {

/// Flies its node for a developer: W, A, S and D move it along its view, E and Q up and down, Shift faster, and the
/// mouse with its right button held, or the arrow keys, turn it. The mouse does nothing while a `FadeLogic` overlay
/// covers the view. Main thread only.
class FreeFlyCamera final : public Engine::Component {
public:
    /// Blocks a second.
    float speed = 12;
    float fastFactor = 4;
    /// Degrees a pixel of mouse movement.
    float mouseDegrees = 0.2f;
    /// Degrees a second with the arrow keys.
    float keyDegreesPerSecond = 90;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    float mYaw = 0;
    float mPitch = 0;
};

} // namespace Brickvale
