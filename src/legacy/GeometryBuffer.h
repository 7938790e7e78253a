#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace Brickvale {

class Chunk;

/// A node of the light flood: a stored cell of a chunk, and for a removal the level that it had.
struct LightNode {
    int index = 0;
    Chunk* chunk = nullptr;
};
struct LightRemovalNode {
    int index = 0;
    uint8_t level = 0;
    Chunk* chunk = nullptr;
};

/// What one task lights and meshes a chunk in: up to 16 segments of vertices, each small enough for 16-bit indices,
/// and the light queues. Pooled; one task at a time. Its arrays grow to what the segments hold and keep their memory.
class GeometryBuffer {
public:
    static constexpr int maxVerticesPerSegment = 5256;
    static constexpr int safetyBuffer = 1024;
    /// A segment that holds more than this is closed after its cell.
    static constexpr int kSegmentCloseCount = maxVerticesPerSegment - safetyBuffer;
    static constexpr int maxTriangleIndecesCount = 26280;
    static constexpr int maxVerticesPerChunk = 65536;
    static constexpr int segmentCount = 16;

    struct Segment {
        std::vector<Engine::Vector3> Vertices;
        /// The block types' own, which the block shader shades by.
        std::vector<Engine::Vector3> Normals;
        /// All four components of the block types' coordinates, which the block shader reads.
        std::vector<Engine::Vector4> UVs;
        /// The packed light, ink, normal and tangent of each vertex, uploaded as texture channel 3.
        std::vector<Engine::Vector4> UVs2;
        /// By material.
        std::vector<std::vector<uint32_t>> Indeces;
        std::vector<Engine::Vector3> VerticesCollision;
        std::vector<uint32_t> IndecesCollision;
    };

    int segmentIndex = 0;
    std::array<Segment, segmentCount> segments;
    /// Per closed segment.
    std::vector<int> vertexMarker;
    std::vector<std::vector<int>> indexMarker;
    std::vector<int> collisionVertexMarker;
    std::vector<int> collisionIndexMarker;
    int vertexCount = 0;
    std::vector<int> indexCount;
    int vertexCountCollision = 0;
    int indexCountCollision = 0;
    int materialCount = 0;
    /// The chunk's light as colours, one per stored cell, sun in alpha.
    std::vector<Engine::Color> LA_Lights_float;
    std::deque<LightNode> lightBfsQueue;
    std::deque<LightRemovalNode> lightRemovalBfsQueue;

    explicit GeometryBuffer(int materials);

    Segment& Current() { return segments[segmentIndex]; }
    void Reset();
    void SwitchSegment(int index);
    void SetMarker();
    /// The materials that segment `segment` has triangles of, ascending.
    std::vector<int> GetSubMeshIndeces(int segment) const;
    /// Vertices of the closed segments.
    int ClosedVertexCount() const;
};

} // namespace Brickvale
