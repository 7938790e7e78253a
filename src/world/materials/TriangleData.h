#pragma once

#include "engine/math/Vector.h"

#include <cstdint>
#include <span>
#include <vector>

namespace KVZorozOrodur {

/// The compiled geometry of one face slot of a block type. The cell spans 0 to 1 on each axis.
struct TriangleData {
    std::vector<Engine::Vector3> vertices;
    /// x, y: the position inside the atlas tile; z: the tile, as column + 16 x row from the top; w: the wind value.
    std::vector<Engine::Vector4> uvs;
    std::vector<uint32_t> indices;
    std::vector<Engine::Vector3> normals;
    std::vector<Engine::Vector4> tangents;
};

} // namespace KVZorozOrodur

namespace Brickvale {

using KVZorozOrodur::TriangleData;

/// The face slots of a block type. The six sides can be hidden by a neighbour; the centre is always drawn.
namespace FaceSlot {
inline constexpr int kLeft = 0;
inline constexpr int kRight = 1;
inline constexpr int kFront = 2;
inline constexpr int kBack = 3;
inline constexpr int kBottom = 4;
inline constexpr int kTop = 5;
inline constexpr int kCenter = 6;
inline constexpr int kCount = 7;
} // namespace FaceSlot

/// One short list for each vertex of a slot, stored back to back.
template <typename T>
class VertexLists {
public:
    size_t size() const { return mEnds.size(); }

    std::span<const T> operator[](size_t vertex) const {
        const uint32_t begin = vertex == 0 ? 0 : mEnds[vertex - 1];
        return {mItems.data() + begin, mEnds[vertex] - begin};
    }

    /// Starts the list of the next vertex.
    void AddVertex() { mEnds.push_back(static_cast<uint32_t>(mItems.size())); }

    /// Appends to the list of the last vertex.
    void Add(const T& item) {
        mItems.push_back(item);
        ++mEnds.back();
    }

    bool operator==(const VertexLists&) const = default;

private:
    std::vector<T> mItems;
    std::vector<uint32_t> mEnds;
};

/// One unit normal for each triangle of a slot.
struct TriangleNormals {
    std::vector<Engine::Vector3> n;
};

/// For each vertex of a slot, the packed values of its light stream that follow from its geometry alone, so that a
/// chunk's mesh need not pack them vertex by vertex.
struct PackedVertexLight {
    std::vector<float> tangents;
    /// The direction into the block, as a sampled vertex's light direction is packed.
    std::vector<float> inward;
};

/// Along which axis of the cell, and which way, each tile coordinate of a slot grows by one across the cell: -1 where
/// it does not follow one axis alone. A chunk's mesh shifts the coordinates of such a slot by whole tiles, by the
/// cell's place, so that the corners of neighbouring faces become alike and can be shared (`VertexWelder`).
struct TileAxes {
    int8_t u = -1;
    int8_t uSign = 0;
    int8_t v = -1;
    int8_t vSign = 0;
};

TileAxes TileAxesOf(const TriangleData& geometry);

/// A sampled vertex's light direction, packed and negated to tell it from a face's.
float PackSampledDirection(Engine::Vector3 direction);
/// A vertex without a normal or a tangent takes zero for it.
PackedVertexLight PackVertexLight(const TriangleData& geometry);

/// For each vertex of a slot, the cells whose light it averages, relative to its own: -2 to 1 on each axis.
struct LightDataDebug {
    VertexLists<Engine::Vector3Int> lightProbesDebug;
};

/// The same cells as index steps in a chunk's bordered cell array.
struct LightData {
    VertexLists<int> lightProbes;
};

} // namespace Brickvale
