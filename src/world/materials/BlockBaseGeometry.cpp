// A type's record in the geometry cache is seven of these, one for each face slot:
//
//     vector3 array    vertices
//     vector4 array    texture coordinates
//     int32 array      indices
//     vector3 array    normals
//     vector4 array    tangents
//     int32            the number of sample lists, each a byte array: bits 0-1 x + 2, bits 2-3 y + 2, bits 4-5 z + 2
//     vector3 array    triangle normals

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "foundation/KVMathHelper.h"
#include "storage/StreamHelpers.h"
#include "world/chunk/ChunkCells.h"
#include "world/materials/BlockBase.h"
#include "world/materials/Materials.h"

#include <algorithm>
#include <cmath>

using namespace Engine;
using namespace KVCommon;
using namespace KVCommon::StreamHelpers;

namespace Brickvale {
namespace {

// Shifts offsets of -2..1 to 0..3, which fit into two bits each.
constexpr int kSampleBias = 2;

// The offset (-1, 0, 1) becomes 1 | 2 << 2 | 3 << 4 = 57. A coordinate of 2 would spill into the
// bits of the next one; the clamp in `AddLightSample` keeps such values out.
uint8_t PackSample(const Vector3Int& offset) {
    return static_cast<uint8_t>((offset.x + kSampleBias) | (offset.y + kSampleBias) << 2 |
                                (offset.z + kSampleBias) << 4);
}

// Turns 57 back into (-1, 0, 1). The top two bits are ignored.
Vector3Int UnpackSample(uint8_t bits) {
    return {(bits & 3) - kSampleBias, (bits >> 2 & 3) - kSampleBias, (bits >> 4 & 3) - kSampleBias};
}

TriangleData ReadTriangleData(Stream& stream) {
    TriangleData data;
    data.vertices = ReadVector3Array(stream);
    data.uvs = ReadVector4Array(stream);
    // The reader returns a view and not an owned list, so the indices are copied before the stream
    // is read further.
    const std::span<const uint32_t> indices = ReadUInt32Array(stream);
    data.indices.assign(indices.begin(), indices.end());
    data.normals = ReadVector3Array(stream);
    data.tangents = ReadVector4Array(stream);

    const size_t count = data.vertices.size();
    // `Raycast` and `TileAxesOf` index these lists without checks of their own, so a record that
    // does not fit has to stop here. An empty slot passes, with no vertices and no indices.
    if (data.uvs.size() != count || data.normals.size() != count || data.tangents.size() != count ||
        std::ranges::any_of(data.indices, [count](uint32_t index) { return index >= count; })) {
        throw DataError("The geometry cache does not fit the block types");
    }
    return data;
}

} // namespace

// Both forms grow together, so that entry n means the same vertex in each. Adding to only one
// would shift the samples of all later vertices.
void BlockBase::AddSampledVertex(int slot) {
    mLightDataDebug[slot].lightProbesDebug.AddVertex();
    mLightData[slot].lightProbes.AddVertex();
}

// Samples go to the last vertex, so `AddSampledVertex` must have been called for the slot first.
void BlockBase::AddLightSample(int slot, const Vector3Int& offset) {
    const Vector3Int clamped(Clamp(offset.x, -1, 1), Clamp(offset.y, -1, 1), Clamp(offset.z, -1, 1));
    mLightDataDebug[slot].lightProbesDebug.Add(clamped);
    mLightData[slot].lightProbes.Add(ChunkCells::Get1DIndex(clamped));
}

void BlockBase::ClearLightSamples(int slot) {
    mLightDataDebug[slot] = {};
    mLightData[slot] = {};
}

// The order of the arrays has to match `Read`. Samples are saved as offsets, and their cell
// indices are worked out again on reading, so the record does not depend on how `ChunkCells`
// numbers its cells.
void BlockBase::Write(Stream& stream) const {
    for (int slot = 0; slot < FaceSlot::kCount; ++slot) {
        const TriangleData& data = mTriangleData[slot];
        WriteVector3Array(stream, data.vertices);
        WriteVector4Array(stream, data.uvs);
        WriteUInt32Array(stream, data.indices);
        WriteVector3Array(stream, data.normals);
        WriteVector4Array(stream, data.tangents);

        const VertexLists<Vector3Int>& samples = mLightDataDebug[slot].lightProbesDebug;
        WriteInt32(stream, static_cast<int32_t>(samples.size()));
        for (size_t vertex = 0; vertex < samples.size(); ++vertex) {
            Bytes packed;
            std::ranges::transform(samples[vertex], std::back_inserter(packed), PackSample);
            WriteByteArray(stream, packed);
        }
        WriteVector3Array(stream, mTriangleNormals[slot].n);
    }
}

void BlockBase::Read(Stream& stream) {
    for (int slot = 0; slot < FaceSlot::kCount; ++slot) {
        // A failed check throws before this slot's triangles are replaced, but the slots before it
        // already hold the new data. What `Compile` derives is not in the record, so it has to run
        // after reading.
        mTriangleData[slot] = ReadTriangleData(stream);

        // The loop below appends, so reading into a type that already has samples would otherwise
        // mix old and new lists.
        ClearLightSamples(slot);
        for (int32_t lists = ReadInt32(stream); lists > 0; --lists) {
            AddSampledVertex(slot);
            for (const uint8_t bits : ReadByteArray(stream)) {
                AddLightSample(slot, UnpackSample(bits));
            }
        }
        // Types lit per vertex need an entry for every vertex. A slot of 4 vertices whose record
        // has no lists gets 4 empty ones.
        while (useLightProbes && mLightData[slot].lightProbes.size() < mTriangleData[slot].vertices.size()) {
            AddSampledVertex(slot);
        }
        mTriangleNormals[slot].n = ReadVector3Array(stream);
    }
}

void BlockBase::EncodeVertexAttributesToTextureCoords(Mesh& mesh, float ambient, uint32_t colorIndex,
                                                      std::span<const Vector3> normals,
                                                      std::span<const Vector4> tangents) const {
    try {
        // The remainder keeps the index within the palette's size; `at` still throws if the list
        // of inks is shorter than that.
        const Color ink = Database().inkColors.at(colorIndex % Materials::kPaletteSize);
        EncodeVertexAttributes(mesh, ambient, ink, unLit, normals, tangents);
    } catch (const std::logic_error& error) {
        Log::Error("{}", error.what());
        Log::Info("EncodeVertexAttributesToTextureCoords {} - {}", materialName, GetNode().name);
    }
}

float PackSampledDirection(Vector3 direction) {
    return -KVMathHelper::PackNormal(direction);
}

// Looks for the position axis that each texture coordinate follows, up to a constant offset. If x
// runs from 0 to 1 while u runs from 1 to 0, u + x is 1 at every corner, which gives axis 0 with
// sign -1. A stretched coordinate, such as u = 2x, does not follow x, and where no axis fits the
// defaults of `TileAxes` remain.
TileAxes TileAxesOf(const TriangleData& geometry) {
    constexpr float kExact = 1e-5f;
    const std::vector<Vector3>& corners = geometry.vertices;
    const auto tile = [&](size_t vertex, int coordinate) {
        return coordinate == 0 ? geometry.uvs[vertex].x : geometry.uvs[vertex].y;
    };
    // The first axis along which the corners spread and the coordinate grows or falls one for one.
    const auto follow = [&](int coordinate, int8_t& axis, int8_t& sign) {
        for (int8_t candidate = 0; candidate < 3; ++candidate) {
            float low = corners[0][candidate];
            float high = low;
            for (const Vector3& corner : corners) {
                low = std::min(low, corner[candidate]);
                high = std::max(high, corner[candidate]);
            }
            for (const int8_t way : {int8_t{1}, int8_t{-1}}) {
                const float start = tile(0, coordinate) - way * corners[0][candidate];
                // Without the spread test, a coordinate that is constant over the face would seem
                // to follow the axis on which the face is flat.
                bool follows = high - low > kExact;
                for (size_t vertex = 1; vertex < corners.size() && follows; ++vertex) {
                    follows = std::abs(tile(vertex, coordinate) - way * corners[vertex][candidate] - start) < kExact;
                }
                if (follows) {
                    axis = candidate;
                    sign = way;
                    return;
                }
            }
        }
    };
    TileAxes axes;
    // `follow` reads the first corner and one texture coordinate per corner, so empty or uneven
    // lists must not reach it.
    if (!corners.empty() && geometry.uvs.size() == corners.size()) {
        follow(0, axes.u, axes.uSign);
        follow(1, axes.v, axes.vSign);
    }
    return axes;
}

PackedVertexLight PackVertexLight(const TriangleData& geometry) {
    PackedVertexLight packed;
    for (size_t vertex = 0; vertex < geometry.vertices.size(); ++vertex) {
        // A missing normal or tangent is packed as zero, so both lists keep one entry per vertex
        // and can be indexed alike.
        const Vector3 normal = vertex < geometry.normals.size() ? geometry.normals[vertex] : Vector3();
        packed.tangents.push_back(
            KVMathHelper::PackTangent(vertex < geometry.tangents.size() ? geometry.tangents[vertex] : Vector4()));
        // The two minus signs do different work: this one turns the direction into the block,
        // while the one in `PackSampledDirection` negates the packed number.
        packed.inward.push_back(PackSampledDirection(-normal));
    }
    return packed;
}

void BlockBase::EncodeVertexAttributes(Mesh& mesh, float ambient, Color ink, bool isUnlit,
                                       std::span<const Vector3> normals, std::span<const Vector4> tangents) {
    const size_t count = mesh.VertexCount();
    // Longer lists are accepted and their surplus is ignored. The check stands ahead of the first
    // write to the mesh.
    if (normals.size() < count || tangents.size() < count) {
        throw std::invalid_argument("The mesh has more vertices than normals or tangents");
    }

    constexpr float kUnlitAmbient = 0.5f;
    // Alpha is set after the scaling, so the brightness cannot change it. An unlit mesh ignores
    // `ambient`, gets half the ink's brightness, and is told apart by alpha 0 in `light`.
    const Color tint = (ink * (isUnlit ? kUnlitAmbient : ambient)).WithAlpha(1);
    const float light = KVMathHelper::PackColor(isUnlit ? Color(1, 1, 1, 0) : Color(ambient, ambient, ambient, 1));
    std::vector<Vector4> packed(count);
    for (size_t i = 0; i < count; ++i) {
        // The order is light, ink, normal, tangent. The block shader takes the values from this
        // channel, so a change here needs the same change there.
        packed[i] = {light, KVMathHelper::PackColor(tint), KVMathHelper::PackNormal(normals[i]),
                     KVMathHelper::PackTangent(tangents[i])};
    }
    mesh.SetColors(std::vector<Color32>(count, ToColor32(tint)));
    mesh.SetUVs(3, packed);
}

bool BlockBase::Raycast(const Ray& ray, RaycastHit& hitInfo, float distance) const {
    // Cleared first, so that after a miss the caller does not find an earlier hit.
    hitInfo = {};
    if (IgnoreRayCast) {
        return false;
    }

    bool found = false;
    for (const TriangleData& data : mTriangleData) {
        // The bound skips an incomplete last triple and copes with an empty list.
        for (size_t first = 0; first + 2 < data.indices.size(); first += 3) {
            const Vector3& p0 = data.vertices[data.indices[first]];
            const Vector3& p1 = data.vertices[data.indices[first + 1]];
            const Vector3& p2 = data.vertices[data.indices[first + 2]];
            float along = 0;
            float u = 0;
            float v = 0;
            // `along` is signed and counts in lengths of the ray's direction, so `distance` is in
            // cell units only for a direction of length 1. A triangle at -0.5 wins over one at
            // 0.3, and of two at the same distance the first stays.
            if (RayIntersectTriangle(ray.origin, ray.direction, p0, p1, p2, along, u, v) && along <= distance &&
                (!found || along < hitInfo.distance)) {
                found = true;
                // The normal follows from the order of the corners, not from the stored normals or
                // the side that the ray came from.
                hitInfo = {ray.PointAt(along), Normalized(Cross(p1 - p0, p2 - p0)), along, {u, v, 0}};
            }
        }
    }
    return found;
}

// The Möller-Trumbore test. For corners (0, 0, 0), (1, 0, 0), (0, 1, 0) and a ray from (0.25, 0.5,
// -1) along +z, the determinant is -1, u is 0.25, v is 0.5 and the distance is 1. The outputs
// count only when it returns true, since a miss may leave u and v partly worked out.
bool BlockBase::RayIntersectTriangle(const Vector3& origin, const Vector3& direction, const Vector3& tri0,
                                     const Vector3& tri1, const Vector3& tri2, float& pickDistance, float& barycentricU,
                                     float& barycentricV) {
    constexpr float kParallel = 1e-4f;
    pickDistance = barycentricU = barycentricV = 0;

    const Vector3 edge1 = tri1 - tri0;
    const Vector3 edge2 = tri2 - tri0;
    const Vector3 p = Cross(direction, edge2);
    const float determinant = Dot(edge1, p);
    // The absolute value lets both faces through, as the sign only tells which one the ray meets.
    // Near zero the ray runs along the plane, and the divisions below would blow up.
    if (std::abs(determinant) < kParallel) {
        return false;
    }

    const Vector3 fromCorner = origin - tri0;
    barycentricU = Dot(fromCorner, p) / determinant;
    if (barycentricU < 0 || barycentricU > 1) {
        return false;
    }

    const Vector3 q = Cross(fromCorner, edge1);
    barycentricV = Dot(direction, q) / determinant;
    // u + v above 1 lies beyond the edge opposite `tri0`. Points exactly on an edge count as hits.
    if (barycentricV < 0 || barycentricU + barycentricV > 1) {
        return false;
    }

    pickDistance = Dot(edge2, q) / determinant;
    return true;
}

} // namespace Brickvale
