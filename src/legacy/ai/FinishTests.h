#pragma once

#include "legacy/ai/PathNode.h"

#include <algorithm>
#include <vector>

namespace ZorozOrodur::AI {

/// What a path search looks for. `Equals` is given the node just taken from the open list, then the end node.
class INodeComparer {
public:
    virtual ~INodeComparer() = default;
    virtual bool Equals(const PathNode& node, const PathNode& end) const = 0;
};

/// The end's cell.
class PositionFoundTest final : public INodeComparer {
public:
    static constexpr float kSamePositionSquared = 1e-10f;

    bool Equals(const PathNode& node, const PathNode& end) const override {
        return Engine::LengthSquared(node.mPosition - end.mPosition) < kSamePositionSquared;
    }
};

/// A cell of one of the block ids.
class MaterialFoundTest final : public INodeComparer {
public:
    explicit MaterialFoundTest(std::vector<uint32_t> targetMaterials) : mTargetMaterials(std::move(targetMaterials)) {}

    bool Equals(const PathNode& node, const PathNode&) const override {
        return std::ranges::find(mTargetMaterials, node.mMaterial) != mTargetMaterials.end();
    }

    std::vector<uint32_t> mTargetMaterials;
};

/// The first cell that costs more than a budget to reach.
class PathCostReachTest final : public INodeComparer {
public:
    explicit PathCostReachTest(float targetPathCost) : mTargetPathCost(targetPathCost) {}

    bool Equals(const PathNode& node, const PathNode&) const override { return node.mCost > mTargetPathCost; }

    float mTargetPathCost;
};

/// Estimates of the cost between two nodes.
namespace SearchHeuristic {

/// The one that the search uses.
inline float EuclidianDistance(const PathNode& a, const PathNode& b) {
    return Engine::Distance(a.mPosition, b.mPosition);
}

inline float ManhattenDistance(const PathNode& a, const PathNode& b) {
    return static_cast<float>(std::abs(a.x - b.x)) + static_cast<float>(std::abs(a.y - b.y)) +
           static_cast<float>(std::abs(a.z - b.z));
}

/// Over the ground only: height is left out.
inline float DiagonalDistance(const PathNode& a, const PathNode& b) {
    constexpr float kDiagonalSaving = -0.59f;
    const float dx = std::abs(a.mPosition.x - b.mPosition.x);
    const float dz = std::abs(a.mPosition.z - b.mPosition.z);
    return (dx + dz) + std::min(dx, dz) * kDiagonalSaving;
}

} // namespace SearchHeuristic

} // namespace ZorozOrodur::AI
