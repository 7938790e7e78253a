/*
 * Turns the source meshes of a block type into one set of vertex arrays per face slot, in the
 * space of a single cell, or reads that result from the database's stream. Compile drives it: the
 * slots are converted in ascending order, each mesh is appended to its slot's arrays, and triangle
 * normals are taken once a slot is complete. Two running positions have to stay in step with the
 * vertices: the wind counter, which runs on from slot to slot, and the light samples, which get
 * one entry per vertex of a slot. Anything that skips or adds vertices in one place must do so in
 * the others.
 */
#include "world/materials/MeshBlock.h"

#include "engine/core/Log.h"
#include "engine/formats/Stream.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/KVMathHelper.h"
#include "world/materials/LightProbe.h"
#include "world/materials/Materials.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr Vector3 kCellCentre(0.5f, 0.5f, 0.5f);

/// Takes out the rounding error of a quarter turn, which would open hairline cracks between neighbouring blocks.
Vector3 Snapped(const Vector3& position) {
    // A power of two only shifts a float's exponent, so the scaling itself adds no error:
    // 0.49999997 becomes 32767.998, rounds to 32768 and comes back as exactly 0.5.
    constexpr float kSteps = 65536;
    return Round(position * kSteps) / kSteps;
}

} // namespace

// The array follows the numbers in FaceSlot, not the order in which the fields are declared. A
// slot outside 0 to 6 makes `at` throw.
MeshBlock::SourceList& MeshBlock::SourceMeshes(int slot) {
    const std::array lists{&leftSourceMesh,   &rightSourceMesh, &frontSourceMesh, &backSourceMesh,
                           &bottomSourceMesh, &topSourceMesh,   &centerSourceMesh};
    return *lists.at(slot);
}

Vector2& MeshBlock::UVOffsets(int slot) {
    const std::array offsets{&leftUVOffsets,   &rightUVOffsets, &frontUVOffsets, &backUVOffsets,
                             &bottomUVOffsets, &topUVOffsets,   &centerUVOffsets};
    return *offsets.at(slot);
}

BlockBase& MeshBlock::CopyTo(Node& node) const {
    return node.AddComponent<MeshBlock>(*this);
}

void MeshBlock::Compile() {
    Materials& database = Database();
    if (!database.Compiled()) {
        database.Compile();
    }

    Stream* cache = database.stream.get();
    // A stream that cannot be written is taken as a filled cache and replaces the conversion. A
    // writable one is filled after converting, and with no stream the result is just kept in
    // memory.
    if (cache && !cache->CanWrite()) {
        Read(*cache);
    } else {
        ConvertSlots(database);
        if (cache) {
            Write(*cache);
        }
    }
    // This comes after the cache is written, so the stream holds the real geometry and the choice
    // to hide it is made anew on each load.
    if (editorOnly && !database.EditorMode) {
        MakeInvisible();
    }

    size_t vertices = 0;
    size_t indices = 0;
    for (const TriangleData& data : mTriangleData) {
        vertices += data.vertices.size();
        indices += data.indices.size();
    }
    // A type without vertices would divide by zero. A plain quad with 6 indices and 4 vertices
    // gives 1.5.
    if (vertices > 0) {
        maxIndexVertRatio = std::max(maxIndexVertRatio, static_cast<float>(indices) / static_cast<float>(vertices));
    }

    mIsCompiled = true;
    BlockBase::Compile();
}

void MeshBlock::ConvertSlots(const Materials& database) {
    for (int slot = 0; slot < FaceSlot::kCount; ++slot) {
        mTriangleData[slot] = ConvertMeshFilterList(SourceMeshes(slot), UVOffsets(slot), database, slot);
        mTriangleNormals[slot].n = CreateTriangleNormals(mTriangleData[slot]);
    }
}

// Leaves one triangle in each slot with all corners at the origin, which covers no area, while all
// arrays keep matching lengths. Light samples gathered for the real geometry no longer fit these
// three vertices, so light probes are turned off.
void MeshBlock::MakeInvisible() {
    constexpr size_t kCorners = 3;
    useLightProbes = false;
    mTriangleData.fill({std::vector<Vector3>(kCorners),
                        std::vector<Vector4>(kCorners),
                        {0, 1, 2},
                        std::vector<Vector3>(kCorners),
                        std::vector<Vector4>(kCorners)});
    mTriangleNormals.fill({{Vector3::Zero()}});
}

