/*
 * Reports the terrain's working state as text and as shapes drawn through DebugDraw. StatusLines
 * sums up queues, chunk counts and mesh sizes, while DrawChunkBoxes walks the chunk map, draws a
 * box per chunk coloured by its state and lets the chunk add its own helpers. The terrain's
 * HelperLabels picks the chunks near a focus point and has them append texts with world positions
 * to one shared list. The functions read state that the pipeline writes and change none of it.
 */
#include "engine/core/Node.h"
#include "engine/render/DebugDraw.h"
#include "foundation/ColorExt.h"
#include "legacy/BlockTerrain.h"

#include <fmt/format.h>

namespace Brickvale {

using namespace Engine;
namespace ColorExt = KVCommon::ColorExt;

namespace {

// Slightly under the full width, so that the boxes of chunks side by side leave a thin gap and can
// be told apart.
constexpr float kBoxScale = 0.98f;
constexpr float kOtherBoxScale = 0.7f;
constexpr Color kMarkerYellow{1, 0.92156863f, 0.015686275f, 1};

/// The box colour of a state, and whether it is one of the states that have their own.
std::pair<Color, bool> StateColor(Chunk::ChunkState state) {
    using enum Chunk::ChunkState;
    // A state without a case here, such as WaitingForRelight, gets the grey default; its false
    // makes DrawChunkBoxes shrink the box to kOtherBoxScale, so that it differs in size as well as
    // in colour.
    switch (state) {
    case UnInitialized:
        return {{1, 0, 1, 0.5f}, true};
    case BlockDataLoaded:
        return {ColorExt::kRed, true};
    case WaitingForDependencies:
        return {ColorExt::kOrange, true};
    case NeighboursLoaded:
        return {ColorExt::kYellow, true};
    case FinishGeometryBuild:
        return {ColorExt::kGreen, true};
    case Lighted:
        return {ColorExt::kWhite, true};
    default:
        return {{0.5f, 0.5f, 0.5f, 1}, false};
    }
}

} // namespace

// The order of the lines matters, as the overlay picks their colours by index.
std::vector<std::string> BlockTerrain::StatusLines(float realTime) const {
    const QueueLengths queues = LockedQueueLengths();
    int vertices = 0;
    int triangles = 0;
    // visibleChunks leaves out the ring of chunks that are loaded for their data alone, so the
    // totals cover the disks round the targets.
    for (const Chunk* chunk : visibleChunks) {
        vertices += chunk->chunkVertexCount;
        triangles += chunk->chunkTriangleCount;
    }
    const int freeBuffers = Chunk::FreeBuffers();
    const int activeBuffers = Chunk::ActiveBuffers();
    return {
        fmt::format(
            "Loading : {} - Time : {:.2f} FinishTime : {:.2f} - {} / {} / {} -> {} Threads : {} MaxGeomBuffers : "
            "{} ActiveBuffers : {}",
            ItemsToLoad() > 0 ? "True" : "False", realTime, finishTime, neededChunks.size(),
            chunksToProcessQueued.size(), queues.processing, queues.dispatched, threadCount.load(), freeBuffers,
            activeBuffers),
        fmt::format("Terrain : Hash Map {} - Visible {} - Pool {}", mChunkHashMap.size(), visibleChunkIndeces.size(),
                    chunkPool.size()),
        fmt::format("Terrain : Vertices {} - Triangles {} - Pool {} - Visible {} - GeomBuffers {}", vertices, triangles,
                    chunkPool.size(), visibleChunkIndeces.size(), activeBuffers + freeBuffers),
        fmt::format("Terrain : Seed {}", seed),
    };
}

// Turns the key back into chunk coordinates and scales the sides but not the height. Coordinates
// (2, -1) put the box at chunkCenterOffset plus (2 * sChunkDim, 0, -sChunkDim).
void BlockTerrain::DrawChunk(ChunkKey key, float boxScale, Color color) {
    int x = 0;
    int z = 0;
    GetChunkCoordByIndex(key, x, z);
    const Vector3 center = chunkCenterOffset + Vector3(static_cast<float>(Chunk::sChunkDim * x), 0,
                                                       static_cast<float>(Chunk::sChunkDim * z));
    const float side = Chunk::sChunkDim * boxScale;
    DebugDraw::Box(Bounds::FromCenterSize(center, {side, Chunk::sChunkHeight, side}), color);
}

// Walks the map without taking mChunkMapLock, so it belongs on the thread that adds and removes
// chunks.
void BlockTerrain::DrawChunkBoxes() const {
    if (!showGizmos) {
        return;
    }
    for (const auto& [key, chunk] : mChunkHashMap) {
        const auto [color, known] = StateColor(chunk->CurrentChunkState());
        DrawChunk(key, known ? kBoxScale : kOtherBoxScale, color);
        chunk->DrawHelpers();
    }
}

// Uses another palette than StateColor: BlockDataLoaded, for one, is magenta here and red there. A
// state without a case, such as FinishGeometryBuild, stays black.
void Chunk::ShowDebug() const {
    using enum ChunkState;
    Color color(0, 0, 0, 1);
    switch (CurrentChunkState()) {
    case UnInitialized:
        color = {1, 0, 0, 1};
        break;
    case BlockDataLoaded:
        color = {1, 0, 1, 1};
        break;
    case WaitingForDependencies:
        color = waitingForNeighbours;
        break;
    case NeighboursLoaded:
        color = kMarkerYellow;
        break;
    case WaitingForRelight:
        color = {0, 1, 0, 1};
        break;
    case Lighted:
        color = {1, 1, 1, 1};
        break;
    default:
        break;
    }
    const Vector3 center = BlockTerrain::chunkCenterOffset + Vector3(static_cast<float>(sChunkDim * mChunkX),
                                                                     static_cast<float>(sChunkHeight * mChunkY),
                                                                     static_cast<float>(sChunkDim * mChunkZ));
    DebugDraw::Box(Bounds::FromCenterSize(center, BlockTerrain::chunkBBSize), color);
}

void Chunk::DrawHelpers() const {
    constexpr float kMarkerRadius = 4;
    for (const Bounds& box : debugBB) {
        DebugDraw::Box(box, {0, 0, 1, 1});
    }
    for (const Bounds& box : blockBB) {
        DebugDraw::Box(box, {1, 0, 0, 1});
    }
    const Vector3 middle = chunkBasePos + BlockTerrain::chunkCenterOffset;
    // The marker sits at height 0, whatever the height of the chunk's middle.
    DebugDraw::Sphere({middle.x, 0, middle.z}, kMarkerRadius, kMarkerYellow);
}

void Chunk::HelperLabels(std::vector<std::pair<Vector3, std::string>>& labels, Vector3 focus, float lightRadius) const {
    const Vector3 middle = chunkBasePos + BlockTerrain::chunkCenterOffset;
    // The state, the target state and the reference count are set at offsets of 0, 2 and 1 along
    // each axis, so that the texts do not start at the same point.
    labels.emplace_back(middle, std::string(StateName(CurrentChunkState())));
    labels.emplace_back(middle + Vector3(2, 2, 2), std::string(StateName(TargetChunkState())));
    labels.emplace_back(middle + Vector3(1, 1, 1), std::to_string(referenceCount));
    // Light levels need one of the flags and a filled light map; with both flags set, the sun's
    // levels are the ones shown.
    if ((!debugBlockLight && !debugSunlight) || mLightMap.empty()) {
        return;
    }
    // The sun's level sits in bits 12 to 15, red's in bits 8 to 11.
    const int shift = debugSunlight ? 12 : 8;
    // Workers light a chunk under this lock, so the levels cannot change half way through; the
    // call waits while a worker holds it.
    const std::scoped_lock lock(mBlockDataLock);
    for (int z = 0; z < zdim; ++z) {
        for (int x = 0; x < xdim; ++x) {
            for (int height = 0; height < ydim; ++height) {
                const Vector3 at =
                    chunkBasePos + Vector3(static_cast<float>(x) - 0.5f, static_cast<float>(height) + 0.5f,
                                           static_cast<float>(z) - 0.5f);
                if (LengthSquared(at - focus) <= lightRadius * lightRadius) {
                    // The shift binds tighter than the mask. A cell of 0x5300 gives 5 with the
                    // sun's shift of 12 and 3 with red's shift of 8.
                    labels.emplace_back(at, std::to_string(mLightMap[get1DIndex(x, height, z)] >> shift & 15));
                }
            }
        }
    }
}

std::vector<std::pair<Vector3, std::string>> BlockTerrain::HelperLabels(Vector3 focus, float lightRadius,
                                                                        float chunkRadius) const {
    std::vector<std::pair<Vector3, std::string>> labels;
    if (!showGizmos) {
        return labels;
    }
    for (const auto& [key, chunk] : mChunkHashMap) {
        const Vector3 middle = chunk->chunkBasePos + chunkCenterOffset;
        // Height is left out of the distance, so a focus far above or below a chunk's middle still
        // counts as near.
        if (LengthSquared(Vector3(middle.x - focus.x, 0, middle.z - focus.z)) <= chunkRadius * chunkRadius) {
            chunk->HelperLabels(labels, focus, lightRadius);
        }
    }
    return labels;
}

} // namespace Brickvale
