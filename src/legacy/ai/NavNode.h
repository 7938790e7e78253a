#pragma once

#include <array>
#include <cstdint>

namespace Engine {
class Stream;
}

namespace Brickvale {

struct NavNode;

/// One side of a navigation-mesh triangle, shared by the triangle on its other side where there is one.
struct NavEdge {
    int32_t startIndex = 0;
    int32_t endIndex = 0;
    /// 3 x the triangle's number + the side: 0 for a-b, 1 for b-c, 2 for c-a.
    int32_t edgeID = 0;
    int32_t hash = 0;
    /// The triangle that made the side, then the one that shares it, or none on a border.
    std::array<NavNode*, 2> connectedNodes{};

    NavEdge() = default;
    NavEdge(int32_t edgeID, int32_t startIndex, int32_t endIndex)
        : startIndex(startIndex), endIndex(endIndex), edgeID(edgeID), hash(CalcHash(startIndex, endIndex)) {}

    /// Two sides that run between the same vertices in opposite directions have each other's reversed hash. Indices
    /// above 65535 overlap.
    static int32_t CalcHash(int32_t startIndex, int32_t endIndex) {
        return static_cast<int32_t>(static_cast<uint32_t>(endIndex) | static_cast<uint32_t>(startIndex) << 16);
    }

    /// Three int32: `edgeID`, `startIndex`, `endIndex`. The triangles are not stored.
    void Save(Engine::Stream& stream) const;
    /// With its `hash` worked out again. Throws `Engine::EndOfStreamError` on a stream cut short.
    static NavEdge Read(Engine::Stream& stream);
};

/// One navigation-mesh triangle, by its corners in the welded vertex array.
struct NavNode {
    int32_t nodeID = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    /// Sides a-b, b-c and c-a.
    std::array<NavEdge*, 3> edges{};

    /// Four int32: `nodeID`, `a`, `b`, `c`. The sides are not stored.
    void Save(Engine::Stream& stream) const;
    /// Without its sides. Throws `Engine::EndOfStreamError` on a stream cut short.
    static NavNode Read(Engine::Stream& stream);
};

} // namespace Brickvale
