#pragma once

#include "engine/core/BackgroundJob.h"
#include "world/chunk/Chunk3D.h"
#include "world/chunk/ChunkMesher.h"
#include "world/chunk/FaceMerger.h"
#include "world/chunk/MBO.h"
#include "world/chunk/VertexWelder.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Brickvale {

/// Builds the meshes of one chunk at a time from a copy of it, so that the chunk may change meanwhile.
/// All its functions are for the main thread.
class ChunkBuildJob {
public:
    explicit ChunkBuildJob(int materialCount);

    /// The chunk from `Start` until `HandOver` or `Cancel`, or null.
    Chunk3D* Chunk() const { return mChunk; }

    void Start(Chunk3D& chunk, bool inBackground);
    /// The first half of `Start`: takes the copy. `BuildNow` may then run on any one thread, until `HandOver`.
    void Prepare(Chunk3D& chunk);
    void BuildNow();
    /// How long the last build took, once it has been handed over or is known to be done.
    int64_t BuildMicroseconds() const { return mBuildMicroseconds; }
    /// How long the last `HandOver` took once the meshes were ready.
    int64_t HandOverMicroseconds() const { return mHandOverMicroseconds; }
    /// Whether `HandOver` would not have to wait.
    bool IsReady() const { return mChunk && (!mJob.IsPending() || mJob.IsDone()); }
    /// Waits for the meshes and gives them to the chunk.
    void HandOver();
    /// Waits for the meshes, if any are being built, and drops them.
    void Cancel();

private:
    void BuildLevels(float unLitFactor);

    Chunk3D* mChunk = nullptr;
    float mUnLitFactor = 1;
    /// The `ChunkMesher` level of the far mesh, or 0 where none is built.
    int mFarLevel = 1;
    int mFullBelow = 0;
    int64_t mBuildMicroseconds = 0;
    int64_t mHandOverMicroseconds = 0;
    ChunkCells mCopy;
    ChunkMesher mMesher;
    FaceMerger mMerger;
    VertexWelder mWelder;
    /// For each vertex of the near mesh as it was built, the one that stands for it.
    std::vector<uint32_t> mNearJoins;
    /// The same after the near mesh's faces are joined, before its vertices are.
    std::vector<uint32_t> mNearMerged;
    /// The same for the far mesh, which is never lit alone.
    std::vector<uint32_t> mFarJoins;
    std::array<MBO, Chunk3D::kLevelCount> mBuffers;
    std::array<std::shared_ptr<Engine::Mesh>, Chunk3D::kLevelCount> mMeshes;
    /// Last, so that it is waited for before what it works on goes.
    Engine::BackgroundJob mJob;
};

} // namespace Brickvale
