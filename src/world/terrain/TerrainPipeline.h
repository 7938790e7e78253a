#pragma once

#include "engine/math/Vector.h"
#include "foundation/containers/KVLinkedList.h"
#include "world/terrain/ChunkBuildJob.h"
#include "world/terrain/StreamingArea.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace Brickvale {

class ChunkTerrain;

/// Takes the chunks round a terrain's target through their stages: loaded or generated, connected, decorated and sunlit
/// once all their neighbours are there, lit, meshed, and at last released into a pool.
///
/// Main thread only. Loading runs in a parallel loop that the step waits for, in which each thread touches one chunk
/// alone; meshing runs in the background on a copy. So nothing here needs a lock.
class TerrainPipeline {
public:
    using ChunkQueue = KVCommon::Container::KVLinkedList<Chunk3D*>;

    /// The terrain's materials must be compiled.
    explicit TerrainPipeline(ChunkTerrain& terrain);

    /// See `ChunkTerrain::UpdateInternal`.
    void Step(bool waitForBuild);

    /// Drops all work and destroys all chunks without storing them.
    void Clear();
    /// Waits for the background build, and drops it.
    void CancelBuild() { mBuild.Cancel(); }

    bool IsLoading() const { return WorkItemCount() > 0 || mBuild.Chunk(); }
    /// Idle, and the area is that of the target's present position.
    bool IsSettled() const { return !IsLoading() && !WantedArea(); }
    int WorkItemCount() const { return mToLight.Count() + mToBuild.Count(); }
    int MainItemCount() const { return mBuild.Chunk() ? 1 : 0; }
    const ChunkQueue& LightQueue() const { return mToLight; }

    void ForceLoad(int64_t index);
    void LoadForEditing(int64_t index);
    /// Appends the chunk to the light queue, from which it goes on to be meshed, unless it is in it.
    void QueueForLight(Chunk3D& chunk);
    /// Puts a chunk first in the build queue, unless it is on its way to be lit or built.
    void QueueForMeshing(Chunk3D& chunk);
    /// Puts an edited chunk first in the light queue, unless an earlier edit has put it there.
    void QueueEdited(Chunk3D& chunk);

    /// Numbers the chunk objects, which take turns by it to check their level of detail.
    int TakeChunkID() { return mChunkIDCount++; }
    int ChunkIDCount() const { return mChunkIDCount; }

private:
    struct Area {
        int64_t center = 0;
        int range = 0;

        bool operator==(const Area&) const = default;
    };

    /// The area round the target, if that is not the present one.
    std::optional<Area> WantedArea() const;
    void MoveArea(Area area);
    void FillPool(size_t count);
    Chunk3D& CreateChunk(int64_t index);

    void TrimForced();
    void LoadChunks();
    void Fill(Chunk3D& chunk) const;
    void FindAndConnectNeighbours(Chunk3D& chunk);
    int AddFeatures();
    int AddSunlight();
    void ReleaseAllBut(const std::unordered_set<int64_t>& kept);
    void Release(Chunk3D& chunk);

    void ReturnFreedMemory();

    void LightOneChunk();
    void StartOneBuild();
    bool HandOverFinishedBuild(bool wait);

    ChunkTerrain& mTerrain;
    StreamingArea mOffsets;
    std::optional<Area> mArea;
    /// For the log.
    std::string mLastMove;
    /// The chunks that were forced in since the area last moved, the least recently wanted first.
    ChunkQueue mForced;
    std::vector<Chunk3D*> mToLoad;
    ChunkQueue mToLight;
    ChunkQueue mToBuild;
    ChunkBuildJob mBuild;
    /// How often the allocator is still to give its free memory back after chunks were last released or loaded.
    int mFreeMemoryReturnsDue = 0;
    std::deque<Chunk3D*> mPool;
    /// Taken from the chunks that `Clear` destroyed, or one world's memory would still be held when the next takes its
    /// own.
    std::vector<ChunkCells> mSpareCells;
    int mChunkIDCount = 0;
};

} // namespace Brickvale
