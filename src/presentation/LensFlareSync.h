#pragma once

#include "engine/core/Singleton.h"

namespace Engine {
class LensFlare;
}

namespace Brickvale {

/// Fades the lens flare on its node with the sun's strength, and away while something blocks the view of it.
class LensFlareSync final : public Engine::Singleton<LensFlareSync> {
public:
    /// The share of the way to its target that the flare's intensity goes in a second.
    float adaptSpeed = 1;

    Engine::LensFlare& LensFlare() const;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    float TargetIntensity() const;
};

} // namespace Brickvale
