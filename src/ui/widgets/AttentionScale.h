#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Brickvale {

/// Pulses its node's size in real time, so also while the game is paused.
class AttentionScale final : public Engine::Component {
public:
    /// Change of the factor per second.
    float speed = 1.0f;
    float maxScale = 2.0f;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    Engine::Vector3 mStartScale;
};

} // namespace Brickvale
