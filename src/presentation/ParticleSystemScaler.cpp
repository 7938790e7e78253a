/*
 * Matches gravity, noise and speed limit to the node's world scale along x, checked on each
 * update. The values found at the start stay the reference for each resize, so repeated changes of
 * scale do not accumulate.
 */
#include "presentation/ParticleSystemScaler.h"

#include "engine/core/Node.h"
#include "engine/render/ParticleSystem.h"

using namespace Engine;

namespace Brickvale {

void ParticleSystemScaler::OnStart() {
    mSystem = GetNode().GetComponent<ParticleSystem>();
    if (!mSystem) {
        return;
    }
    mInitialGravity = mSystem->settings.gravity;
    mInitialNoiseStrength = mSystem->settings.noiseStrength;
    mInitialNoiseFrequency = mSystem->settings.noiseFrequency;
    mInitialMaxVelocity = mSystem->settings.speedLimit;
    Resize(GetNode().WorldScale().x);
}

void ParticleSystemScaler::OnUpdate() {
    if (const float scale = GetNode().WorldScale().x; mSystem && scale != mCurrentScale) {
        Resize(scale);
    }
}

void ParticleSystemScaler::Resize(float scale) {
    mCurrentScale = scale;
    ParticleSettings& settings = mSystem->settings;
    settings.gravity = mInitialGravity * scale;
    // Scale 0 would divide the noise frequency by zero, so these three then keep their last
    // values. At scale 2 the noise is twice as strong and half as frequent.
    if (settings.space == SimulationSpace::World && scale != 0) {
        settings.noiseStrength = mInitialNoiseStrength * scale;
        settings.noiseFrequency = mInitialNoiseFrequency / scale;
        settings.speedLimit = mInitialMaxVelocity * scale;
    }
}

} // namespace Brickvale
