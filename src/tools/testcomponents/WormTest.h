#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace KVCommon {
class Gizmos;
}

namespace Brickvale {

/// Draws the noise-driven worm that the terrain generators carve caves along, from its node's position.
/// Main thread only.
class WormTest final : public Engine::Component {
public:
    int length = 24;
    float noiseFactor = 0.1f;
    int32_t seed = 1234;

    void DrawGizmos(KVCommon::Gizmos& gizmos) const;

protected:
    void OnUpdate() override;
};

} // namespace Brickvale
