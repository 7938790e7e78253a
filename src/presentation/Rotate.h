#pragma once

#include "engine/core/Component.h"

namespace Brickvale {

/// Turns its tilted node about the vertical axis by one degree a second, in steps.
class Rotate final : public Engine::Component {
public:
    /// Seconds, and so degrees.
    float time = 0;
    float timeStep = 0.1f;

protected:
    void OnUpdate() override;
};

} // namespace Brickvale
