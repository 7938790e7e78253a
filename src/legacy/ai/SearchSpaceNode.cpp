/*
 * Stores and restores the points and links of a search graph, and joins links to their points.
 * Nodes must be read before edges: reading a node fills the id map that reading an edge looks its
 * ends up in. The map and the edges hold plain pointers, so the nodes must outlive both.
 */
#include "legacy/ai/SearchSpaceNode.h"

#include "engine/core/Error.h"
#include "storage/StreamHelpers.h"

#include <fmt/format.h>

#include <algorithm>

namespace Brickvale {

using namespace KVCommon::StreamHelpers;

void SearchSpaceNode::Save(Engine::Stream& stream) const {
    WriteUInt32(stream, nodeID);
    WriteVector3(stream, pos);
}

std::unique_ptr<SearchSpaceNode>
SearchSpaceNode::Read(Engine::Stream& stream, std::unordered_map<uint32_t, SearchSpaceNode*>& searchSpaceNodeMapping) {
    auto node = std::make_unique<SearchSpaceNode>();
    node->nodeID = ReadUInt32(stream);
    node->pos = ReadVector3(stream);
    searchSpaceNodeMapping[node->nodeID] = node.get();
    return node;
}

void SearchSpaceEdge::Init(SearchSpaceNode* a_, SearchSpaceNode* b_) {
    a = a_;
    b = b_ != nullptr ? b_ : a_;
    // With both ends the same, the second pass finds the edge already listed, so it is entered
    // once.
    for (SearchSpaceNode* end : {a, b}) {
        if (std::ranges::find(end->edges, this) == end->edges.end()) {
            end->edges.push_back(this);
        }
    }
    // Measured once; moving a node later leaves it as it was.
    cost = Engine::Distance(a->pos, b->pos);
}

void SearchSpaceEdge::Save(Engine::Stream& stream) const {
    WriteUInt32(stream, a->nodeID);
    WriteUInt32(stream, b->nodeID);
}

std::unique_ptr<SearchSpaceEdge>
SearchSpaceEdge::Read(Engine::Stream& stream,
                      const std::unordered_map<uint32_t, SearchSpaceNode*>& searchSpaceNodeMapping) {
    const auto node = [&](uint32_t id) {
        const auto found = searchSpaceNodeMapping.find(id);
        if (found == searchSpaceNodeMapping.end()) {
            throw Engine::DataError(fmt::format("A search edge names node {}, which the graph does not hold", id));
        }
        return found->second;
    };
    // Two statements, because the order of reads inside one argument list is not fixed.
    SearchSpaceNode* a = node(ReadUInt32(stream));
    SearchSpaceNode* b = node(ReadUInt32(stream));
    return std::make_unique<SearchSpaceEdge>(a, b);
}

} // namespace Brickvale
