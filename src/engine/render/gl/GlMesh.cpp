/*
 * Brings a mesh's changed streams and indices to the GPU and lists the index ranges that draw its
 * sub-meshes. `Bind` picks one of two homes: ranges inside a `GlMeshPool` shared with other
 * meshes, or a vertex array and buffers of the mesh's own. It must run before `AddRuns`, which
 * reads the counts, ranges and topology that the upload left here. The caller then submits the
 * collected `DrawRuns`, after `BindIndices` if the mesh has its own buffers.
 */
#include "engine/render/gl/GlMesh.h"

#include <epoxy/gl.h>

namespace Engine {
namespace {

constexpr auto kColorLocation = static_cast<GLuint>(VertexAttribute::Color);

// With an index buffer bound, OpenGL takes the start of a draw as a byte offset in the guise of a
// pointer: index 3 becomes 12.
const void* ByteOffset(size_t index) {
    return reinterpret_cast<const void*>(index * sizeof(uint32_t));
}

} // namespace

void DrawRuns::Clear() {
    counts.clear();
    offsets.clear();
    baseVertices.clear();
}

void DrawRuns::Submit(Topology topology) const {
    if (counts.empty()) {
        return;
    }
    glMultiDrawElementsBaseVertex(topology == Topology::Lines ? GL_LINES : GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT,
                                  offsets.data(), static_cast<GLsizei>(counts.size()), baseVertices.data());
}

GlMesh::~GlMesh() {
    ReleaseShared();
}

bool GlMesh::Shares(const Mesh& mesh) {
    return mesh.shareBuffers && mesh.topology == Topology::Triangles && GlMeshPool::Supported();
}

// The vertex array has to be bound before the streams are uploaded, since attribute pointers,
// their enabled state and the index buffer binding are recorded in whichever one is bound.
GlMesh& GlMesh::Bind(Mesh& mesh) {
    GlMesh& self = In<GlMesh>(mesh.mGpu);
    if (Shares(mesh)) {
        self.UploadShared(mesh);
        self.mPool->BindVertexArray();
    } else {
        if (!self.mVertexArray) {
            self.mVertexArray = GlObject(GlObject::Kind::VertexArray);
        }
        glBindVertexArray(self.mVertexArray.Name());
        for (size_t attribute = 0; attribute < kVertexAttributeCount; ++attribute) {
            // While `mIsNew` holds, this object has uploaded nothing, so every stream goes up
            // whatever its `changed` flag says.
            if (mesh.mStreams[attribute].changed || self.mIsNew) {
                self.UploadStream(mesh, attribute);
            }
        }
        self.UploadIndices(mesh);
    }
    // An attribute without an array reads a constant that belongs to the context, not to the
    // vertex array. It is set at each such bind, so that meshes without colors come out white
    // whatever was set before.
    if (self.mPool ? self.mPool->GetLayout()[kColorLocation] == GlMeshPool::kAbsent : !self.mStreams[kColorLocation]) {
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
        // Leaving the slot empty is also what tells `Bind` that the mesh has no colors, when this
        // is the color stream.
        mStreams[attribute] = {};
        return;
    }

    if (!mStreams[attribute]) {
        mStreams[attribute] = GlObject(GlObject::Kind::Buffer);
    }
    glBindBuffer(GL_ARRAY_BUFFER, mStreams[attribute].Name());
    glBufferData(GL_ARRAY_BUFFER, std::ssize(stream.bytes), stream.bytes.data(), GL_STATIC_DRAW);
    PointAttribute(attribute, stream.format);
    // `changed` is already false, so the next `Bind` skips the emptied stream instead of taking it
    // for one that was removed.
    if (mesh.discardAfterUpload) {
        stream.bytes = Bytes();
    }
}

void GlMesh::UploadIndices(Mesh& mesh) {
    // Shrinking destroys the buffers of sub-meshes that are gone.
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
        // The count is kept apart because the indices themselves may be discarded just below, and
        // `AddRuns` still needs it.
        mIndexCounts[i] = subMesh.indices.size();
        subMesh.changed = false;
        if (mesh.discardAfterUpload) {
            subMesh.indices = std::vector<uint32_t>();
        }
    }
}

void GlMesh::UploadShared(Mesh& mesh) {
    // A stream that did not change since the last upload may have been discarded here, so it is only ever copied.
    GlMeshPool::Layout layout = mPool ? mPool->GetLayout() : GlMeshPool::Layout{};
    std::array<bool, kVertexAttributeCount> kept{};
    for (size_t attribute = 0; attribute < kVertexAttributeCount; ++attribute) {
        const Mesh::Stream& stream = mesh.mStreams[attribute];
        kept[attribute] = mPool && !stream.changed && !mIsNew;
        if (!kept[attribute]) {
            layout[attribute] = stream.bytes.empty() ? GlMeshPool::kAbsent : static_cast<uint8_t>(stream.format);
        }
    }
    // If a mesh with positions alone gains colors, the color entry goes from `kAbsent` to a
    // format, so the mesh moves to another pool: its positions are copied there and the colors are
    // written below. The move comes first because the writes go to the new `mVertices`.
    if (!mPool || layout != mPool->GetLayout() || mVertices.count != mesh.VertexCount()) {
        MoveTo(GlMeshPool::For(layout), mesh.VertexCount(), kept);
    }
    for (size_t attribute = 0; attribute < kVertexAttributeCount; ++attribute) {
        Mesh::Stream& stream = mesh.mStreams[attribute];
        if (!kept[attribute] && !stream.bytes.empty()) {
            mPool->WriteStream(attribute, mVertices, stream.bytes);
            if (mesh.discardAfterUpload) {
                stream.bytes = Bytes();
            }
        }
        stream.changed = false;
    }

    // A range is a plain value that frees nothing when dropped, so the surplus ones go back to the
    // pool before the resize.
    for (size_t i = mesh.mSubMeshes.size(); i < mIndexRanges.size(); ++i) {
        mPool->FreeIndices(mIndexRanges[i]);
    }
    mIndexRanges.resize(mesh.mSubMeshes.size());
    for (size_t i = 0; i < mesh.mSubMeshes.size(); ++i) {
        Mesh::SubMesh& subMesh = mesh.mSubMeshes[i];
        if (!subMesh.changed && !mIsNew) {
            continue;
        }
        // An equal count is overwritten in place; any other count needs a new range.
        if (mIndexRanges[i].count != subMesh.indices.size()) {
            mPool->FreeIndices(mIndexRanges[i]);
            mIndexRanges[i] = mPool->AllocateIndices(subMesh.indices.size());
        }
        mPool->WriteIndices(mIndexRanges[i], subMesh.indices);
        subMesh.changed = false;
        if (mesh.discardAfterUpload) {
            subMesh.indices = std::vector<uint32_t>();
        }
    }
}

