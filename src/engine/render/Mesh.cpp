#include "engine/render/Mesh.h"

#include "engine/core/Error.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace Engine {
namespace {

constexpr int kUVChannels = 4;

template <typename T>
ByteSpan BytesOf(std::span<const T> values) {
    return {reinterpret_cast<const uint8_t*>(values.data()), values.size_bytes()};
}

VertexAttribute UVAttribute(int channel) {
    BV_ASSERT(channel >= 0 && channel < kUVChannels);
    return static_cast<VertexAttribute>(static_cast<int>(VertexAttribute::UV0) + channel);
}

} // namespace

size_t SizeOf(VertexFormat format) {
    static constexpr size_t kSizes[] = {8, 12, 16, 4, 4, 4, 8};
    return kSizes[static_cast<size_t>(format)];
}

void Mesh::Clear() {
    SetPositions({});
    mSubMeshes.clear();
    mGpu = {};
}

void Mesh::SetPositions(std::span<const Vector3> positions) {
    if (positions.size() != mVertexCount) {
        mStreams.fill({.changed = true});
        mSubMeshes.clear();
        mVertexCount = positions.size();
    }
    mBounds = positions.empty() ? Bounds() : Bounds{positions[0], positions[0]};
    for (const Vector3& position : positions) {
        mBounds.Include(position);
    }
    Store(VertexAttribute::Position, VertexFormat::Float3, BytesOf(positions));
    ShapeChanged();
}

void Mesh::SetNormals(std::span<const Vector3> normals) {
    SetStream(VertexAttribute::Normal, VertexFormat::Float3, BytesOf(normals));
}

void Mesh::SetTangents(std::span<const Vector4> tangents) {
    SetStream(VertexAttribute::Tangent, VertexFormat::Float4, BytesOf(tangents));
}

void Mesh::SetColors(std::span<const Color32> colors) {
    SetStream(VertexAttribute::Color, VertexFormat::Unorm8x4, BytesOf(colors));
}

void Mesh::SetUVs(int channel, std::span<const Vector2> uvs) {
    SetStream(UVAttribute(channel), VertexFormat::Float2, BytesOf(uvs));
}

void Mesh::SetUVs(int channel, std::span<const Vector4> uvs) {
    SetStream(UVAttribute(channel), VertexFormat::Float4, BytesOf(uvs));
}

void Mesh::SetStream(VertexAttribute attribute, VertexFormat format, ByteSpan bytes) {
    BV_ASSERT(attribute != VertexAttribute::Position);
    if (!bytes.empty() && bytes.size() != mVertexCount * SizeOf(format)) {
        throw std::invalid_argument(fmt::format("A stream of {} values does not fit a mesh of {} vertices",
                                                bytes.size() / SizeOf(format), mVertexCount));
    }
    Store(attribute, format, bytes);
}

void Mesh::Store(VertexAttribute attribute, VertexFormat format, ByteSpan bytes) {
    mStreams[static_cast<size_t>(attribute)] = {Bytes(bytes.begin(), bytes.end()), format, true};
}

template <typename T>
std::span<const T> Mesh::View(VertexAttribute attribute, VertexFormat format) const {
    const Stream& stream = mStreams[static_cast<size_t>(attribute)];
    if (stream.format != format) {
        return {};
    }
    return {reinterpret_cast<const T*>(stream.bytes.data()), stream.bytes.size() / sizeof(T)};
}

std::span<const Vector3> Mesh::Positions() const {
    return View<Vector3>(VertexAttribute::Position, VertexFormat::Float3);
}

std::span<const Vector3> Mesh::Normals() const {
    return View<Vector3>(VertexAttribute::Normal, VertexFormat::Float3);
}

std::span<const Vector4> Mesh::Tangents() const {
    return View<Vector4>(VertexAttribute::Tangent, VertexFormat::Float4);
}

std::span<const Color32> Mesh::Colors() const {
    return View<Color32>(VertexAttribute::Color, VertexFormat::Unorm8x4);
}

std::span<const Vector2> Mesh::UVs(int channel) const {
    return View<Vector2>(UVAttribute(channel), VertexFormat::Float2);
}

std::span<const Vector4> Mesh::WideUVs(int channel) const {
    return View<Vector4>(UVAttribute(channel), VertexFormat::Float4);
}

void Mesh::SetSubMeshCount(size_t count) {
    mSubMeshes.resize(count);
    ShapeChanged();
}

void Mesh::SetIndices(std::span<const uint32_t> indices, size_t subMesh) {
    if (!indices.empty() && std::ranges::max(indices) >= mVertexCount) {
        throw std::invalid_argument(fmt::format("An index lies beyond the mesh's {} vertices", mVertexCount));
    }
    SubMesh replacement{{indices.begin(), indices.end()}, indices.size()};
    SetSubMeshCount(std::max(mSubMeshes.size(), subMesh + 1));
    mSubMeshes[subMesh] = std::move(replacement);
}

std::span<const uint32_t> Mesh::Indices(size_t subMesh) const {
    return subMesh < mSubMeshes.size() ? mSubMeshes[subMesh].indices : std::span<const uint32_t>();
}

size_t Mesh::IndexCount(size_t subMesh) const {
    return subMesh < mSubMeshes.size() ? mSubMeshes[subMesh].indexCount : 0;
}

std::vector<uint32_t> Mesh::AllIndices() const {
    std::vector<uint32_t> all;
    for (const SubMesh& subMesh : mSubMeshes) {
        all.insert(all.end(), subMesh.indices.begin(), subMesh.indices.end());
    }
    return all;
}

void Mesh::RecalculateNormals() {
    const std::span<const Vector3> positions = Positions();
    const std::vector<uint32_t> indices = AllIndices();
    std::vector<Vector3> normals(positions.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3 corner = positions[indices[i]];
        const Vector3 normal = Cross(positions[indices[i + 1]] - corner, positions[indices[i + 2]] - corner);
        for (const uint32_t index : std::span(indices).subspan(i, 3)) {
            normals[index] += normal;
        }
    }
    for (Vector3& normal : normals) {
        // Not `Normalized`, which gives up on the sums of very small triangles.
        const float length = Length(normal);
        normal = length > 0 ? normal / length : Vector3::Up();
    }
    SetNormals(normals);
}

void Mesh::ShapeChanged() {
    static std::atomic<uint64_t> lastVersion = 0;
    mShapeVersion = ++lastVersion;
}

} // namespace Engine
