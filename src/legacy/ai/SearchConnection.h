#pragma once

#include "legacy/ai/PathNode.h"

#include <array>
#include <vector>

namespace ZorozOrodur::AI {

/// One step from a cell to a neighbour, with the cells it needs clear.
struct LoopParameter {
    /// Relative to the cell that is expanded; the first is the target, and all must be passable.
    std::vector<Vec3i> mOffsetList;
    /// Cells that must not block.
    std::vector<Vec3i> mAdditionalRequiredNonBlockersList;
    float mCostOffset = 0;

    LoopParameter(std::vector<Vec3i> offsets, std::vector<Vec3i> nonBlockers, float cost)
        : mOffsetList(std::move(offsets)), mAdditionalRequiredNonBlockersList(std::move(nonBlockers)),
          mCostOffset(cost) {}
};

/// The steps of a walking character and of a flying one, shared by all searches.
class SearchConnection {
public:
    /// Made on first use; any thread.
    static const SearchConnection& Instance();

    /// Sideways, diagonally without cutting corners, and one cell down or up.
    std::vector<LoopParameter> mGroundCharacterExpandParams;
    /// Sideways, diagonally, straight up and straight down.
    std::vector<LoopParameter> mAirCharacterExpandParams;

    SearchConnection();
};

/// Weights of the cost of standing in a cell, by block id.
struct SearchConfig {
    static constexpr int kBlockIdCount = 1024;
    std::array<float, kBlockIdCount> mPathCost{};
};

} // namespace ZorozOrodur::AI
