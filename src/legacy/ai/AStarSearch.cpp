/*
 * Finds a path over block cells, spread over as many `Run` calls as the caller likes. The
 * constructor queues the start; `Run` then takes the open node with the lowest estimate, closes it
 * and lets `Expand` offer its neighbours. `mNodeAccessCache` remembers the queue entry of each
 * node, so that `Offer` can replace it when a cheaper way turns up. `mPathResult` is set only when
 * the finish test succeeds, so a finished search without it found no path.
 */
#include "legacy/ai/AStarSearch.h"

#include "engine/core/Error.h"
#include "foundation/ColorExt.h"
#include "foundation/Gizmos.h"
#include "legacy/BlockTerrain.h"
#include "legacy/Chunk.h"
#include "world/materials/BlockBase.h"
#include "world/materials/Materials.h"

#include <mutex>

using namespace Engine;
using Brickvale::BlockBase;
using Brickvale::BlockTerrain;
using Brickvale::Chunk;

namespace ZorozOrodur::AI {

namespace {

// Masked ids run from 0 to 1023 and index `mPathCost` directly, so that table needs at least 1024
// entries.
constexpr uint32_t kBlockIdMask = 0x3FF;
constexpr uint32_t kBlockValueMask = 0xFFFFFF;
/// Cells of this id are five times as dear to stand in.
constexpr uint32_t kDearBlockId = 9;
constexpr float kDearBlockWeight = 5;

/// A cell with the cells below and above it, as block types; none where its chunk holds no cells.
struct Column {
    const BlockBase* below;
    const BlockBase* cell;
    const BlockBase* above;
};

std::optional<Column> ReadColumn(const BlockTerrain& terrain, int x, int y, int z) {
    Chunk* chunk = nullptr;
    if (!terrain.GetChunkNormalizedPosition(x, y, z, chunk)) {
        return std::nullopt;
    }
    // Stored x and z start at 1. The neighbours at index - 1 and index + 1 are the cells below and
    // above only as long as `get1DIndex` keeps y as its fastest axis.
    const int index = Chunk::get1DIndex(x + 1, y, z + 1);
    const std::scoped_lock lock(chunk->mBlockDataLock);
    if (chunk->mBlockData.empty()) {
        return std::nullopt;
    }
    const Brickvale::Materials& types = *terrain.materials;
    // The mask strips the top byte, where `FlatLand` puts a colour index, before the type is
    // looked up.
    const auto typeAt = [&](int at) { return &types.TypeOf(chunk->mBlockData[at] & kBlockValueMask); };
    return Column{typeAt(index - 1), typeAt(index), typeAt(index + 1)};
}

} // namespace

const SearchConfig& AStarSearch::DefaultSearchConfig() {
    static const SearchConfig config = [] {
        SearchConfig made;
        made.mPathCost.fill(1.0f);
        made.mPathCost[kDearBlockId] = kDearBlockWeight;
        return made;
    }();
    return config;
}

AStarSearch::AStarSearch(const BlockTerrain& terrain, Vector3 start, Vector3 end, float heuristicFactor,
                         const SearchConnection& sc, std::shared_ptr<const INodeComparer> finishTest, bool airMode)
    : Start(start), End(end), mFinishTest(std::move(finishTest)), mTerrain(terrain), mHeuristicFactor(heuristicFactor),
      mAirMode(airMode), mExpandParams(airMode ? sc.mAirCharacterExpandParams : sc.mGroundCharacterExpandParams) {
    BV_ASSERT(terrain.materials && mFinishTest);
    DefaultSearchConfig();
    EndNode = std::make_shared<PathNode>(end, 0.0f, 0.0f, nullptr);
    StartNode = std::make_shared<PathNode>(start, 0.0f, Distance(start, end), nullptr);
    const bool canStart = airMode ? !IsBlockedIndex(terrain, StartNode->x, StartNode->y, StartNode->z)
                                  : IsWalkableIndex(terrain, StartNode->x, StartNode->y, StartNode->z);
    // If the start can't be occupied, nothing is queued, and the first `Run` reports the search as
    // finished without a path.
    if (canStart) {
        Queue(StartNode);
    }
}

AStarSearch::AStarSearch(const BlockTerrain& terrain, Vector3 start, Vector3 end, float heuristicFactor,
                         const SearchConnection& sc)
    : AStarSearch(terrain, start, end, heuristicFactor, sc, std::make_shared<PositionFoundTest>(), false) {}

// A cell that can't be read counts as not blocked here but as not walkable below. For air
// searches, `Offer` still turns away targets in chunks that aren't loaded.
bool AStarSearch::IsBlockedIndex(const BlockTerrain& terrain, int x, int y, int z) {
    const std::optional<Column> column = ReadColumn(terrain, x, y, z);
    return column && (column->cell->IsBlocking || column->cell->IsCollider);
}

bool AStarSearch::IsWalkableIndex(const BlockTerrain& terrain, int x, int y, int z) {
    const std::optional<Column> column = ReadColumn(terrain, x, y, z);
    if (!column || column->above->IsCollider) {
        return false;
    }
    const BlockBase& cell = *column->cell;
    const BlockBase& below = *column->below;
    const bool onGround = !cell.IsCollider && below.IsCollider && !below.IsBlocking;
    // A partial block, such as a slab, is stood in.
    const bool onPartialBlock = cell.IsCollider && !cell.Solid && !cell.IsBlocking;
    return onGround || onPartialBlock;
}

bool AStarSearch::IsWalkableIndex(const BlockTerrain& terrain, Vector3 pos) {
    return IsWalkableIndex(terrain, FloorToInt(pos.x), FloorToInt(pos.y), FloorToInt(pos.z));
}

bool AStarSearch::Passable(int x, int y, int z) const {
    return mAirMode ? !IsBlockedIndex(mTerrain, x, y, z) : IsWalkableIndex(mTerrain, x, y, z);
}

void AStarSearch::Queue(const PathNodePtr& node) {
    // The queue and the cache hold the same entry, so the cached one can later be passed to
    // `Remove`.
    Entry entry{node->mEstimatedCosts, node};
    mOpenNodes.Add(entry);
    mNodeAccessCache.insert_or_assign(node, std::move(entry));
}

bool AStarSearch::Run(int steps) {
    for (int taken = 0; taken < steps && !mOpenNodes.IsEmpty(); ++taken) {
        PathNodePtr node = mOpenNodes.DequeueValue();
        // Tested when a node is taken out, not when it is offered, so a cheaper way to the goal
        // can still replace it while it waits.
        if (mFinishTest->Equals(*node, *EndNode)) {
            BuildPath(std::move(node));
            return true;
        }
        mClosedNodes.insert(node);
        Expand(node);
    }
    // True here means that every reachable node was tried. False means that the steps ran out, and
    // the next call goes on from the same queue.
    return mOpenNodes.IsEmpty();
}

bool AStarSearch::StepAllowed(const PathNode& node, const LoopParameter& step) const {
    for (const Vec3i offset : step.mOffsetList) {
        if (!Passable(node.x + offset.x, node.y + offset.y, node.z + offset.z)) {
            return false;
        }
    }
    // These cells only have to be free; unlike those above, they needn't offer footing in a ground
    // search.
    for (const Vec3i offset : step.mAdditionalRequiredNonBlockersList) {
        if (IsBlockedIndex(mTerrain, node.x + offset.x, node.y + offset.y, node.z + offset.z)) {
            return false;
        }
    }
    return true;
}

void AStarSearch::Expand(const PathNodePtr& node) {
    for (const LoopParameter& step : mExpandParams) {
        if (StepAllowed(*node, step)) {
            Offer(node, step);
        }
    }
}

void AStarSearch::Offer(const PathNodePtr& node, const LoopParameter& step) {
    // The first offset is where the step ends, so the list must not be empty.
    const Vec3i target = step.mOffsetList.front();
    auto candidate = std::make_shared<PathNode>(node->x + target.x, node->y + target.y, node->z + target.z,
                                                node->mCost + step.mCostOffset, 0.0f, node);
    if (mClosedNodes.contains(candidate)) {
        return;
    }
    Chunk* chunk = nullptr;
    if (!mTerrain.GetChunkByPos(candidate->mPosition, chunk) ||
        chunk->CurrentChunkState() < Chunk::ChunkState::BlockDataLoaded) {
        return;
    }
    // With a cost of 12 so far, a cell of id 9 counts 60 in the estimate and one of any other id
    // 12. `mCost` itself stays unweighted, so the next cell doesn't inherit the surcharge.
    candidate->mMaterial = mTerrain.GetBlock(candidate->mPosition) & kBlockIdMask;
    // The weight multiplies the whole cost so far, not only this step's.
    candidate->mEstimatedCosts = DefaultSearchConfig().mPathCost[candidate->mMaterial] * candidate->mCost +
                                 SearchHeuristic::EuclidianDistance(*candidate, *EndNode) * mHeuristicFactor;
    // Closed nodes were turned away above, so a cached entry found here is still in the queue. Its
    // cost is read from the entry, not the key, because `insert_or_assign` keeps the first key.
    // Equal costs keep the older route.
    if (const auto known = mNodeAccessCache.find(candidate); known != mNodeAccessCache.end()) {
        if (candidate->mCost >= known->second.second->mCost) {
            return;
        }
        mOpenNodes.Remove(known->second);
    }
    Queue(candidate);
}

void AStarSearch::BuildPath(PathNodePtr last) {
    std::vector<PathNodePtr> path;
    // Follows the parents from the goal back to the start, so the result is filled in reverse. The
    // offset is added to the nodes themselves, after their block is read at the old position; a
    // second walk would shift them again.
    for (PathNodePtr node = std::move(last); node; node = node->mParent) {
        node->mPosition += mTerrain.materials->TypeOf(mTerrain.GetBlock(node->mPosition)).navigationOffset;
        path.push_back(node);
    }
    mPathResult.emplace(path.rbegin(), path.rend());
}

void AStarSearch::DrawPath(const std::vector<PathNodePtr>* pathResult, KVCommon::Gizmos& gizmos) {
    if (pathResult == nullptr) {
        return;
    }
    // A path of fewer than two nodes draws nothing.
    for (size_t i = 1; i < pathResult->size(); ++i) {
        gizmos.Line((*pathResult)[i - 1]->mPosition, (*pathResult)[i]->mPosition, KVCommon::ColorExt::kRed);
    }
}

} // namespace ZorozOrodur::AI
