#pragma once

#include "engine/core/Bytes.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/GlObject.h"
#include "engine/render/gl/RangeAllocator.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

namespace Engine {

/// Points the attribute of the bound vertex array at the start of the bound array buffer, and turns it on.
void PointAttribute(size_t attribute, VertexFormat format);

/// Vertex and index buffers that many meshes of one layout share, so that the renderer can draw a run of them with
/// one call, from one vertex array, without changing buffers in between. Ranges may be given back from any thread;
/// all else belongs to the main thread.
class GlMeshPool {
public:
    using Range = RangeAllocator::Range;

    /// The format of each stream, or `kAbsent`.
    using Layout = std::array<uint8_t, kVertexAttributeCount>;
    static constexpr uint8_t kAbsent = UINT8_MAX;

    /// Whether this context can draw from shared buffers: each of a call's draws must find its own place.
    static bool Supported();

    /// The pool for the layout in the current context.
    static std::shared_ptr<GlMeshPool> For(const Layout& layout);

    /// Gives the buffers of pools that nothing uses back to the driver.
    static void ReleaseUnused();

    explicit GlMeshPool(const Layout& layout);

    const Layout& GetLayout() const { return mLayout; }

    /// Make room as needed; the ranges already handed out keep their places.
    Range AllocateVertices(size_t count);
    Range AllocateIndices(size_t count);
    void FreeVertices(Range range);
    void FreeIndices(Range range);

    void WriteStream(size_t attribute, Range vertices, ByteSpan bytes);
    void WriteIndices(Range indices, std::span<const uint32_t> values);
    /// Copies what another pool holds in one stream, or in its indices, into this one.
    void CopyStream(size_t attribute, const GlMeshPool& from, Range source, Range destination);
    void CopyIndices(const GlMeshPool& from, Range source, Range destination);

    void BindVertexArray() const;

private:
    void GrowVertices(size_t capacity);
    void GrowIndices(size_t capacity);
    void PointAttributes();
    void Release();

    Layout mLayout;
    GlObject mVertexArray;
    std::array<GlObject, kVertexAttributeCount> mStreams;
    GlObject mIndices;
    mutable std::mutex mMutex;
    RangeAllocator mVertexSpace;
    RangeAllocator mIndexSpace;
};

} // namespace Engine
