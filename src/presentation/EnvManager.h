#pragma once

#include "engine/core/Singleton.h"
#include "engine/math/Color.h"
#include "presentation/KVEnvironment.h"

namespace Engine {
class ParticleRenderer;
class ParticleSystem;
} // namespace Engine

namespace Brickvale {

/// Distance fog by a target range and a look, and a cloud plane at a fixed height, round the viewer: the older
/// sibling of the fog of `KVEnvironment`, for a scene without its sky. Main thread only.
class EnvManager final : public Engine::Singleton<EnvManager> {
public:
    Engine::Ref<Engine::Node> cloudsplane;
    Engine::Ref<Engine::ParticleSystem> dustParticles;
    Engine::Ref<Engine::Node> rainMist;
    Engine::Ref<Engine::Node> sun;

    KVEnvironment::FogModifier modifier = KVEnvironment::FogModifier::Air;
    /// World units at which the share `fogOpaqueness` of a surface still shows.
    float targetRange = 64;
    float fogOpaqueness = 0.5f;
    float cloudsHeight = 300;
    Engine::Color waterFog{0, 0, 1, 1};
    Engine::Color foggyBaseColor{0.75f, 0.75f, 0.75f, 1};

    void SetFog(float range, float opaqueness);

    /// Whether the dust is drawn.
    bool Dust() const;
    void SetDust(bool drawn);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void FollowViewer(bool tableTop);
    void UpdateFog(bool tableTop) const;

    Engine::Ref<Engine::ParticleRenderer> dustRenderer;
    bool fogEnabledStart = false;
    Engine::Color startColor;
};

} // namespace Brickvale
