#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace Engine {

/// Triangles that block from their front. Setting them only takes the arrays over; they are indexed when a query first
/// comes near. Queries are fastest where triangles that lie close together are listed close together.
class MeshCollider final : public Collider {
public:
    /// In the node's space, with three indices for each triangle. Both may be empty.
    void SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    void ClearMesh() { SetMesh({}, {}); }
    size_t TriangleCount() const { return mIndices.size() / 3; }
    /// Bytes held for the triangles and their index.
    size_t ByteSize() const {
        return mVertices.capacity() * sizeof(Vector3) + mIndices.capacity() * sizeof(uint32_t) +
               mRunBounds.capacity() * sizeof(Bounds);
    }

    Vector3 ClosestPoint(Vector3 point) const override;
    void CollectSurfaces(const Bounds& region, std::vector<Surface>& surfaces) const override;

protected:
    Bounds ComputeWorldBounds() const override;

private:
    Bounds TriangleBounds(size_t triangle) const;
    void IndexRuns() const;

    std::vector<Vector3> mVertices;
    std::vector<uint32_t> mIndices;
    /// The local bounds of each run of consecutive triangles.
    mutable std::vector<Bounds> mRunBounds;
};

} // namespace Engine
