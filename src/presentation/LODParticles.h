#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"

#include <optional>
#include <vector>

namespace Engine {
class ParticleSystem;
}

namespace Brickvale {

/// Lets only the effects nearest to the main camera play, and none beyond 32 units; the others show a simpler object.
class LODParticles final : public Engine::Component {
public:
    static constexpr int kMaxParticleSystems = 64;

    /// Frames between two looks at the distance.
    int checkInterval = 10;

    /// Optional; active while the effect does not play.
    Engine::Ref<Engine::Node> simplifiedObject;

    /// Raised with whether the effect now plays.
    Engine::Event<bool> LODChanged;

    bool IsPlaying() const { return mPlaying; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    static void PlayTheNearest();

    void Requeue(Engine::Vector3 cameraPosition);
    void LeaveBucket();
    void SetPlaying(bool playing);

    std::vector<Engine::Ref<Engine::ParticleSystem>> mSystems;
    std::optional<size_t> mBucket;
    int mFrameCount = 0;
    bool mPlaying = true;
};

} // namespace Brickvale
