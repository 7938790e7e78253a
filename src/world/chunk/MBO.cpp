/*
 * Collects a mesh as parallel vertex streams and one index list for each material, with a second
 * set of positions and indices for collision. AppendGeometry fills every stream but uvs2, which
 * AppendLight fills, so the caller must append one light for each vertex to keep them level. Reset
 * prepares the buffer for another build, and MoveTriangles regroups what was appended.
 */
#include "world/chunk/MBO.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>

namespace Brickvale {

using namespace Engine;

namespace {

void AppendIndices(std::vector<uint32_t>& target, const std::vector<uint32_t>& source, size_t firstVertex) {
    // Source indices count from the slot's own first vertex: index 2 appended after 8 vertices
    // becomes 10.
    for (const uint32_t index : source) {
        target.push_back(index + static_cast<uint32_t>(firstVertex));
    }
}

template <class T>
void AppendAll(std::vector<T>& target, const std::vector<T>& source) {
    for (const T& element : source) {
        target.push_back(element);
    }
}

} // namespace

MBO::MBO(int materialCount) : indices(std::max(materialCount, 1)) {
    static std::atomic<int> mboCount = 0;
    Log::Info("MBO Created : {}", mboCount++);
}

void MBO::Reset() {
    vertices.clear();
    normals.clear();
    uvs.clear();
    uvs2.clear();
    // The lists themselves stay, however many AppendGeometry has added.
    for (std::vector<uint32_t>& list : indices) {
        list.clear();
    }
    verticesCollision.clear();
    indecesCollision.clear();
    mOverflowed = false;
}

void MBO::AppendGeometry(const TriangleData& geometry, Vector3 offset, int materialIndex, bool collides, float scale,
                         Vector2 tileShift) {
    if (static_cast<size_t>(materialIndex) >= indices.size()) {
        indices.resize(materialIndex + 1);
    }
    std::vector<uint32_t>& triangles = indices[materialIndex];
    const size_t fullestList = std::max(triangles.size(), collides ? indecesCollision.size() : 0);
    // Tested before anything is written, so a slot goes in whole or not at all: 4 vertices after
    // 524,286 do not fit. The flag stays set until Reset.
    mOverflowed = mOverflowed || vertices.size() + geometry.vertices.size() > kMaxVertices ||
                  fullestList + geometry.indices.size() > kMaxIndices;
    if (mOverflowed) {
        return;
    }

    // Indices go first, while the vertex counts still name the slot's first vertex.
    AppendIndices(triangles, geometry.indices, vertices.size());
    if (collides) {
        AppendIndices(indecesCollision, geometry.indices, verticesCollision.size());
    }
    for (const Vector3& vertex : geometry.vertices) {
        const Vector3 position = (vertex + offset) * scale;
        vertices.push_back(position);
        if (collides) {
            verticesCollision.push_back(position);
        }
    }
    AppendAll(normals, geometry.normals);
    if (tileShift == Vector2()) {
        AppendAll(uvs, geometry.uvs);
    } else {
        for (const Vector4& uv : geometry.uvs) {
            uvs.emplace_back(uv.x + tileShift.x, uv.y + tileShift.y, uv.z, uv.w);
        }
    }
}

void MBO::MoveTriangles(int fromMaterial, int toMaterial) {
    // Throws std::out_of_range for a material without a list. The two must differ, since the
    // source is emptied last.
    std::vector<uint32_t>& from = indices.at(static_cast<size_t>(fromMaterial));
    std::vector<uint32_t>& to = indices.at(static_cast<size_t>(toMaterial));
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
}

std::vector<int> MBO::GetUsedSubmeshes() const {
    std::vector<int> used;
    for (size_t material = 0; material < indices.size(); ++material) {
        if (!indices[material].empty()) {
            used.push_back(static_cast<int>(material));
        }
    }
    return used;
}

} // namespace Brickvale
