#include "world/terrain/ChunkBuildJob.h"

#include "engine/core/Log.h"
#include "world/materials/BlockBase.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace Brickvale {

using namespace Engine;

namespace {

/// A cell of a far mesh shows the highest block of its group, which may be one that is not full above full ones, so the
/// height that a chunk's columns are full to is lowered by a cell of its far mesh, and never by less than this.
constexpr int kLeastLowering = 4;

/// The height below which every column holds only full blocks, and so does every mesh of them up to `farLevel`.
int FullBelow(const ChunkCells& cells, int farLevel) {
    int lowest = ChunkCells::ydimS;
    // Most cells down there are of one kind, so the last cell found full saves most look-ups.
    std::optional<uint32_t> lastFull;
    for (int z = 0; z < ChunkCells::zdimS; ++z) {
        for (int x = 0; x < ChunkCells::xdimS; ++x) {
            const uint32_t* column = &cells.mBlockData[ChunkCells::LocalIndex(x, 0, z)];
            int y = 0;
            for (; y < lowest; ++y) {
                if (column[y] != lastFull) {
                    if (!cells.materials->TypeOf(column[y]).Solid) {
                        break;
                    }
                    lastFull = column[y];
                }
            }
            lowest = y;
        }
    }
    return std::max(lowest - std::max(kLeastLowering, 1 << farLevel), 0);
}

/// Far away, a material that has a stand-in is drawn with it, in the stand-in's own draw: a far chunk then costs one
/// draw less for each such material, and a leaf is too small there to show its holes.
void DrawWithStandIns(MBO& buffer, const Materials& materials) {
    for (int material = 0; material < static_cast<int>(buffer.indices.size()); ++material) {
        const int standIn = materials.StandInIndex(material);
        if (standIn != material && standIn >= 0 && standIn < static_cast<int>(buffer.indices.size())) {
            buffer.MoveTriangles(material, standIn);
        }
    }
}

} // namespace

ChunkBuildJob::ChunkBuildJob(int materialCount) : mBuffers{MBO(materialCount), MBO(materialCount)} {}

void ChunkBuildJob::Start(Chunk3D& chunk, bool inBackground) {
    Prepare(chunk);
    if (inBackground) {
        mJob.Start([this] { BuildNow(); });
    } else {
        BuildNow();
    }
}

void ChunkBuildJob::Prepare(Chunk3D& chunk) {
    BV_ASSERT(!mChunk);
    chunk.CopyForMeshing(mCopy);
    mUnLitFactor = chunk.terrain->unLitFactor;
    mFarLevel = chunk.NeedsFarMesh()
                    ? chunk.terrain->GetFarMeshLevel(chunk.terrain->Get2DDistanceFromTarget(chunk.boundingBox.Center()),
                                                     chunk.farMeshLevel)
                    : 0;
    mChunk = &chunk;
}

void ChunkBuildJob::BuildNow() {
    const auto start = std::chrono::steady_clock::now();
    BuildLevels(mUnLitFactor);
    mBuildMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

void ChunkBuildJob::BuildLevels(float unLitFactor) {
    mMeshes = {};
    mFullBelow = FullBelow(mCopy, mFarLevel);
    mMesher.Prepare(mCopy, 0);
    mMesher.Build(mBuffers[0]);
    mMesher.Light(mBuffers[0], unLitFactor);
    // Faces of the near mesh that are lit alike on all corners join too; what sways keeps its own corners.
    mMerger.Merge(mBuffers[0], 1, FaceMerger::Swaying::Keep, &mNearMerged);
    mWelder.Weld(mBuffers[0], mNearJoins);
    if (!mNearJoins.empty()) {
        for (uint32_t& vertex : mNearMerged) {
            vertex = vertex == FaceMerger::kNone ? vertex : mNearJoins[vertex];
        }
    }
    mNearJoins.swap(mNearMerged);
    mMeshes[0] = Chunk3D::MakeMesh(mBuffers[0], *mCopy.materials);
    if (mFarLevel > 0) {
        mMesher.Prepare(mCopy, mFarLevel);
        mMesher.Build(mBuffers[1]);
        mMesher.Light(mBuffers[1], unLitFactor);
        mMerger.Merge(mBuffers[1], static_cast<float>(1 << mFarLevel));
        DrawWithStandIns(mBuffers[1], *mCopy.materials);
        mWelder.Weld(mBuffers[1], mFarJoins);
        mMeshes[1] = Chunk3D::MakeMesh(mBuffers[1], *mCopy.materials);
    }
}

void ChunkBuildJob::HandOver() {
    Chunk3D& chunk = *std::exchange(mChunk, nullptr);
    mJob.Finish();
    const auto start = std::chrono::steady_clock::now();
    if (mBuffers[0].HasOverflowed()) {
        Log::Warning("Chunk {} / {} has more geometry than a mesh can hold", chunk.mChunkX, chunk.mChunkZ);
    }
    // An edit made during the build is still to be shown, and keeps its place at the front.
    const bool wasEditedMeanwhile = chunk.highPriority && chunk.needsRelight > 0;
    chunk.AssignMesh(mBuffers[0], 0, std::move(mMeshes[0]));
    chunk.nearVertexJoins.swap(mNearJoins);
    if (mFarLevel > 0) {
        chunk.AssignMesh(mBuffers[1], 1, std::move(mMeshes[1]));
    } else {
        chunk.ReleaseFarMesh();
    }
    chunk.farMeshLevel = mFarLevel;
    chunk.fullBelow = mFullBelow;
    chunk.highPriority = wasEditedMeanwhile;
    chunk.UpdateGeomAndMaterialLOD();
    chunk.chunkState = Chunk3D::ChunkState::Lighted;
    mHandOverMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

void ChunkBuildJob::Cancel() {
    mChunk = nullptr;
    Guarded("Chunk build", [&] { mJob.Finish(); });
}

} // namespace Brickvale
