#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/gl/GlResource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class GlMesh final : public GlResource {
public:
    /// Uploads what has changed, and binds the mesh.
    static GlMesh& Bind(Mesh& mesh);

    /// Returns the number of triangles drawn.
    size_t Draw(size_t subMesh) const;

    /// Draws the triangles of a sub-mesh that are not in a facing run, and the runs of which `eye`, in the mesh's own
    /// space, can see fronts. Returns the number of triangles drawn.
    size_t DrawFacing(const Mesh& mesh, size_t subMesh, Vector3 eye);

private:
    void UploadStream(Mesh& mesh, size_t attribute);
    void UploadIndices(Mesh& mesh);

    GlObject mVertexArray{GlObject::Kind::VertexArray};
    std::array<GlObject, kVertexAttributeCount> mStreams;
    std::vector<GlObject> mIndexBuffers;
    std::vector<size_t> mIndexCounts;
    Topology mTopology = Topology::Triangles;
    bool mIsNew = true;
    std::vector<int32_t> mRunCounts;
    std::vector<const void*> mRunOffsets;
};

} // namespace Engine
