#pragma once

#include "engine/math/Vector.h"
#include "world/materials/TriangleData.h"

#include <cstdint>
#include <vector>

namespace Brickvale {

/// The buffer that one level of a chunk's mesh is built in. It keeps its memory from one build to the next.
/// One thread at a time.
class MBO {
public:
    /// Geometry that would go beyond these is left out.
    static constexpr size_t kMaxVertices = 524'288;
    static constexpr size_t kMaxIndices = 1'048'576;

    /// Relative to the chunk's corner.
    std::vector<Engine::Vector3> vertices;
    std::vector<Engine::Vector3> normals;
    std::vector<Engine::Vector4> uvs;
    /// The light stream, which the block shader reads from texture channel 3. x: the packed light; y: the packed ink;
    /// z: where the light was sampled round the vertex, its packed light direction negated, else the packed downward
    /// direction; w: the packed tangent.
    std::vector<Engine::Vector4> uvs2;
    /// One list for each material.
    std::vector<std::vector<uint32_t>> indices;

    std::vector<Engine::Vector3> verticesCollision;
    std::vector<uint32_t> indecesCollision;

    explicit MBO(int materialCount = 30);

    void Reset();

    /// Appends a face slot, moved by `offset` and then scaled, with its tile coordinates moved by `tileShift`. Once one
    /// has not fitted, all further ones are left out.
    void AppendGeometry(const TriangleData& geometry, Engine::Vector3 offset, int materialIndex, bool collides,
                        float scale = 1, Engine::Vector2 tileShift = {});

    /// Appends the light of the next vertex.
    void AppendLight(const Engine::Vector4& light) {
        if (uvs2.size() < (mOverflowed ? vertices.size() : kMaxVertices)) {
            uvs2.push_back(light);
        }
    }

    bool HasOverflowed() const { return mOverflowed; }

    /// Moves the triangles of one material to the end of another's list.
    void MoveTriangles(int fromMaterial, int toMaterial);

    /// The materials that have triangles, ascending.
    std::vector<int> GetUsedSubmeshes() const;

private:
    bool mOverflowed = false;
};

} // namespace Brickvale
