/*
 * Keeps a triangle mesh in the node's space and answers region queries with world-space triangles.
 * `SetMesh` just stores the arrays; the first `CollectSurfaces` after it builds one box for each
 * run of 32 consecutive triangles, and queries test a run's box before the triangles in it.
 * `ClosestPoint` goes through the same query with a region round the whole mesh.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <utility>

namespace Engine {
namespace {

/// Boxes round runs of triangles take one pass to build, which matters more than a tree's faster queries would:
/// a mesh is replaced at every edit, and mostly right under the player's feet.
constexpr size_t kRunLength = 32;

} // namespace

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    mVertices = std::move(vertices);
    mIndices = std::move(indices);
    // Makes the next query index the new triangles; boxes of the old ones would hide them.
    mRunBounds.clear();
    ForgetBounds();
}

Vector3 MeshCollider::ClosestPoint(Vector3 point) const {
    std::vector<Surface> surfaces;
    CollectSurfaces(WorldBounds().Grown(1.0f), surfaces);
    // What an empty mesh answers: the node's own position.
    Gap nearest{.point = GetNode().Position(), .normal = {}, .distance = kInfinity};
    for (const Surface& surface : surfaces) {
        if (const Gap gap = surface.GapTo({point, point}); gap.distance < nearest.distance) {
            nearest = gap;
        }
    }
    return nearest.point;
}

void MeshCollider::CollectSurfaces(const Bounds& region, std::vector<Surface>& surfaces) const {
    if (mRunBounds.empty()) {
        IndexRuns();
    }
    const Matrix4& toWorld = GetNode().LocalToWorld();
    // Comparing in local space spares transforming the triangles that miss. The box round a turned
    // region may be larger than the region, so a few extra can pass.
    const Bounds localRegion = region.Transformed(Inverse(toWorld));
    const auto corner = [&](size_t index) { return toWorld.TransformPoint(mVertices[mIndices[index]]); };

    for (size_t run = 0; run < mRunBounds.size(); ++run) {
        if (!mRunBounds[run].Intersects(localRegion)) {
            continue;
        }
        // The last run may be short: 70 triangles make three runs, and the third goes from 64 to
        // min(96, 70) = 70.
        const size_t end = std::min((run + 1) * kRunLength, TriangleCount());
        for (size_t i = run * kRunLength; i < end; ++i) {
            if (TriangleBounds(i).Intersects(localRegion)) {
                surfaces.push_back(Surface::Triangle(corner(3 * i), corner(3 * i + 1), corner(3 * i + 2)));
            }
        }
    }
}

Bounds MeshCollider::ComputeWorldBounds() const {
    // Starts at a vertex, so that nothing but the mesh itself widens the box.
    Bounds bounds = mVertices.empty() ? Bounds{} : Bounds{mVertices.front(), mVertices.front()};
    for (const Vector3 vertex : mVertices) {
        bounds.Include(vertex);
    }
    return bounds.Transformed(GetNode().LocalToWorld());
}

Bounds MeshCollider::TriangleBounds(size_t triangle) const {
    const uint32_t* indices = &mIndices[3 * triangle];
    Bounds bounds = Segment{mVertices[indices[0]], mVertices[indices[1]]}.GetBounds();
    bounds.Include(mVertices[indices[2]]);
    return bounds;
}

void MeshCollider::IndexRuns() const {
    BV_ASSERT(std::ranges::all_of(mIndices, [&](uint32_t index) { return index < mVertices.size(); }));
    for (size_t i = 0; i < TriangleCount(); ++i) {
        if (i % kRunLength == 0) {
            mRunBounds.push_back(TriangleBounds(i));
        } else {
            mRunBounds.back().Include(TriangleBounds(i));
        }
    }
}

} // namespace Engine