TriangleData MeshBlock::ConvertMeshFilterList(const SourceList& sources, const Vector2& uvOffset,
                                              const Materials& database, int side) {
    // Only the left slot restarts the wind counter. Converting another slot by itself goes on
    // counting from wherever the last conversion stopped.
    if (side == FaceSlot::kLeft) {
        mUvIndex = 0;
    }
    ClearLightSamples(side);

    TriangleData data;
    for (const Node* source : sources) {
        if (!source) {
            continue;
        }
        for (const MeshRenderer* part : source->GetComponentsInChildren<MeshRenderer>(Inactive::Include)) {
            // A part without a mesh adds no vertices, so it uses up no wind entries and no light
            // samples either.
            if (!part->mesh) {
                continue;
            }
            AppendMesh(data, *part, uvOffset);
            if (useLightProbes) {
                AppendLightSamples(side, *part, database);
            }
        }
    }
    return data;
}

void MeshBlock::AppendMesh(TriangleData& slot, const MeshRenderer& source, const Vector2& uvOffset) {
    Mesh& mesh = *source.mesh;
    // This works on the source mesh itself, not on a copy, and must come before the normals are
    // read below.
    mesh.RecalculateNormals();

    const Node& from = source.GetNode();
    const Node& block = GetNode();
    // The right-hand matrix applies first and places the source relative to the cell's centre; the
    // left one turns it there and moves it back. With a half turn about y, a source at (1, 0.5,
    // 0.5) becomes (0.5, 0, 0), then (-0.5, 0, 0), and ends at (0, 0.5, 0.5).
    const Matrix4 toBlock =
        Matrix4::Compose(kCellCentre + block.LocalPosition(), block.LocalRotation(), block.LocalScale()) *
        Matrix4::Compose(from.Position() - kCellCentre, from.Rotation(), from.LocalScale());
    const Quaternion turn = block.Rotation() * from.Rotation();

    // Indices of a mesh count from its own first vertex. If the slot already holds 24 vertices,
    // index 0 of this mesh becomes 24.
    const size_t first = slot.vertices.size();
    const std::span<const Vector3> positions = mesh.Positions();
    const std::span<const Vector3> normals = mesh.Normals();
    slot.vertices.resize(first + positions.size());
    slot.normals.resize(first + positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        slot.vertices[first + i] = Snapped(toBlock.TransformPoint(positions[i]));
        slot.normals[first + i] = Snapped(Normalized(turn * normals[i]));
    }

    const std::vector<uint32_t> triangles = mesh.AllIndices();
    slot.indices.reserve(slot.indices.size() + triangles.size());
    for (const uint32_t index : triangles) {
        slot.indices.push_back(static_cast<uint32_t>(first) + index);
    }

    // Sized by the positions, so vertices without texture coordinates keep zero. The mesh must not
    // have more coordinates than positions, or the copy would run past the end.
    std::vector<Vector2> uvs(positions.size());
    std::ranges::copy(mesh.UVs(0), uvs.begin());
    std::vector<Vector4> tileUvs = SetupTextureCoordinates(uvs, triangles, {mDTX, mDTY}, uvOffset, useOffsets, tiling);
    for (Vector4& uv : tileUvs) {
        // The counter advances even past the end of the list. If the left slot has 4 vertices, the
        // first vertex of the right slot reads entry 4.
        uv.w = mUvIndex < windOverride.size() ? windOverride[mUvIndex] : 0;
        ++mUvIndex;
    }
    slot.uvs.insert(slot.uvs.end(), tileUvs.begin(), tileUvs.end());

    // The triangles still hold the mesh's own indices, so the slot's arrays are passed from
    // `first` on.
    const std::vector<Vector4> tangents = KVCommon::KVMathHelper::RecalculateTangents(
        std::vector<int>(triangles.begin(), triangles.end()), std::span(slot.vertices).subspan(first),
        std::span(slot.normals).subspan(first), uvs);
    slot.tangents.insert(slot.tangents.end(), tangents.begin(), tangents.end());
}

void MeshBlock::AppendLightSamples(int side, const MeshRenderer& source, const Materials& database) {
    const Node& node = source.GetNode();
    const auto probes = database.mLPC.find(&node);
    const bool hasProbes = probes != database.mLPC.end();
    if (!hasProbes) {
        Log::Info("No light probes found for transform : {} Material : {}", node.name, mBlockID);
    }

    const Quaternion turn = GetNode().LocalRotation();
    for (int vertex = 0; vertex < static_cast<int>(source.mesh->VertexCount()); ++vertex) {
        // Every vertex gets its entry, even when no probe is found for it; otherwise the samples
        // of all later vertices would move to the wrong ones.
        AddSampledVertex(side);
        const LightProbe* probe = hasProbes ? GetLightProbeForVertex(vertex, probes->second) : nullptr;
        if (!probe) {
            if (hasProbes) {
                Log::Info("No light probe for vertex number {} for transform {} in Meshblock {}", vertex, node.name,
                          GetNode().name);
            }
            continue;
        }
        // A probe without vectors still counts as one sample, with a zero offset, whereas a vertex
        // without a probe keeps an empty list.
        if (probe->probeVectors.empty()) {
            AddLightSample(side, {});
        }
        for (const Vector3& offset : probe->probeVectors) {
            // A quarter turn may yield 0.9999999 instead of 1, which truncation would make 0.
            AddLightSample(side, RoundToInt(turn * offset));
        }
        if (debugLightProbes) {
            probe->DrawGizmos();
        }
    }
}

