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
