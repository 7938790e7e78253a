#pragma once

#include "engine/core/Node.h"

namespace Brickvale {

/// Launches a projectile along its node's forward axis at a fixed interval.
class FireballTrigger final : public Engine::Component {
public:
    /// Seconds.
    float intervall = 3;
    /// Has a `RigidBody`.
    Engine::Template triggerPrefab;
    /// Units a second.
    float speed = 10;

protected:
    void OnUpdate() override;

private:
    float mSinceLastTrigger = 0;
};

} // namespace Brickvale
