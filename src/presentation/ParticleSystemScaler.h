#pragma once

#include "engine/core/Component.h"

namespace Engine {
class ParticleSystem;
}

namespace Brickvale {

/// Adapts the particle system on its node to the node's scale, so that a scaled copy moves like the original.
class ParticleSystemScaler final : public Engine::Component {
protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Resize(float scale);

    Engine::Ref<Engine::ParticleSystem> mSystem;
    float mCurrentScale = 1;
    float mInitialGravity = 0;
    float mInitialNoiseStrength = 0;
    float mInitialNoiseFrequency = 0;
    float mInitialMaxVelocity = 0;
};

} // namespace Brickvale
