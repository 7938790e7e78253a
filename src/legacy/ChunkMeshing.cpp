/*
 * Turns a chunk's block cells into vertex data in a pooled geometry buffer. RebuildMeshGeometry
 * writes positions, normals, texture coordinates and indices; Relight writes light, ink, normal
 * and tangent as a separate vertex stream. Both go through WalkChunk, and the two streams match
 * vertex for vertex only while the blocks and `maxHeight` stay the same between the passes. A
 * chunk takes its buffer with GetGeometryBuffer before either pass and returns it with
 * FreeGeometryBuffer.
 */
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/KVMathHelper.h"
#include "legacy/BlockTerrain.h"
#include "legacy/Chunk.h"
#include "legacy/ChunkMeshEngine.h"
#include "legacy/GeometryBuffer.h"
#include "legacy/MeshColliderManager.h"
#include "world/materials/BlockValue.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkWorkerThread.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>

namespace Brickvale {

using namespace Engine;
using KVCommon::KVMathHelper::PackColor;
using KVCommon::KVMathHelper::PackNormal;
using KVCommon::KVMathHelper::PackTangent;

namespace {

constexpr int kFaceCount = 6;
// The centre geometry follows the six faces, so it is record 6.
constexpr int kCenterRecord = 6;
// The end of the walk, itself not visited: rows 1 to 64 at most are drawn.
constexpr int kTopStoredRow = 65;
// About 1 / 15, which brings the light levels 0 to 15 to the range 0 to 1.
constexpr float kLightStep = 0.066667f;

/// The geometry buffers that all chunks share. Any thread.
struct MeshPools {
    // Guards both fields below.
    std::mutex queueLock;
    // Only the buffers that are free; one in use belongs to its chunk through a raw pointer.
    std::vector<std::unique_ptr<GeometryBuffer>> geomBuffers;
    int activeBuffers = 0;
};

MeshPools& Pools() {
    static MeshPools pools;
    return pools;
}

/// A visible cell of the walk, with a bit for each face that is drawn.
struct WalkCell {
    int index;
    // x and z count from 0 without the border, while the row is the stored one and starts at 1.
    Vector3 offset;
    uint32_t cell;
    const BlockBase* type;
    uint32_t faces;
};

// A solid neighbour hides the face. The lookup needs no bounds check for a walked cell, since the
// border ring supplies the neighbours at the chunk's edge.
bool FaceVisible(const std::vector<uint32_t>& cells, const WalkCell& walked, int face) {
    const uint32_t other = cells[walked.index + Chunk::neighbourOffsets[face]] & BlockValue::kMask;
    const BlockBase& neighbour = Chunk::materials->TypeOf(other);
    if (neighbour.Solid) {
        return false;
    }
    const bool isKin = (other == (walked.cell & BlockValue::kMask) && neighbour.SolidSameVariant) ||
                       (neighbour.SolidSameID && neighbour.mBlockID == walked.type->mBlockID);
    // Blocks of a kind hide the faces between them, but only where the neighbour has geometry on
    // the side that looks back; otherwise a hole would show.
    return !isKin || neighbour.mTriangleData[Chunk::adjacentSideInfo[face]].vertices.empty();
}

/// The records that a visible cell draws, in order: its visible faces, then the centre if any face shows.
template <class Visit>
void ForEachRecord(const WalkCell& cell, Visit&& visit) {
    // A cell that is covered on all six sides draws nothing, not even its centre.
    if (cell.faces == 0) {
        return;
    }
    for (int face = 0; face < kFaceCount; ++face) {
        if ((cell.faces >> face & 1U) != 0) {
            visit(face);
        }
    }
    visit(kCenterRecord);
}

} // namespace

/// Visits the non-empty cells in bands of `chunkBlocksPerHeightSegment` rows and opens a new segment when one is full.
template <class Visit>
static void WalkChunk(const Chunk& chunk, GeometryBuffer& buffer, Visit&& visit) {
    const int top = std::min(chunk.maxHeight + 1, kTopStoredRow);
    const int band = std::max(1, chunk.terrain->chunkBlocksPerHeightSegment);
    int closed = 0;
    // With a band of 16 and a `maxHeight` of 40, `top` is 41 and the bands are rows 1 to 15, 16 to
    // 31 and 32 to 40; the next would start at 48 and ends the loop. Row 0 is left out by the
    // lower limit of 1.
    for (int b = 0; band * (b - 1) < top; ++b) {
        const int lo = std::max(1, band * b);
        const int hi = std::min(band * (b + 1), top);
        if (lo >= hi) {
            break;
        }
        for (int z = 0; z < Chunk::sChunkDim; ++z) {
            for (int x = 0; x < Chunk::sChunkDim; ++x) {
                for (int h = lo; h < hi; ++h) {
                    const int index = (z + 1) * Chunk::zoffset + (x + 1) * Chunk::xoffset + h;
                    const uint32_t cell = chunk.mBlockData[index];
                    if ((cell & BlockValue::kMask) == 0) {
                        continue;
                    }
                    WalkCell walked{index, ToFloat(Vector3Int(x, h, z)), cell,
                                    &Chunk::materials->TypeOf(cell & BlockValue::kMask), 0};
                    for (int face = 0; face < kFaceCount; ++face) {
                        walked.faces |= FaceVisible(chunk.mBlockData, walked, face) ? 1U << face : 0U;
                    }
                    visit(walked);
                    // Checked after a whole cell, so a block is not split between two segments,
                    // and a segment may pass the limit by part of one block. Once the segments or
                    // the chunk's vertex limit run out, the walk stops and the remaining cells are
                    // not drawn.
                    const bool canOpen = buffer.segmentIndex + 1 < GeometryBuffer::segmentCount;
                    if (buffer.vertexCount > GeometryBuffer::kSegmentCloseCount && canOpen) {
                        buffer.SetMarker();
                        buffer.SwitchSegment(++buffer.segmentIndex);
                        closed = buffer.ClosedVertexCount();
                    } else if (closed + buffer.vertexCount > GeometryBuffer::maxVerticesPerChunk ||
                               buffer.vertexCount > GeometryBuffer::kSegmentCloseCount) {
                        buffer.SetMarker();
                        return;
                    }
                }
            }
        }
    }
    buffer.SetMarker();
}

// Both passes start from the same counters and empty markers, so that they close their segments at
// the same cells.
static void BeginWalk(GeometryBuffer& buffer) {
    buffer.segmentIndex = 0;
    buffer.SwitchSegment(0);
    buffer.vertexMarker.clear();
    buffer.indexMarker.clear();
    buffer.collisionVertexMarker.clear();
    buffer.collisionIndexMarker.clear();
    std::ranges::fill(buffer.indexCount, 0);
}

int Chunk::ActiveBuffers() {
    const std::scoped_lock lock(Pools().queueLock);
    return Pools().activeBuffers;
}

int Chunk::FreeBuffers() {
    const std::scoped_lock lock(Pools().queueLock);
    return static_cast<int>(Pools().geomBuffers.size());
}

void Chunk::GetGeometryBuffer() {
    MeshPools& pools = Pools();
    {
        const std::scoped_lock lock(pools.queueLock);
        // A chunk that still holds a buffer keeps it, so repeated calls take only one from the
        // pool.
        if (ownsGeometryBuffer) {
            currentGeomBuffer->Reset();
            return;
        }
        ownsGeometryBuffer = true;
        // At least 1, because RebuildMeshGeometry clamps the material to `materialCount - 1`,
        // which must not fall below 0.
        const int materialCount = std::max(1, materials->MaterialCount());
        // Index lists are kept per material, so free buffers made for another material count no
        // longer fit and are deleted.
        std::erase_if(pools.geomBuffers, [&](const auto& buffer) { return buffer->materialCount != materialCount; });
        std::unique_ptr<GeometryBuffer> buffer;
        if (!pools.geomBuffers.empty()) {
            buffer = std::move(pools.geomBuffers.back());
            pools.geomBuffers.pop_back();
        } else {
            buffer = std::make_unique<GeometryBuffer>(materialCount);
        }
        // From here the chunk owns the buffer, until FreeGeometryBuffer wraps the pointer again.
        currentGeomBuffer = buffer.release();
        ++pools.activeBuffers;
    }
    // Done outside the lock, since the buffer is now this chunk's alone and other threads need not
    // wait.
    currentGeomBuffer->Reset();
}

void Chunk::FreeGeometryBuffer() {
    MeshPools& pools = Pools();
    const std::scoped_lock lock(pools.queueLock);
    // A second call ends here; otherwise the same pointer would enter the pool twice and be
    // deleted twice.
    if (!ownsGeometryBuffer) {
        return;
    }
    pools.geomBuffers.emplace_back(currentGeomBuffer);
    --pools.activeBuffers;
    ownsGeometryBuffer = false;
}

void Chunk::RebuildMeshGeometry() {
    chunkState = ChunkState::FinishGeometryBuild;
    ChunkWorkerThread::Sleep(terrain->rebuildDelayMS);
    GeometryBuffer& buffer = *currentGeomBuffer;
    BeginWalk(buffer);
    const bool collide = terrain->enableChunkCollider;
    WalkChunk(*this, buffer, [&](const WalkCell& cell) {
        const BlockBase& type = *cell.type;
        const bool collider = collide && type.IsCollider && !(type.Solid && !disableGreedy);
        const int material = std::clamp(type.materialIndex, 0, buffer.materialCount - 1);
        GeometryBuffer::Segment& segment = buffer.Current();
        ForEachRecord(cell, [&](int record) {
            const TriangleData& geometry = type.mTriangleData[static_cast<size_t>(record)];
            // Indices go first, while `vertexCount` is still the number of the record's first
            // vertex: with 24 vertices stored, the indices 0, 1, 2 become 24, 25, 26.
            for (const uint32_t i : geometry.indices) {
                segment.Indeces[static_cast<size_t>(material)].push_back(static_cast<uint32_t>(buffer.vertexCount) + i);
                ++buffer.indexCount[static_cast<size_t>(material)];
                if (collider) {
                    segment.IndecesCollision.push_back(static_cast<uint32_t>(buffer.vertexCountCollision) + i);
                    ++buffer.indexCountCollision;
                }
            }
            for (size_t v = 0; v < geometry.vertices.size(); ++v) {
                segment.Vertices.push_back(geometry.vertices[v] + cell.offset);
                // Missing normals and texture coordinates get a default, so that these lists stay
                // as long as the vertex list.
                segment.Normals.push_back(v < geometry.normals.size() ? geometry.normals[v] : Vector3::Up());
                segment.UVs.push_back(v < geometry.uvs.size() ? geometry.uvs[v] : Vector4());
                if (collider) {
                    segment.VerticesCollision.push_back(geometry.vertices[v] + cell.offset);
                    ++buffer.vertexCountCollision;
                }
                ++buffer.vertexCount;
            }
        });
    });
    if (terrain->enableChunkCollider && !disableGreedy) {
        CreateGreedyMesh();
    }
}

namespace {

// Each of the four values is packed into one component, which fits them all into a single texture
// coordinate.
Vector4 PackAttribute(const Color& light, const Color& ink, Vector3 normal, Vector4 tangent) {
    return {PackColor(light), PackColor(ink), PackNormal(normal), PackTangent(tangent)};
}

void WriteAttribute(GeometryBuffer& buffer, const Vector4& attribute) {
    std::vector<Vector4>& uvs2 = buffer.Current().UVs2;
    // Grows only at the end, so a relight of a filled buffer overwrites the old entries in place.
    // `vertexCount` is the write position and must advance as in RebuildMeshGeometry, because
    // WalkChunk closes segments by it.
    if (uvs2.size() <= static_cast<size_t>(buffer.vertexCount)) {
        uvs2.resize(static_cast<size_t>(buffer.vertexCount) + 1);
    }
    uvs2[static_cast<size_t>(buffer.vertexCount)] = attribute;
    ++buffer.vertexCount;
}

} // namespace

void Chunk::Relight() {
    chunkState = ChunkState::FinishLight;
    ChunkWorkerThread::Sleep(terrain->relightDelayMS);
    GeometryBuffer& buffer = *currentGeomBuffer;
    // Must come before the walk, which reads these colours for the cells in front of the faces and
    // for the probes.
    FillLightColours(buffer);
    const float unlit = terrain->unLitFactor;
    const Color unlitColor(unlit, unlit, unlit, unlit * 0.5f);
    BeginWalk(buffer);
    WalkChunk(*this, buffer, [&](const WalkCell& cell) {
        const BlockBase& type = *cell.type;
        const Color& ink = materials->inkColors[BlockValue::InkOf(cell.cell)];
        const bool flat = !type.useLightProbes || type.unLit;
        // Gathered over the faces of one cell for its centre, which ForEachRecord visits last.
        float maxSun = 0;
        Color lastLit(0, 0, 0, 0);
        ForEachRecord(cell, [&](int record) {
            const TriangleData& geometry = type.mTriangleData[static_cast<size_t>(record)];
            Color faceLight;
            if (flat && record < kFaceCount) {
                const Color& front = buffer.LA_Lights_float[cell.index + neighbourOffsets[record]];
                maxSun = std::max(maxSun, front.a);
                // The weights are those of common luma, so the test passes as soon as one colour
                // channel is lit; sunlight in `a` does not count.
                if (0.299f * front.r + 0.587f * front.g + 0.114f * front.b > 0) {
                    lastLit = front;
                }
                faceLight = type.unLit ? unlitColor : front;
            } else if (flat) {
                // The centre has no cell in front of it, so it takes the colour of the last face
                // that had one and the strongest sunlight of the drawn faces.
                faceLight = type.unLit ? unlitColor : Color(lastLit.r, lastLit.g, lastLit.b, maxSun);
            }
            const auto& probes = type.mLightDataDebug[static_cast<size_t>(record)].lightProbesDebug;
            for (size_t v = 0; v < geometry.vertices.size(); ++v) {
                const Vector3 normal = v < geometry.normals.size() ? geometry.normals[v] : Vector3::Up();
                const Vector4 tangent = v < geometry.tangents.size() ? geometry.tangents[v] : Vector4();
                // Flat blocks share one light per record, while the others get one per vertex from
                // its probes; a vertex without a probe list gets an empty span.
                const Color light = flat ? faceLight
                                         : ProbeLight(buffer, cell.index,
                                                      v < probes.size() ? probes[v] : std::span<const Vector3Int>());
                WriteAttribute(buffer, PackAttribute(light, ink, normal, tangent));
            }
        });
    });
    needsRelight = 0;
}

void Chunk::FillLightColours(GeometryBuffer& buffer) const {
    // One row more than the highest block, because its top face takes the light of the cell above.
    const int rows = std::min(maxHeight + 2, ydim);
    for (int z = 0; z < zdim; ++z) {
        for (int x = 0; x < xdim; ++x) {
            for (int h = 0; h < rows; ++h) {
                const uint16_t v = mLightMap[get1DIndex(x, h, z)];
                // 0xF120 becomes red 0.067, green 0.133, blue 0 and an alpha of about 1 for the
                // sunlight. The border columns are converted too, so they must hold the
                // neighbours' current light.
                buffer.LA_Lights_float[get1DIndex(x, h, z)] =
                    Color(static_cast<float>(v >> 8 & 15) * kLightStep, static_cast<float>(v >> 4 & 15) * kLightStep,
                          static_cast<float>(v & 15) * kLightStep, static_cast<float>(v >> 12) * kLightStep);
            }
        }
    }
}

// Colours are averaged, but alpha is a product, so each dark probe darkens the vertex further.
// With a `darkFactor` of 0.5 and two probes of alpha 1 and 0, the result is 1 * 0.5 = 0.5. Without
// probes the vertex gets black with an alpha of 1.
Color Chunk::ProbeLight(const GeometryBuffer& buffer, int index, std::span<const Vector3Int> offsets) const {
    if (offsets.empty()) {
        return {0, 0, 0, 1};
    }
    const float weight = 1.0f / static_cast<float>(offsets.size());
    Color sum(0, 0, 0, 1);
    for (const Vector3Int& offset : offsets) {
        // Each axis is held to one step, so a probe of a cell inside the chunk reaches no further
        // than the border ring.
        const int step =
            std::clamp(offset.y, -1, 1) + xoffset * std::clamp(offset.x, -1, 1) + zoffset * std::clamp(offset.z, -1, 1);
        const Color& light = buffer.LA_Lights_float[std::clamp(index + step, 0, kCellCount - 1)];
        sum.r += weight * light.r;
        sum.g += weight * light.g;
        sum.b += weight * light.b;
        sum.a *= (1 - darkFactor) + light.a * darkFactor;
    }
    return sum;
}

// `height` is a stored row, while x and z count from 0 inside the border, hence the added 1.
bool Chunk::data(int height, int x, int z) const {
    const BlockBase& type = materials->TypeOf(mBlockData[get1DIndex(x + 1, height, z + 1)] & BlockValue::kMask);
    return type.IsCollider && type.Solid;
}

namespace {

/// Clears the rectangles of set entries of a mask, widest run first, then as many full rows as follow; returns how
/// many.
int MergeRectangles(std::vector<uint8_t>& mask, int width, int height) {
    // For a mask with the rows 1 1 0 and 1 1 1, the first run is 2 wide and grows to 2 rows; the
    // entry left in the second row makes another rectangle, so the result is 2.
    int rectangles = 0;
    for (int v = 0; v < height; ++v) {
        for (int u = 0; u < width;) {
            if (mask[static_cast<size_t>(u + width * v)] == 0) {
                ++u;
                continue;
            }
            int w = 1;
            while (u + w < width && mask[static_cast<size_t>(u + w + width * v)] != 0) {
                ++w;
            }
            int h = 1;
            // The next row joins only if it is set over the full width of the run.
            const auto rowSet = [&](int row) {
                return std::all_of(mask.begin() + u + width * row, mask.begin() + u + w + width * row,
                                   [](uint8_t set) { return set != 0; });
            };
            while (v + h < height && rowSet(v + h)) {
                ++h;
            }
            // Clearing keeps the rows below from counting these entries again.
            for (int row = v; row < v + h; ++row) {
                std::fill(mask.begin() + u + width * row, mask.begin() + u + w + width * row, uint8_t{0});
            }
            ++rectangles;
            u += w;
        }
    }
    return rectangles;
}

} // namespace

void Chunk::CreateGreedyMesh() {
    // The merged faces of solid colliders. The per-block pass serves the colliders; these reach no buffer.
    const std::array<int, 3> dims{sChunkHeight, sChunkDim, sChunkDim};
    for (int d = 0; d < 3; ++d) {
        const int u = (d + 1) % 3;
        const int v = (d + 2) % 3;
        std::vector<uint8_t> mask(static_cast<size_t>(dims[u] * dims[v]));
        std::array<int, 3> at{};
        // Starts at -1 so that the plane before the first cell is covered as well: 16 cells have
        // 17 planes.
        for (at[d] = -1; at[d] < dims[d]; ++at[d]) {
            for (at[v] = 0; at[v] < dims[v]; ++at[v]) {
                for (at[u] = 0; at[u] < dims[u]; ++at[u]) {
                    std::array<int, 3> next = at;
                    ++next[d];
                    const bool here = at[d] >= 0 && data(at[0] + 1, at[1], at[2]);
                    const bool there = next[d] < dims[d] && data(next[0] + 1, next[1], next[2]);
                    // A face lies where exactly one of the two cells beside the plane is solid;
                    // outside the chunk's own cells counts as empty. The first axis gets 1 added
                    // because stored rows start at 1.
                    mask[static_cast<size_t>(at[u] + dims[u] * at[v])] = here != there ? 1 : 0;
                }
            }
            MergeRectangles(mask, dims[u], dims[v]);
        }
    }
}

} // namespace Brickvale
