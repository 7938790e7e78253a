#pragma once

#include "engine/core/Node.h"

#include <span>
#include <string>
#include <vector>

namespace Brickvale {
class ChunkTerrain;
} // namespace Brickvale

namespace GameEvents {

/// Waits, and then removes the blocks round its node on this peer.
class Explosion final : public Engine::Component {
public:
    /// How long the effect of an explosion is kept, in seconds.
    static constexpr float kEffectSeconds = 5;

    /// Seconds until it goes off.
    float lifeTime = 5;
    Engine::Template mParticleSystem;
    /// Empty for none.
    std::string explosionSound;
    /// The scene's, unless it is set.
    Engine::Ref<Brickvale::ChunkTerrain> terrain;

    /// The 251 cells less than 4 away from a centre, nearest first.
    static std::span<const Engine::Vector3> SphereOffsets();
    /// The positions that an explosion clears, in that order. It spares the world's lowest two rows and its top one.
    static std::vector<Engine::Vector3> CellsAround(Engine::Vector3 centre);

    void DoExposion(Engine::Vector3 centre);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    float mSeconds = 0;
};

} // namespace GameEvents
