#pragma once

#include "engine/math/Scalar.h"
#include "engine/math/Vector.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ZorozOrodur::AI {

/// A cell, as whole numbers.
struct Vec3i {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

/// One cell that a path search has reached, with the way back to its start.
class PathNode {
public:
    /// The block id (value & 0x3FF) of a cell that no expansion has looked at.
    static constexpr uint32_t kUnknownMaterial = 255;

    std::shared_ptr<PathNode> mParent;
    /// Its priority in the open list.
    float mEstimatedCosts = 0;
    /// The step costs from the start, unweighted.
    float mCost = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    /// The cell as floats; a finished path moves it by its block's navigation offset.
    Engine::Vector3 mPosition;
    uint32_t mMaterial = kUnknownMaterial;

    PathNode(int32_t x, int32_t y, int32_t z, float cost, float estimatedCosts, std::shared_ptr<PathNode> parent)
        : mParent(std::move(parent)), mEstimatedCosts(estimatedCosts), mCost(cost), x(x), y(y), z(z),
          mPosition(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) {}

    /// The cell that holds the position.
    PathNode(Engine::Vector3 position, float cost, float estimatedCosts, std::shared_ptr<PathNode> parent)
        : PathNode(Engine::FloorToInt(position.x), Engine::FloorToInt(position.y), Engine::FloorToInt(position.z), cost,
                   estimatedCosts, std::move(parent)) {}

    /// By priority: -1, 0 or 1.
    int CompareTo(const PathNode& other) const {
        return mEstimatedCosts < other.mEstimatedCosts ? -1 : (mEstimatedCosts > other.mEstimatedCosts ? 1 : 0);
    }
};

using PathNodePtr = std::shared_ptr<PathNode>;

/// Nodes are the same when their cells are: both the equality and the hash of sets and maps of nodes.
struct PathNodeEqualityComparer {
    bool operator()(const PathNodePtr& a, const PathNodePtr& b) const {
        return a->x == b->x && a->y == b->y && a->z == b->z;
    }
    size_t operator()(const PathNodePtr& node) const {
        return static_cast<size_t>(static_cast<uint32_t>(node->x ^ node->y ^ node->z));
    }
};

} // namespace ZorozOrodur::AI
