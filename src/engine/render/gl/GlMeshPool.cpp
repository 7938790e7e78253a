/*
 * Keeps one pool of vertex and index buffers for each layout and hands out ranges of them. An
 * allocation that finds no room grows the buffers: new ones are made, the old contents are copied
 * to the same offsets, and the vertex array is pointed at the new names. Writes and copies go
 * through the copy targets, so they leave the bound vertex array as it is. The mutex guards the
 * two range allocators, because ranges may be freed on other threads.
 */
#include "engine/render/gl/GlMeshPool.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace Engine {
namespace {

/// Room for this many more vertices or indices than asked for, as a share of what is there, so that a pool grows
/// seldom without holding much that nothing uses.
constexpr size_t kGrowthDivisor = 4;
// Both are counts of elements, not bytes: 65536 vertices and 131072 indices.
constexpr size_t kLeastVertices = 1 << 16;
constexpr size_t kLeastIndices = 1 << 17;

struct Pools {
    uint32_t generation = 0;
    std::vector<std::shared_ptr<GlMeshPool>> all;
};

// When the context has changed, the list starts over. Meshes that still hold an old pool keep it
// alive through their own pointer and give their ranges back to that one.
Pools& CurrentPools() {
    static Pools pools;
    if (pools.generation != GlObject::Generation()) {
        pools = {GlObject::Generation(), {}};
    }
    return pools;
}

// Takes the largest of three sizes. With a capacity of 65536, 60000 used and 10000 wanted, they
// are 81920, 85000 and the least size, so the result is 85000.
size_t NewCapacity(size_t capacity, size_t used, size_t wanted, size_t least) {
    return std::max({capacity + capacity / kGrowthDivisor, used + wanted + used / kGrowthDivisor, least});
}

/// Makes `buffer` a new buffer of `bytes`, holding the first `kept` bytes of the one it was.
void Resize(GlObject& buffer, size_t bytes, size_t kept) {
    GlObject larger(GlObject::Kind::Buffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, larger.Name());
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_DYNAMIC_DRAW);
    // The first growth has no old buffer to copy from.
    if (buffer && kept > 0) {
        glBindBuffer(GL_COPY_READ_BUFFER, buffer.Name());
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, static_cast<GLsizeiptr>(kept));
    }
    // Assignment swaps the two, so the old name leaves with `larger` and is retired at the end of
    // the scope.
    buffer = std::move(larger);
}

void Copy(const GlObject& from, const GlObject& to, size_t source, size_t destination, size_t bytes) {
    glBindBuffer(GL_COPY_READ_BUFFER, from.Name());
    glBindBuffer(GL_COPY_WRITE_BUFFER, to.Name());
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(source),
                        static_cast<GLintptr>(destination), static_cast<GLsizeiptr>(bytes));
}

void Write(const GlObject& to, size_t offset, ByteSpan bytes) {
    glBindBuffer(GL_COPY_WRITE_BUFFER, to.Name());
    glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset), std::ssize(bytes), bytes.data());
}

} // namespace

void PointAttribute(size_t attribute, VertexFormat format) {
    struct Layout {
        GLint components;
        GLenum type;
    };
    // Indexed by the value of `VertexFormat`, so the entries must stay in the order of its
    // enumerators.
    static constexpr Layout kLayouts[] = {{2, GL_FLOAT},         {3, GL_FLOAT}, {4, GL_FLOAT},
                                          {4, GL_UNSIGNED_BYTE}, {4, GL_BYTE},  {2, GL_UNSIGNED_SHORT},
                                          {4, GL_UNSIGNED_SHORT}};
    const Layout layout = kLayouts[static_cast<size_t>(format)];
    const auto location = static_cast<GLuint>(attribute);
    // Types other than float are normalized, so an unsigned byte of 255 reaches the shader as 1.0.
    // A stride of 0 means tightly packed elements.
    glVertexAttribPointer(location, layout.components, layout.type, layout.type != GL_FLOAT, 0, nullptr);
    glEnableVertexAttribArray(location);
}

// Asks the driver once and keeps the answer, so a context must be current at the first call.
bool GlMeshPool::Supported() {
    static const bool supported = epoxy_has_gl_extension("GL_ARB_shader_draw_parameters");
    return supported;
}

// Layouts must match in every stream; two that differ in one format get separate pools.
std::shared_ptr<GlMeshPool> GlMeshPool::For(const Layout& layout) {
    std::vector<std::shared_ptr<GlMeshPool>>& pools = CurrentPools().all;
    const auto known = std::ranges::find(pools, layout, &GlMeshPool::mLayout);
    return known != pools.end() ? *known : pools.emplace_back(std::make_shared<GlMeshPool>(layout));
}

void GlMeshPool::ReleaseUnused() {
    for (const std::shared_ptr<GlMeshPool>& pool : CurrentPools().all) {
        const std::scoped_lock lock(pool->mMutex);
        // A single vertex or index range in use keeps all the buffers. The test of the capacity
        // passes over pools that were released already.
        if (pool->mVertexSpace.Used() == 0 && pool->mIndexSpace.Used() == 0 && pool->mVertexSpace.Capacity() > 0) {
            pool->Release();
        }
    }
}

