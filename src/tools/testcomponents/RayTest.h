#pragma once

#include "engine/core/Component.h"
#include "engine/math/Shapes.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {
class Node;
}

namespace KVCommon {
class Gizmos;
}

namespace Brickvale {

class Chunk;
class ChunkTerrain;

/// Casts a ray from `start` to `end` each frame against the game's terrain, or against one first-generation chunk,
/// and logs the cell under `positionTester`. Main thread only.
class RayTest final : public Engine::Component {
public:
    /// Default to the first and the second child.
    Engine::Ref<Engine::Node> start;
    Engine::Ref<Engine::Node> end;
    Engine::Ref<Engine::Node> positionTester;
    bool ignoreNonWalkable = true;
    bool returnSubBlockPosition = true;
    bool drawStartEnd = true;
    Engine::Ray testray;
    /// In the terrain's own space.
    Engine::Ray translatedRay;
    Engine::RaycastHit testrayresult;
    Engine::RaycastHit testrayresult_sub;
    bool hit = false;
    Engine::Ref<ChunkTerrain> terrain;
    /// Cast against this chunk instead, when set.
    Engine::Ref<Chunk> testChunk;

    void DrawGizmos(KVCommon::Gizmos& gizmos) const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void TakeChildren();
    void Cast();
    void LogTestedCell() const;
};

} // namespace Brickvale
