#pragma once

#include "engine/core/Component.h"

namespace Engine {
class ParticleSystem;
}

namespace Brickvale {

/// Plays a particle system when night falls and stops it at daybreak.
class FireflyControl final : public Engine::Component {
public:
    /// Kept up to date by the environment.
    inline static bool isNight = true;

    Engine::Ref<Engine::ParticleSystem> pSystem;

protected:
    void OnUpdate() override;

private:
    bool mWasNight = false;
};

} // namespace Brickvale