// The first probe with the number wins if several share it. The entries must not be null, since
// each is dereferenced to compare its number.
const LightProbe* MeshBlock::GetLightProbeForVertex(int vertexIndex, std::span<const LightProbe* const> probes) {
    const auto match = std::ranges::find(probes, vertexIndex, &LightProbe::assignedVertexIndex);
    return match != probes.end() ? *match : nullptr;
}

// The order of the corners decides which way a normal points: (0, 0, 0), (1, 0, 0), (0, 1, 0)
// gives (0, 0, 1). Indices left over after the last whole triangle are ignored.
std::vector<Vector3> MeshBlock::CreateTriangleNormals(const TriangleData& data) {
    std::vector<Vector3> normals(data.indices.size() / 3);
    for (size_t i = 0; i < normals.size(); ++i) {
        const Vector3& corner = data.vertices[data.indices[i * 3]];
        normals[i] = Normalized(
            Cross(data.vertices[data.indices[i * 3 + 1]] - corner, data.vertices[data.indices[i * 3 + 2]] - corner));
    }
    return normals;
}

std::vector<Vector4> MeshBlock::SetupTextureCoordinates(std::span<const Vector2> uvs,
                                                        std::span<const uint32_t> triangles, const Vector2& tileSize,
                                                        const Vector2& uvOffset, bool useOffset,
                                                        const Vector2& tiling) {
    constexpr float kThird = 0.333333f;
    std::vector<Vector4> result(uvs.size());
    for (size_t first = 0; first + 2 < triangles.size(); first += 3) {
        const std::span<const uint32_t> corners = triangles.subspan(first, 3);
        // Corners often lie on the border of a tile, where rounding down can pick the neighbour.
        // With tiles of 0.0625, corners at u 0.125, 0.1875 and 0.125 average 0.1458, which is
        // column 2, while the second corner alone would give column 3.
        const Vector2 centre = (uvs[corners[0]] + uvs[corners[1]] + uvs[corners[2]]) * kThird;
        const Vector2 sourceTile(std::floor(centre.x / tileSize.x), std::floor(centre.y / tileSize.y));
        // `uvOffset` already counts its rows from the top, so only the source's tile is swapped.
        // Column 3 in row 2 becomes index 35.
        const Vector2 tile = useOffset ? uvOffset : SwapTexY(sourceTile);
        const float tileIndex = std::trunc(tile.x) + std::trunc(kAtlasTiles * tile.y);
        for (const uint32_t corner : corners) {
            const Vector2 inTile = uvs[corner] - Scale(tileSize, sourceTile);
            // The source's own tile is subtracted even when the offsets choose another one. A
            // vertex shared by several triangles keeps the values of the last, so triangles in
            // different tiles need vertices of their own. The wind value in w is left at 0 for
            // AppendMesh to fill.
            result[corner] = {inTile.x / tileSize.x * tiling.x, inTile.y / tileSize.y * tiling.y, tileIndex, 0};
        }
    }
    return result;
}

Vector2 MeshBlock::SwapTexY(const Vector2& tile) {
    return {tile.x, kAtlasTiles - 1 - tile.y};
}

void MeshBlock::DrawCompiledMesh() {
    if (!mIsCompiled) {
        Compile();
    }
    for (const TriangleData& data : mTriangleData) {
        for (size_t i = 0; i < data.vertices.size(); ++i) {
            DebugDraw::Sphere(data.vertices[i], 0.1f, Color::White());
            DebugDraw::Line(data.vertices[i], data.vertices[i] + data.normals[i], Color::Blue());
        }
    }
    // The spheres and lines above need no material, so they are shown even when the type itself
    // cannot be.
    if (!meshPreviewMaterial) {
        Log::Info("No meshPreviewMaterial assigned");
        return;
    }
    Node* preview = CreateGameObject();
    preview->GetComponent<MeshRenderer>()->SetMaterial(meshPreviewMaterial);
    preview->Destroy();
}

} // namespace Brickvale
