#pragma once

#include "engine/core/Node.h"

namespace Brickvale {

/// Chooses the view rig for this run. The option "-oculus" asks for that headset's rig, and starts XR.
class PlatformSelector final : public Engine::Component {
public:
    enum class PlatformEnum { Generic2D, Oculus, PSVR2, Pico };

    PlatformEnum activePlatform = PlatformEnum::Generic2D;
    Engine::Template genericPrefab;
    Engine::Template questPrefab;
    Engine::Template picoPrefab;

    /// Makes the rig. Call it once, while the scene is being built, so that the rest is wired to the rig that stays.
    Engine::Node& CreateRig(Engine::Node& parent);

protected:
    void OnCreate() override;
};

} // namespace Brickvale
