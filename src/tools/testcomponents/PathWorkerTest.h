#pragma once

#include "engine/core/Component.h"
#include "legacy/ai/AIWorkerThread.h"

#include <memory>
#include <vector>

namespace Engine {
class Node;
}

namespace ZorozOrodur::AI {
class AStarSearch;
}

namespace Brickvale {

class BlockTerrain;

/// Hands flying searches from `start` to `target` to a path search worker, and draws the last one that it finished.
/// Main thread only; searches are queued only while the terrain loads nothing, as the worker reads its chunks.
class PathWorkerTest final : public Engine::Component {
public:
    Engine::Ref<BlockTerrain> terrain;
    Engine::Ref<Engine::Node> start;
    Engine::Ref<Engine::Node> target;
    /// The last search that the worker finished.
    std::shared_ptr<ZorozOrodur::AI::AStarSearch> finished;

    PathWorkerTest() = default;
    PathWorkerTest(const PathWorkerTest&) = delete;

    /// False while the terrain is still loading.
    bool QueueSearch();

protected:
    void OnUpdate() override;
    void OnDestroy() override;

private:
    ZorozOrodur::AI::AIWorkerThread mWorker;
    /// Handed to the worker and not yet seen finished.
    std::vector<std::shared_ptr<ZorozOrodur::AI::AStarSearch>> mQueued;
};

} // namespace Brickvale
