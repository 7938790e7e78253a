#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "foundation/Curves.h"
#include "legacy/ai/PathNode.h"

#include <memory>
#include <vector>

namespace Engine {
class Node;
}

namespace KVCommon {
class Gizmos;
}

namespace ZorozOrodur::AI {
class AStarSearch;
}

namespace Brickvale {

class BlockTerrain;

/// Searches a path over the first-generation terrain from `start` to `target` whenever either moves while the terrain
/// loads nothing, shortens it where the way is clear and lays a smooth curve through it. Main thread only.
class SearchTest final : public Engine::Component {
public:
    /// Expansions a search may take within its frame.
    static constexpr int kSearchSteps = 3000;

    Engine::Ref<Engine::Node> start;
    Engine::Ref<Engine::Node> target;
    Engine::Ref<BlockTerrain> terrain;
    bool airMode = false;
    Engine::Vector3 lastStartPos;
    Engine::Vector3 lastTargetPos;
    std::shared_ptr<ZorozOrodur::AI::AStarSearch> assearch;
    KVCommon::Curve4D camCurve;
    std::vector<Engine::Vector3> optimizedPath;
    /// How many searches ran.
    int searchCount = 0;

    SearchTest() = default;
    SearchTest(const SearchTest&) = delete;

    /// Keeps the last node that a straight ray from the anchor reaches without a hit, then goes on from there.
    std::vector<Engine::Vector3> OptimizePath(const std::vector<ZorozOrodur::AI::PathNodePtr>& path) const;

    /// Spheres at both ends, the path, its curve and the shortened path.
    void DrawGizmos(KVCommon::Gizmos& gizmos) const;

protected:
    void OnUpdate() override;

private:
    void RunSearch();
    void FollowPath(const std::vector<ZorozOrodur::AI::PathNodePtr>& path);
};

} // namespace Brickvale
