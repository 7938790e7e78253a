#pragma once

#include "engine/math/Vector.h"

#include <cstdint>
#include <vector>

namespace Brickvale {

struct NavNode;
struct SearchSpaceEdge;

/// A point of a search graph over the navigation mesh. Owned by the graph's component.
struct SearchSpaceNode {
    /// The id of the next node made with a position. The component sets it to 0 at the start of each build, so ids
    /// are unique within one build only.
    static inline uint32_t gnodeID = 0;

    uint32_t nodeID = 0;
    /// The triangle it lies on, where one is known.
    const NavNode* navNode = nullptr;
    Engine::Vector3 pos;
    std::vector<SearchSpaceEdge*> edges;

    SearchSpaceNode() = default;
    explicit SearchSpaceNode(Engine::Vector3 pos) : nodeID(gnodeID++), pos(pos) {}
};

/// A way between two nodes, which it joins into their `edges`. Its cost is its length.
struct SearchSpaceEdge {
    SearchSpaceNode* a = nullptr;
    SearchSpaceNode* b = nullptr;
    float cost = 0;

    SearchSpaceEdge() = default;
    SearchSpaceEdge(SearchSpaceNode* a_, SearchSpaceNode* b_) { Init(a_, b_); }

    /// Without `b_`, an edge from `a_` to itself.
    void Init(SearchSpaceNode* a_, SearchSpaceNode* b_ = nullptr);
};

} // namespace Brickvale
