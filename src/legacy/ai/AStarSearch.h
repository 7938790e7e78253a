#pragma once

#include "foundation/containers/PriorityQueue.h"
#include "legacy/ai/FinishTests.h"
#include "legacy/ai/PathNode.h"
#include "legacy/ai/SearchConnection.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Brickvale {
class BlockTerrain;
}

namespace KVCommon {
class Gizmos;
}

namespace ZorozOrodur::AI {

/// An A* search for a path of cells through the first-generation terrain, for a character that walks or one that
/// flies, run in slices of a number of expansions. It enters only chunks that hold their cells. One thread at a
/// time; the terrain must not change its chunk map while a search on another thread reads it.
class AStarSearch {
public:
    /// `start` and `end` are world positions; `sc` gives the steps of the mode.
    AStarSearch(const Brickvale::BlockTerrain& terrain, Engine::Vector3 start, Engine::Vector3 end,
                float heuristicFactor, const SearchConnection& sc, std::shared_ptr<const INodeComparer> finishTest,
                bool airMode);
    /// Walks to the end's cell.
    AStarSearch(const Brickvale::BlockTerrain& terrain, Engine::Vector3 start, Engine::Vector3 end,
                float heuristicFactor, const SearchConnection& sc);

    /// Expands at most `steps` nodes. True once the search is over: a path was found, or nothing is left to expand.
    bool Run(int steps);
    bool IsFinished() const { return mPathResult.has_value() || mOpenNodes.IsEmpty(); }
    /// From start to end; none until a path is found.
    const std::optional<std::vector<PathNodePtr>>& PathResult() const { return mPathResult; }
    float PathCosts() const { return mPathResult && !mPathResult->empty() ? mPathResult->back()->mCost : 0; }

    Engine::Vector3 Start;
    Engine::Vector3 End;
    PathNodePtr StartNode;
    PathNodePtr EndNode;

    static bool IsWalkableIndex(const Brickvale::BlockTerrain& terrain, int x, int y, int z);
    /// The cell that holds the position.
    static bool IsWalkableIndex(const Brickvale::BlockTerrain& terrain, Engine::Vector3 pos);
    static bool IsBlockedIndex(const Brickvale::BlockTerrain& terrain, int x, int y, int z);

    /// Lines from node to node, in red.
    static void DrawPath(const std::vector<PathNodePtr>* pathResult, KVCommon::Gizmos& gizmos);
    void Draw() const {}

    /// The block weights of every search: made by the first search, then shared.
    static const SearchConfig& DefaultSearchConfig();

private:
    using Entry = std::pair<float, PathNodePtr>;

    /// Whether the cell passes the mode's test for a step's offset cells.
    bool Passable(int x, int y, int z) const;
    bool StepAllowed(const PathNode& node, const LoopParameter& step) const;
    void Expand(const PathNodePtr& node);
    void Offer(const PathNodePtr& node, const LoopParameter& step);
    void Queue(const PathNodePtr& node);
    void BuildPath(PathNodePtr last);

    KVCommon::Container::PriorityQueue<float, PathNodePtr> mOpenNodes;
    std::unordered_set<PathNodePtr, PathNodeEqualityComparer, PathNodeEqualityComparer> mClosedNodes;
    std::shared_ptr<const INodeComparer> mFinishTest;
    /// By cell: the entry under which that cell was last queued.
    std::unordered_map<PathNodePtr, Entry, PathNodeEqualityComparer, PathNodeEqualityComparer> mNodeAccessCache;
    std::optional<std::vector<PathNodePtr>> mPathResult;
    const Brickvale::BlockTerrain& mTerrain;
    float mHeuristicFactor;
    bool mAirMode;
    const std::vector<LoopParameter>& mExpandParams;
};

} // namespace ZorozOrodur::AI
