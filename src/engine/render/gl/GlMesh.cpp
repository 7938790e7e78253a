#include "engine/render/gl/GlMesh.h"

#include <epoxy/gl.h>

namespace Engine {
namespace {

constexpr auto kColorLocation = static_cast<GLuint>(VertexAttribute::Color);

struct Layout {
    GLint components;
    GLenum type;
};

Layout LayoutOf(VertexFormat format) {
    static constexpr Layout kLayouts[] = {{2, GL_FLOAT},         {3, GL_FLOAT}, {4, GL_FLOAT},
                                          {4, GL_UNSIGNED_BYTE}, {4, GL_BYTE},  {2, GL_UNSIGNED_SHORT},
                                          {4, GL_UNSIGNED_SHORT}};
    return kLayouts[static_cast<size_t>(format)];
}

} // namespace

GlMesh& GlMesh::Bind(Mesh& mesh) {
    GlMesh& self = In<GlMesh>(mesh.mGpu);
    glBindVertexArray(self.mVertexArray.Name());
    for (size_t attribute = 0; attribute < kVertexAttributeCount; ++attribute) {
        if (mesh.mStreams[attribute].changed || self.mIsNew) {
            self.UploadStream(mesh, attribute);
        }
    }
    self.UploadIndices(mesh);
    if (!self.mStreams[kColorLocation]) {
        glVertexAttrib4f(kColorLocation, 1, 1, 1, 1);
    }
    self.mTopology = mesh.topology;
    self.mIsNew = false;
    return self;
}

void GlMesh::UploadStream(Mesh& mesh, size_t attribute) {
    Mesh::Stream& stream = mesh.mStreams[attribute];
    const auto location = static_cast<GLuint>(attribute);
    stream.changed = false;
    if (stream.bytes.empty()) {
        glDisableVertexAttribArray(location);
        mStreams[attribute] = {};
        return;
    }

    if (!mStreams[attribute]) {
        mStreams[attribute] = GlObject(GlObject::Kind::Buffer);
    }
    const Layout layout = LayoutOf(stream.format);
    glBindBuffer(GL_ARRAY_BUFFER, mStreams[attribute].Name());
    glBufferData(GL_ARRAY_BUFFER, std::ssize(stream.bytes), stream.bytes.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(location, layout.components, layout.type, layout.type != GL_FLOAT, 0, nullptr);
    glEnableVertexAttribArray(location);
    if (mesh.discardAfterUpload) {
        stream.bytes = Bytes();
    }
}

void GlMesh::UploadIndices(Mesh& mesh) {
    mIndexBuffers.resize(mesh.mSubMeshes.size());
    mIndexCounts.resize(mesh.mSubMeshes.size());
    for (size_t i = 0; i < mesh.mSubMeshes.size(); ++i) {
        Mesh::SubMesh& subMesh = mesh.mSubMeshes[i];
        if (!subMesh.changed && !mIsNew) {
            continue;
        }
        if (!mIndexBuffers[i]) {
            mIndexBuffers[i] = GlObject(GlObject::Kind::Buffer);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffers[i].Name());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::span(subMesh.indices).size_bytes()),
                     subMesh.indices.data(), GL_STATIC_DRAW);
        mIndexCounts[i] = subMesh.indices.size();
        subMesh.changed = false;
        if (mesh.discardAfterUpload) {
            subMesh.indices = std::vector<uint32_t>();
        }
    }
}

size_t GlMesh::Draw(size_t subMesh) const {
    const bool lines = mTopology == Topology::Lines;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffers[subMesh].Name());
    glDrawElements(lines ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(mIndexCounts[subMesh]), GL_UNSIGNED_INT,
                   nullptr);
    return lines ? 0 : mIndexCounts[subMesh] / 3;
}

size_t GlMesh::DrawFacing(const Mesh& mesh, size_t subMesh, Vector3 eye) {
    const std::span<const Mesh::FacingRun> runs = mesh.FacingRuns(subMesh);
    if (runs.empty() || mTopology != Topology::Triangles) {
        return Draw(subMesh);
    }
    mRunCounts.clear();
    mRunOffsets.clear();
    size_t indices = 0;
    // Runs that lie next to each other in the index buffer are drawn as one.
    const auto take = [&](size_t first, size_t count) {
        if (count == 0) {
            return;
        }
        const size_t end = mRunCounts.empty() ? SIZE_MAX
                                              : reinterpret_cast<uintptr_t>(mRunOffsets.back()) / sizeof(uint32_t) +
                                                    static_cast<size_t>(mRunCounts.back());
        if (end == first) {
            mRunCounts.back() += static_cast<int32_t>(count);
        } else {
            mRunCounts.push_back(static_cast<int32_t>(count));
            mRunOffsets.push_back(reinterpret_cast<const void*>(first * sizeof(uint32_t)));
        }
        indices += count;
    };
    take(0, runs.front().firstIndex);
    for (const Mesh::FacingRun& run : runs) {
        if (Dot(eye, run.normal) >= run.nearestPlane) {
            take(run.firstIndex, run.indexCount);
        }
    }
    if (indices == 0) {
        return 0;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffers[subMesh].Name());
    glMultiDrawElements(GL_TRIANGLES, mRunCounts.data(), GL_UNSIGNED_INT, mRunOffsets.data(),
                        static_cast<GLsizei>(mRunCounts.size()));
    return indices / 3;
}

} // namespace Engine
