#pragma once

#include "engine/core/Bytes.h"
#include "engine/math/Color.h"
#include "engine/math/Shapes.h"
#include "engine/math/Vector.h"
#include "engine/render/GpuResource.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

/// The streams of a mesh; the value is the shader's input location (see `include/Vertex.glsl`).
enum class VertexAttribute : uint8_t { Position, Normal, Tangent, Color, UV0, UV1, UV2, UV3 };
inline constexpr size_t kVertexAttributeCount = 8;

/// How a stream stores one vertex. `Unorm` and `Snorm` values reach the shader as 0..1 and -1..1.
enum class VertexFormat : uint8_t { Float2, Float3, Float4, Unorm8x4, Snorm8x4, Unorm16x2, Unorm16x4 };
size_t SizeOf(VertexFormat format);

enum class Topology : uint8_t { Triangles, Lines };

/// Vertex streams and 32-bit index lists. Changes reach the GPU when the mesh is next drawn, stream by stream.
/// A mesh may be filled on any thread until it is first drawn; from then on it belongs to the main thread.
class Mesh {
public:
    std::string name;
    Topology topology = Topology::Triangles;

    /// Frees this side's copy of the streams and indices once the GPU has them. They then read as empty, but counts and
    /// bounds stay, and single streams can still be replaced.
    bool discardAfterUpload = false;

    /// Keeps the streams and indices in buffers shared with other meshes of the same streams, so that runs of them can
    /// be drawn together. For the many small meshes of one kind that terrain is made of. Set it before the first draw.
    bool shareBuffers = false;

    /// Removes all streams and sub-meshes.
    void Clear();

    size_t VertexCount() const { return mVertexCount; }

    /// Sets the vertex count and the bounds. When the count changes, the other streams and the sub-meshes are dropped.
    void SetPositions(std::span<const Vector3> positions);

    /// Each replaces one stream; an empty span removes it. Channels are 0 to 3.
    /// Throws `std::invalid_argument`, changing nothing, when the count is not `VertexCount()`.
    void SetNormals(std::span<const Vector3> normals);
    void SetTangents(std::span<const Vector4> tangents);
    void SetColors(std::span<const Color32> colors);
    void SetUVs(int channel, std::span<const Vector2> uvs);
    void SetUVs(int channel, std::span<const Vector4> uvs);

    /// The same for any stream but the positions, in a compact format of the caller's choice.
    void SetStream(VertexAttribute attribute, VertexFormat format, ByteSpan bytes);

    /// Each is empty when the stream is missing or was given in another format.
    std::span<const Vector3> Positions() const;
    std::span<const Vector3> Normals() const;
    std::span<const Vector4> Tangents() const;
    std::span<const Color32> Colors() const;
    std::span<const Vector2> UVs(int channel) const;
    std::span<const Vector4> WideUVs(int channel) const;

    size_t SubMeshCount() const { return mSubMeshes.size(); }
    void SetSubMeshCount(size_t count);

    /// Adds sub-meshes as needed. Throws `std::invalid_argument` for an index beyond the vertices.
    void SetIndices(std::span<const uint32_t> indices, size_t subMesh = 0);
    std::span<const uint32_t> Indices(size_t subMesh = 0) const;
    size_t IndexCount(size_t subMesh = 0) const;

    /// Triangles of a sub-mesh whose fronts all face one way along an axis, in one run of its indices.
    struct FacingRun {
        size_t firstIndex = 0;
        size_t indexCount = 0;
        Vector3 normal;
        /// The least distance along `normal` of the run's vertices: only an eye beyond it sees any of their fronts.
        float nearestPlane = 0;
    };

    /// Orders the triangles of a sub-mesh so that those whose fronts face along an axis come last, in a run for each
    /// direction, so that a camera that culls back faces may leave out the runs that it sees from behind. The rest keep
    /// their order at the front. Call it after `SetIndices`, while the positions and indices are still at hand.
    void GroupByFacing(size_t subMesh = 0);
    /// Empty unless `GroupByFacing` was called since the indices were last set.
    std::span<const FacingRun> FacingRuns(size_t subMesh = 0) const;

    /// The indices of all sub-meshes, one after the other.
    std::vector<uint32_t> AllIndices() const;

    const Bounds& LocalBounds() const { return mBounds; }

    /// For meshes that their shader moves. Holds until the next `SetPositions`.
    void SetLocalBounds(const Bounds& bounds) { mBounds = bounds; }

    /// Gives each vertex the area-weighted normal of the triangles that share it.
    void RecalculateNormals();

    /// Changes whenever the positions or indices do; no two shapes ever share a value.
    uint64_t ShapeVersion() const { return mShapeVersion; }

private:
    friend class GlMesh;

    struct Stream {
        Bytes bytes;
        VertexFormat format = VertexFormat::Float3;
        bool changed = false;
    };

    struct SubMesh {
        std::vector<uint32_t> indices;
        size_t indexCount = 0;
        bool changed = true;
        std::vector<FacingRun> facingRuns;
    };

    template <typename T>
    std::span<const T> View(VertexAttribute attribute, VertexFormat format) const;
    void Store(VertexAttribute attribute, VertexFormat format, ByteSpan bytes);
    void ShapeChanged();

    std::array<Stream, kVertexAttributeCount> mStreams;
    std::vector<SubMesh> mSubMeshes;
    size_t mVertexCount = 0;
    Bounds mBounds;
    uint64_t mShapeVersion = 0;
    GpuSlot mGpu;
};

} // namespace Engine