// Takes the new ranges while the old ones are still held, so that the data to copy can't be handed
// to another mesh meanwhile. Streams not in `kept` are left for the caller to write.
void GlMesh::MoveTo(std::shared_ptr<GlMeshPool> pool, size_t vertexCount,
                    const std::array<bool, kVertexAttributeCount>& kept) {
    const GlMeshPool::Range vertices = pool->AllocateVertices(vertexCount);
    std::vector<GlMeshPool::Range> indices(mIndexRanges.size());
    if (mPool && pool != mPool) {
        for (size_t attribute = 0; attribute < kVertexAttributeCount; ++attribute) {
            if (kept[attribute] && pool->GetLayout()[attribute] != GlMeshPool::kAbsent) {
                pool->CopyStream(attribute, *mPool, mVertices, vertices);
            }
        }
        for (size_t i = 0; i < mIndexRanges.size(); ++i) {
            indices[i] = pool->AllocateIndices(mIndexRanges[i].count);
            pool->CopyIndices(*mPool, mIndexRanges[i], indices[i]);
        }
    } else if (mPool) {
        // Within one pool only the vertices move: a new count comes with new streams and indices.
        indices = mIndexRanges;
        // Emptied so that `ReleaseShared` frees just the old vertices; the index ranges live on in
        // `indices`.
        mIndexRanges.clear();
    }
    // Has to come before `mPool` changes, as the old ranges belong to the old pool.
    ReleaseShared();
    mPool = std::move(pool);
    mVertices = vertices;
    mIndexRanges = std::move(indices);
}

// Gives the ranges back but keeps `mPool`. The destructor may get here on any thread, which the
// pool's lock allows for.
void GlMesh::ReleaseShared() {
    if (!mPool) {
        return;
    }
    mPool->FreeVertices(mVertices);
    for (const GlMeshPool::Range range : mIndexRanges) {
        mPool->FreeIndices(range);
    }
    mIndexRanges.clear();
    mVertices = {};
}

// With `first` 600, runs of 30 indices at 0 and 30 become one: the first is stored at byte 2400,
// and 2400 / 4 + 30 equals 630, where the second starts. The count grows to 60, and 20 triangles
// are returned.
size_t GlMesh::AddRuns(const Mesh& mesh, size_t subMesh, const Vector3* eye, DrawRuns& runs) const {
    const size_t first = mPool ? mIndexRanges[subMesh].first : 0;
    const size_t total = mPool ? mIndexRanges[subMesh].count : mIndexCounts[subMesh];
    const auto base = static_cast<int32_t>(mVertices.first);
    const size_t start = runs.Size();
    size_t indices = 0;
    // Runs that lie next to each other in the index buffer are drawn as one.
    const auto take = [&](size_t from, size_t count) {
        if (count == 0) {
            return;
        }
        from += first;
        // Comparing with `start` keeps a run from being joined to one that an earlier call added,
        // which may count from another base vertex.
        if (runs.Size() > start && reinterpret_cast<uintptr_t>(runs.offsets.back()) / sizeof(uint32_t) +
                                           static_cast<size_t>(runs.counts.back()) ==
                                       from) {
            runs.counts.back() += static_cast<int32_t>(count);
        } else {
            runs.counts.push_back(static_cast<int32_t>(count));
            runs.offsets.push_back(ByteOffset(from));
            runs.baseVertices.push_back(base);
        }
        indices += count;
    };

    const std::span<const Mesh::FacingRun> facing = mesh.FacingRuns(subMesh);
    if (!eye || facing.empty() || mTopology != Topology::Triangles) {
        take(0, total);
    } else {
        // Triangles in no facing run must lie before the first run, since nothing after the last
        // one is taken.
        take(0, facing.front().firstIndex);
        for (const Mesh::FacingRun& run : facing) {
            // For a normal of (0, 1, 0) and a nearest plane of 2, an eye at height 5 takes the run
            // and one at height 1 skips it.
            if (Dot(*eye, run.normal) >= run.nearestPlane) {
                take(run.firstIndex, run.indexCount);
            }
        }
    }
    return mTopology == Topology::Lines ? 0 : indices / 3;
}

// A pool has one index buffer, already attached to its vertex array. A mesh of its own has one per
// sub-mesh, and the upload leaves whichever came last bound.
void GlMesh::BindIndices(size_t subMesh) const {
    if (!mPool) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffers[subMesh].Name());
    }
}

} // namespace Engine
