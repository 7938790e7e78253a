/*
 * Stores the sides and triangles of a navigation mesh as runs of int32. `Read` takes the fields in
 * the order in which `Save` wrote them, so the two must change together.
 */
#include "legacy/ai/NavNode.h"

#include "storage/StreamHelpers.h"

namespace Brickvale {

using namespace KVCommon::StreamHelpers;

void NavEdge::Save(Engine::Stream& stream) const {
    WriteInt32(stream, edgeID);
    WriteInt32(stream, startIndex);
    WriteInt32(stream, endIndex);
}

NavEdge NavEdge::Read(Engine::Stream& stream) {
    // `edgeID` comes first in the stream, although it is the third member of the struct.
    const int32_t edgeID = ReadInt32(stream);
    const int32_t startIndex = ReadInt32(stream);
    const int32_t endIndex = ReadInt32(stream);
    return {edgeID, startIndex, endIndex};
}

void NavNode::Save(Engine::Stream& stream) const {
    for (const int32_t value : {nodeID, a, b, c}) {
        WriteInt32(stream, value);
    }
}

NavNode NavNode::Read(Engine::Stream& stream) {
    NavNode node;
    node.nodeID = ReadInt32(stream);
    node.a = ReadInt32(stream);
    node.b = ReadInt32(stream);
    node.c = ReadInt32(stream);
    return node;
}

} // namespace Brickvale
