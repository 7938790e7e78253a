/*
 * Holds a mesh as one byte stream per vertex attribute and one index list per sub-mesh, and marks
 * what has changed. Positions must be set first: a new vertex count empties the other streams and
 * drops the sub-meshes, and later streams and indices are checked against it. `GroupByFacing` can
 * then reorder a sub-mesh's triangles by the direction they face, while `RecalculateNormals`
 * derives normals from positions and indices.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Error.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>

namespace Engine {
namespace {

constexpr int kUVChannels = 4;

// Only a view of the caller's values; `Store` makes the copy.
template <typename T>
ByteSpan BytesOf(std::span<const T> values) {
    return {reinterpret_cast<const uint8_t*>(values.data()), values.size_bytes()};
}

// Relies on the UV attributes following one another in `VertexAttribute`.
VertexAttribute UVAttribute(int channel) {
    BV_ASSERT(channel >= 0 && channel < kUVChannels);
    return static_cast<VertexAttribute>(static_cast<int>(VertexAttribute::UV0) + channel);
}

} // namespace

size_t SizeOf(VertexFormat format) {
    // Indexed by the value of `VertexFormat`, so a new format needs its size at the same place.
    static constexpr size_t kSizes[] = {8, 12, 16, 4, 4, 4, 8};
    return kSizes[static_cast<size_t>(format)];
}

void Mesh::Clear() {
    SetPositions({});
    // Not left to `SetPositions`, which keeps the sub-meshes if the mesh already had no vertices.
    mSubMeshes.clear();
    mGpu = {};
}

void Mesh::SetPositions(std::span<const Vector3> positions) {
    // With an equal count the other streams and the indices stay, so vertices can be moved without
    // setting everything again. With another count, old indices could point past the end.
    if (positions.size() != mVertexCount) {
        mStreams.fill({.changed = true});
        mSubMeshes.clear();
        mVertexCount = positions.size();
    }
    // Starts at the first point, so that the box does not take in the origin needlessly.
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
    // An empty stream is allowed and removes the attribute. Three normals for four vertices are 36
    // bytes instead of 48 and throw.
    if (!bytes.empty() && bytes.size() != mVertexCount * SizeOf(format)) {
        throw std::invalid_argument(fmt::format("A stream of {} values does not fit a mesh of {} vertices",
                                                bytes.size() / SizeOf(format), mVertexCount));
    }
    Store(attribute, format, bytes);
}

void Mesh::Store(VertexAttribute attribute, VertexFormat format, ByteSpan bytes) {
    // The format is replaced along with the bytes, so a UV channel can change between two and four
    // components.
    mStreams[static_cast<size_t>(attribute)] = {Bytes(bytes.begin(), bytes.end()), format, true};
}

// Gives an empty span when the stream holds another format: after four-component UVs are set,
// `UVs` is empty and `WideUVs` has them. The span points into the stream and must not be used once
// that stream is set again.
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
    // Checked before anything is changed, so a mesh that refuses its indices stays as it was.
    if (!indices.empty() && std::ranges::max(indices) >= mVertexCount) {
        throw std::invalid_argument(fmt::format("An index lies beyond the mesh's {} vertices", mVertexCount));
    }
    // Copied before the old list goes, so `indices` may be a view of this mesh's own. The
    // replacement has no facing runs; `GroupByFacing` has to be called again for them.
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

// A counting sort in two passes: the first finds each triangle's direction and counts, the second
// copies the triangles to their places. The order becomes others, -x, +x, -y, +y, -z, +z, and
// triangles of one direction keep their order among themselves. Each run stores its smallest
// distance along its normal; a viewer who is no further along that normal sees none of the run's
// fronts. Throws `std::out_of_range` if the sub-mesh does not exist.
void Mesh::GroupByFacing(size_t subMesh) {
    constexpr size_t kDirections = 6;
    constexpr size_t kOthers = kDirections;
    SubMesh& target = mSubMeshes.at(subMesh);
    const std::span<const Vector3> positions = Positions();
    // Without positions, or with a list that does not match the recorded count, the order stays as
    // it is.
    if (positions.empty() || target.indices.size() != target.indexCount) {
        return;
    }
    // By the axes along which a triangle's front has a length: only one of them makes it face along an axis.
    constexpr std::array<uint8_t, 8> kAxisOfMask{kOthers, 0, 1, kOthers, 2, kOthers, kOthers, kOthers};

    // Kept from call to call on each thread, since meshes are sorted one after the other.
    thread_local std::vector<uint8_t> directions;
    thread_local std::vector<uint32_t> sorted;
    const size_t triangles = target.indices.size() / 3;
    directions.resize(triangles);
    std::array<size_t, kDirections + 1> counts{};
    std::array<float, kDirections> nearest{};
    nearest.fill(std::numeric_limits<float>::infinity());
    const uint32_t* indices = target.indices.data();
    for (size_t triangle = 0; triangle < triangles; ++triangle) {
        const uint32_t* corners = &indices[3 * triangle];
        const Vector3 p0 = positions[corners[0]];
        const Vector3 front = Cross(positions[corners[1]] - p0, positions[corners[2]] - p0);
        // The test is exact, so a slightly tilted triangle counts among the others, as does one
        // without area. A front of (0, -3, 0) gives mask 2, axis 1 and direction 2, which is -y;
        // at y = 5 its distance along that normal is -5.
        const auto mask = static_cast<unsigned>(front.x != 0) | static_cast<unsigned>(front.y != 0) << 1 |
                          static_cast<unsigned>(front.z != 0) << 2;
        const uint8_t axis = kAxisOfMask[mask];
        size_t direction = kOthers;
        if (axis != kOthers) {
            const std::array<float, 3> fronts{front.x, front.y, front.z};
            const std::array<float, 3> corner{p0.x, p0.y, p0.z};
            const bool isPositive = fronts[axis] > 0;
            direction = 2 * size_t{axis} + (isPositive ? 1 : 0);
            // A triangle that faces along an axis lies at one distance along it.
            nearest[direction] = std::min(nearest[direction], isPositive ? corner[axis] : -corner[axis]);
        }
        directions[triangle] = static_cast<uint8_t>(direction);
        ++counts[direction];
    }
    // The others first, then the six directions in order.
    std::array<size_t, kDirections + 1> starts{};
    // With 4 others, 2 triangles of direction 0 and 3 of direction 1, those directions start at 4
    // and 6. The others keep their start at 0.
    size_t next = counts[kOthers];
    for (size_t direction = 0; direction < kDirections; ++direction) {
        starts[direction] = next;
        next += counts[direction];
    }
    sorted.resize(target.indices.size());
    for (size_t triangle = 0; triangle < triangles; ++triangle) {
        // Counted in triangles, hence the factor 3; the increment moves on to the next free place
        // of that direction.
        const size_t place = 3 * starts[directions[triangle]]++;
        const uint32_t* corners = &indices[3 * triangle];
        sorted[place] = corners[0];
        sorted[place + 1] = corners[1];
        sorted[place + 2] = corners[2];
    }
    // One or two indices left over after the last whole triangle stay at the end.
    std::copy(target.indices.begin() + static_cast<ptrdiff_t>(3 * triangles), target.indices.end(),
              sorted.begin() + static_cast<ptrdiff_t>(3 * triangles));

    target.facingRuns.clear();
    // From here on in indices, no longer in triangles.
    size_t first = 3 * counts[kOthers];
    for (size_t direction = 0; direction < kDirections; ++direction) {
        if (counts[direction] > 0) {
            Vector3 normal;
            normal[static_cast<int>(direction / 2)] = direction % 2 == 1 ? 1.0f : -1.0f;
            target.facingRuns.push_back({first, 3 * counts[direction], normal, nearest[direction]});
            first += 3 * counts[direction];
        }
    }
    // The old list stays behind in the thread's buffer, whose memory the next call reuses.
    target.indices.swap(sorted);
    target.changed = true;
}

std::span<const Mesh::FacingRun> Mesh::FacingRuns(size_t subMesh) const {
    return subMesh < mSubMeshes.size() ? mSubMeshes[subMesh].facingRuns : std::span<const FacingRun>();
}

// Joins the lists end to end. `RecalculateNormals` reads the result in threes, so each list but
// the last must hold whole triangles, or those after it are cut wrongly.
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
        // Left at its full length, which is twice the triangle's area, so that larger triangles
        // weigh more at a shared vertex.
        const Vector3 normal = Cross(positions[indices[i + 1]] - corner, positions[indices[i + 2]] - corner);
        for (const uint32_t index : std::span(indices).subspan(i, 3)) {
            normals[index] += normal;
        }
    }
    for (Vector3& normal : normals) {
        // Not `Normalized`, which gives up on the sums of very small triangles.
        const float length = Length(normal);
        // Up also goes to vertices that no triangle uses and to those whose triangles cancel out.
        normal = length > 0 ? normal / length : Vector3::Up();
    }
    SetNormals(normals);
}

void Mesh::ShapeChanged() {
    // One counter for all meshes, atomic so that threads can share it: no two calls give the same
    // version, even on different meshes.
    static std::atomic<uint64_t> lastVersion = 0;
    mShapeVersion = ++lastVersion;
}

} // namespace Engine
