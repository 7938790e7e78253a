#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Engine {
class Node;
}

namespace Brickvale {

class BlockTerrain;

/// Keeps its node behind `target` along `dir`, pulled in where the first-generation terrain is in the way, looking
/// back at the target. Main thread only.
class ThirdPersonCam final : public Engine::Component {
public:
    Engine::Ref<Engine::Node> target;
    /// From the target towards the camera; made of unit length at start.
    Engine::Vector3 dir{0, 1, 1};
    float pickDistance = 10;
    float camOffsetDistance = 6;
    /// How far the camera keeps from what it would hit.
    float camRadius = 0.3f;
    float addOffestLenght = 0.2f;
    /// The scene's first one, found at start.
    Engine::Ref<BlockTerrain> terrain;

protected:
    void OnStart() override;
    void OnLateUpdate() override;
};

} // namespace Brickvale