GlMeshPool::GlMeshPool(const Layout& layout) : mLayout(layout) {}

// Growing happens under the same lock, so no range can be freed between the failed attempt and the
// second one.
GlMeshPool::Range GlMeshPool::AllocateVertices(size_t count) {
    const std::scoped_lock lock(mMutex);
    if (const std::optional<Range> range = mVertexSpace.Allocate(count)) {
        return *range;
    }
    GrowVertices(NewCapacity(mVertexSpace.Capacity(), mVertexSpace.Used(), count, kLeastVertices));
    return mVertexSpace.Allocate(count).value();
}

GlMeshPool::Range GlMeshPool::AllocateIndices(size_t count) {
    const std::scoped_lock lock(mMutex);
    if (const std::optional<Range> range = mIndexSpace.Allocate(count)) {
        return *range;
    }
    GrowIndices(NewCapacity(mIndexSpace.Capacity(), mIndexSpace.Used(), count, kLeastIndices));
    return mIndexSpace.Allocate(count).value();
}

void GlMeshPool::FreeVertices(Range range) {
    const std::scoped_lock lock(mMutex);
    mVertexSpace.Free(range);
}

void GlMeshPool::FreeIndices(Range range) {
    const std::scoped_lock lock(mMutex);
    mIndexSpace.Free(range);
}

void GlMeshPool::WriteStream(size_t attribute, Range vertices, ByteSpan bytes) {
    const size_t size = SizeOf(static_cast<VertexFormat>(mLayout[attribute]));
    // The cut at the end of the range keeps surplus bytes out of the next mesh's vertices. With 12
    // bytes a vertex, a range of 50 from vertex 100 starts at byte 1200 and takes at most 600.
    Write(mStreams[attribute], vertices.first * size, bytes.first(std::min(bytes.size(), vertices.count * size)));
}

void GlMeshPool::WriteIndices(Range indices, std::span<const uint32_t> values) {
    const size_t count = std::min(values.size(), indices.count);
    Write(mIndices, indices.first * sizeof(uint32_t),
          {reinterpret_cast<const uint8_t*>(values.data()), count * sizeof(uint32_t)});
}

// One element size serves both sides, so the two pools must hold this stream in the same format.
// `MoveTo` sees to that by copying just the streams whose layout entry it carried over.
void GlMeshPool::CopyStream(size_t attribute, const GlMeshPool& from, Range source, Range destination) {
    const size_t size = SizeOf(static_cast<VertexFormat>(mLayout[attribute]));
    Copy(from.mStreams[attribute], mStreams[attribute], source.first * size, destination.first * size,
         std::min(source.count, destination.count) * size);
}

void GlMeshPool::CopyIndices(const GlMeshPool& from, Range source, Range destination) {
    Copy(from.mIndices, mIndices, source.first * sizeof(uint32_t), destination.first * sizeof(uint32_t),
         std::min(source.count, destination.count) * sizeof(uint32_t));
}

void GlMeshPool::BindVertexArray() const {
    glBindVertexArray(mVertexArray.Name());
}

void GlMeshPool::GrowVertices(size_t capacity) {
    for (size_t attribute = 0; attribute < kVertexAttributeCount; ++attribute) {
        if (mLayout[attribute] != kAbsent) {
            const size_t size = SizeOf(static_cast<VertexFormat>(mLayout[attribute]));
            // Must run before `mVertexSpace` grows, since its capacity still tells how much the
            // old buffer holds. Copying all of that keeps each range at its place.
            Resize(mStreams[attribute], capacity * size, mVertexSpace.Capacity() * size);
        }
    }
    mVertexSpace.Grow(capacity);
    PointAttributes();
}

void GlMeshPool::GrowIndices(size_t capacity) {
    Resize(mIndices, capacity * sizeof(uint32_t), mIndexSpace.Capacity() * sizeof(uint32_t));
    mIndexSpace.Grow(capacity);
    PointAttributes();
}

// The vertex array refers to buffers by name, so this must follow each growth. It leaves the
// pool's vertex array bound.
void GlMeshPool::PointAttributes() {
    if (!mVertexArray) {
        mVertexArray = GlObject(GlObject::Kind::VertexArray);
    }
    glBindVertexArray(mVertexArray.Name());
    for (size_t attribute = 0; attribute < kVertexAttributeCount; ++attribute) {
        if (mLayout[attribute] == kAbsent) {
            glDisableVertexAttribArray(static_cast<GLuint>(attribute));
        } else if (mStreams[attribute]) {
            glBindBuffer(GL_ARRAY_BUFFER, mStreams[attribute].Name());
            PointAttribute(attribute, static_cast<VertexFormat>(mLayout[attribute]));
        }
    }
    // This binding is stored in the vertex array, so drawing from the pool needs no further index
    // buffer bind.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndices.Name());
}

// The caller holds the lock. Fresh allocators have no capacity, so the next allocation grows the
// pool from the least size again.
void GlMeshPool::Release() {
    mVertexArray = {};
    mStreams = {};
    mIndices = {};
    mVertexSpace = RangeAllocator();
    mIndexSpace = RangeAllocator();
}

} // namespace Engine
