#pragma once

#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {
class Stream;
}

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

    /// 16 bytes: uint32 `nodeID`, then `pos` as three float32. Neither `navNode` nor the edges are stored.
    void Save(Engine::Stream& stream) const;
    /// Enters the node in `searchSpaceNodeMapping` under its id, replacing any there. Leaves `gnodeID` alone. Throws
    /// `Engine::EndOfStreamError` on a stream cut short.
    static std::unique_ptr<SearchSpaceNode>
    Read(Engine::Stream& stream, std::unordered_map<uint32_t, SearchSpaceNode*>& searchSpaceNodeMapping);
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

    /// Two uint32: the ids of `a` and `b`.
    void Save(Engine::Stream& stream) const;
    /// Joins the two nodes of those ids. Throws `Engine::DataError` for an id that the mapping does not hold.
    static std::unique_ptr<SearchSpaceEdge>
    Read(Engine::Stream& stream, const std::unordered_map<uint32_t, SearchSpaceNode*>& searchSpaceNodeMapping);
};

} // namespace Brickvale
