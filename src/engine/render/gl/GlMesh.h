#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/gl/GlMeshPool.h"
#include "engine/render/gl/GlResource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

/// Index ranges to draw with one call, each with the vertex that its indices count from.
struct DrawRuns {
    std::vector<int32_t> counts;
    std::vector<const void*> offsets;
    std::vector<int32_t> baseVertices;

    size_t Size() const { return counts.size(); }
    void Clear();
    /// Draws them all from the bound vertex array and its index buffer.
    void Submit(Topology topology) const;
};

class GlMesh final : public GlResource {
public:
    ~GlMesh() override;

    /// Whether the mesh's buffers are shared with others, so that it can be drawn in one call with them.
    static bool Shares(const Mesh& mesh);

    /// Uploads what has changed, and binds the mesh.
    static GlMesh& Bind(Mesh& mesh);

    /// The pool that holds the mesh, or null when it has buffers of its own.
    const GlMeshPool* Pool() const { return mPool.get(); }

    /// Adds the ranges that draw a sub-mesh: all of it, or with `eye` (in the mesh's own space) only the triangles not
    /// in a facing run and the runs of which it can see fronts. Returns the number of triangles.
    size_t AddRuns(const Mesh& mesh, size_t subMesh, const Vector3* eye, DrawRuns& runs) const;

    /// Binds the index buffer of the sub-mesh, so that the ranges of a mesh with buffers of its own can be drawn.
    void BindIndices(size_t subMesh) const;

    Topology GetTopology() const { return mTopology; }

private:
    void UploadStream(Mesh& mesh, size_t attribute);
    void UploadIndices(Mesh& mesh);
    void UploadShared(Mesh& mesh);
    void MoveTo(std::shared_ptr<GlMeshPool> pool, size_t vertexCount,
                const std::array<bool, kVertexAttributeCount>& kept);
    void ReleaseShared();

    GlObject mVertexArray;
    std::array<GlObject, kVertexAttributeCount> mStreams;
    std::vector<GlObject> mIndexBuffers;
    std::vector<size_t> mIndexCounts;
    Topology mTopology = Topology::Triangles;
    bool mIsNew = true;

    std::shared_ptr<GlMeshPool> mPool;
    GlMeshPool::Range mVertices;
    std::vector<GlMeshPool::Range> mIndexRanges;
};

} // namespace Engine
