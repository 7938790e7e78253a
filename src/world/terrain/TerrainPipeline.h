#pragma once

#include "engine/core/BackgroundJob.h"
#include "engine/core/Bytes.h"
#include "engine/math/Vector.h"
#include "foundation/containers/KVLinkedList.h"
#include "world/chunk/PackedCells.h"
#include "world/terrain/ChunkBuildJob.h"
#include "world/terrain/StreamingArea.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace Brickvale {

class ChunkTerrain;

/// Takes the chunks round a terrain's target through their stages: loaded or generated, connected, decorated and sunlit
/// once all their neighbours are there, lit, meshed, and at last released into a pool.
///
/// Main thread only. Loading runs in a parallel loop, in which each thread touches one chunk alone: the step waits for
/// it, except behind a loading screen, where the chunks are filled aside while the frames go on, and join the area once
/// all are filled. Meshing runs in the background on a copy, of one chunk at a time or, behind a loading screen, of
/// several. So nothing here needs a lock, except while the terrain's worker threads take their work from the same
/// queues (`TerrainWorkers`).
class TerrainPipeline {
public:
    using ChunkQueue = KVCommon::Container::KVLinkedList<Chunk3D*>;

    /// Microseconds spent in the stages since they were last zeroed, for the terrain's statistics. Any thread.
    struct StageTimes {
        /// Light.
        std::atomic<int64_t> propagate = 0;
        /// Meshing and vertex light, wherever they ran.
        std::atomic<int64_t> buildAndLight = 0;
        /// Handing the meshes over.
        std::atomic<int64_t> mesh = 0;
        /// Releasing chunks.
        std::atomic<int64_t> remove = 0;

        void Zero() { propagate = buildAndLight = mesh = remove = 0; }
    };

    /// The terrain's materials must be compiled.
    explicit TerrainPipeline(ChunkTerrain& terrain);

    /// See `ChunkTerrain::UpdateInternal`.
    void Step(bool waitForBuild);

    /// Drops all work and destroys all chunks without storing them.
    void Clear();
    /// Waits for the background builds, and drops them, and for the chunks that are being filled aside.
    void CancelBuild();
    /// Waits for the chunks that are being filled aside, and lets them join the area as a step would. Before anything
    /// changes what a fill reads (the generator or its seed), or looks for a chunk that may be among them.
    void FinishFilling();
    /// The last step left the calling thread nothing to do but wait for the pool's work.
    bool OnlyWaits() const { return mOnlyWaits; }

    bool IsLoading() const { return WorkItemCount() > 0 || BuildsUnderWay() > 0; }
    bool IsFillingAside() const { return !mFillingChunks.empty(); }
    /// Idle, and the area is that of the target's present position, and packed.
    bool IsSettled() const { return !IsLoading() && !WantedArea() && !mPackingDue; }
    /// The chunks of the area that are still to be loaded, and those that wait for light or a build.
    int WorkItemCount() const {
        return static_cast<int>(mWaiting.size() + mFillingChunks.size() + mDeferred.size() + mDueForSunlight.size()) +
               mToLight.Count() + mToBuild.Count();
    }
    int MainItemCount() const { return BuildsUnderWay(); }
    const ChunkQueue& LightQueue() const { return mToLight; }

    void ForceLoad(int64_t index);
    void LoadForEditing(int64_t index);
    /// Appends the chunk to the light queue, from which it goes on to be meshed, unless it is in it.
    void QueueForLight(Chunk3D& chunk);
    /// Puts a chunk first in the build queue, unless it lacks a neighbour or is on its way to be lit or built.
    void QueueForMeshing(Chunk3D& chunk);
    /// Puts an edited chunk first in the light queue, unless an earlier edit has put it there.
    void QueueEdited(Chunk3D& chunk);

    /// Numbers the chunk objects, which take turns by it to check their level of detail.
    int TakeChunkID() { return mChunkIDCount++; }
    int ChunkIDCount() const { return mChunkIDCount; }

    StageTimes& Times() { return mTimes; }
    CellArrayStash& ArrayStash() { return mArrayStash; }

    // The pieces of a step, from which the terrain's worker and sequential modes are made as well. They are for the
    // main thread, or for a thread that holds the worker lock.

    /// While set, the main thread takes it before it reaches the queues on its own account (edits and levels of
    /// detail).
    /// The workers leave cells unpacked, since they would unpack them under a reader on the main thread.
    void SetWorkLock(std::recursive_mutex* lock);
    /// Moves the area round the target, unless it is the present one. All the chunks that it creates wait in
    /// `LoadQueue`.
    bool MoveToWantedArea();
    bool HasWantedArea() const { return WantedArea().has_value(); }
    /// Makes the next move recompute the area, even round the same place.
    void ForgetArea() { mArea.reset(); }
    /// While held, a step loads and sunlights half as many chunks, so that each of the steps that a loading screen
    /// takes within a frame stays well inside it, and several chunks are meshed at once, so that the land is not
    /// meshed only as fast as frames are drawn. A step then waits for no work on the pool: the chunks are filled
    /// aside, and packed a few at a time. Holds nest.
    void HoldShortSteps(bool hold) { mShortStepHolds += hold ? 1 : -1; }
    std::vector<Chunk3D*>& LoadQueue() { return mToLoad; }
    ChunkQueue& MutableLightQueue() { return mToLight; }
    ChunkQueue& BuildQueue() { return mToBuild; }
    /// Fills and connects the chunks of `LoadQueue` as a step does, on at most this many threads (0: one a core).
    void LoadChunks(size_t maxThreads);
    /// Any thread, for a chunk that nothing else touches meanwhile.
    void Fill(Chunk3D& chunk) const;
    /// Connects a filled chunk to those of its neighbours that `isFilled` accepts (all, when it is empty), and shares
    /// with them what their structures place in each other.
    void Connect(Chunk3D& chunk, const std::function<bool(const Chunk3D&)>& isFilled = {});
    /// Surface features and then sunlight, unless the chunk has them. Its neighbours must all be there.
    void Decorate(Chunk3D& chunk);
    /// The same for every chunk whose neighbours are all there, as a step does after loading: features first.
    void DecorateCompleted();
    /// Spreads the light of a chunk that has left the light queue, and queues it for meshing.
    void LightChunk(Chunk3D& chunk);
    /// Stores a chunk if need be, and pools it.
    void Release(Chunk3D& chunk);
    /// Meshes a chunk on the calling thread and hands its meshes over, after a build that was under way.
    void BuildNow(Chunk3D& chunk);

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
    /// Into the chunk map and `LoadQueue`, or else into neither.
    Chunk3D& CreateChunk(int64_t index, bool listed = true);
    /// Creates up to this many of the area's waiting chunks, nearest first, into `LoadQueue`, or else to be filled
    /// aside.
    void CreateWaiting(size_t count, bool aside = false);
    /// Behind a loading screen, and while no chunk that the map already holds waits to be filled.
    bool FillsAside() const;
    /// The chunks leave the area's waiting list, but count as waiting until they join the map.
    void StartFillingAside(size_t count);
    /// Once they are filled.
    void JoinFilledAside();
    /// Any thread. The record is that of the chunk's place, if it has one.
    void Fill(Chunk3D& chunk, const Engine::Bytes* deflatedRecord) const;
    /// Whether the chunks that wait for light and builds leave room to load more.
    bool HasRoomToLoad() const;
    size_t LoadBatchSize() const;
    /// For `ParallelFor`.
    size_t LoadThreads() const;

    void TrimForced();
    void FindAndConnectNeighbours(Chunk3D& chunk, const std::function<bool(const Chunk3D&)>& isFilled);
    /// Whether a chunk's neighbourhood may still be completed by the area's waiting chunks.
    bool MayComplete(const Chunk3D& chunk) const;
    /// Whether a chunk that `AddFeatures` put off lies within this many chunks.
    bool IsNearDeferred(const Chunk3D& chunk, int reach) const;
    /// Puts off all but the first `most`, in the order of the map.
    int AddFeatures(size_t most = SIZE_MAX);
    void AddFeaturesTo(Chunk3D& chunk);
    /// Leaves out those that are not packed, and those that are listed more than once.
    void UnpackAll(std::vector<Chunk3D*>& chunks);
    /// Fills and connects `LoadQueue`, and adds features and sunlight where they are due. `meterSunlight` leaves the
    /// sunlight to `LetSunlightIn`.
    void Load(size_t maxThreads, bool meterSunlight);
    /// What follows the filling of chunks that the map holds.
    void Settle(const std::vector<Chunk3D*>& chunks, bool meterSunlight, int64_t fillMilliseconds);
    std::vector<Chunk3D*> DueForSunlight() const;
    int AddSunlight();
    void AddSunlightTo(const std::vector<Chunk3D*>& chunks);
    void AddSunlightTo(Chunk3D& chunk);
    /// Returns how many were due.
    int QueueForSunlight();
    void LetSunlightIn();
    /// Some of the area is still to be loaded or sunlit.
    bool IsFilling() const;
    bool IsSunlitAround(const Chunk3D& chunk) const;
    /// Sunlit round about, and no light is still to spread there.
    bool IsLitAround(const Chunk3D& chunk) const;
    /// Once the area is filled, what waited for its neighbours goes on.
    void ReleaseHeld();
    void ReleaseAllBut(const std::unordered_set<int64_t>& kept);
    std::unique_lock<std::recursive_mutex> LockForWorkers();

    void ReturnFreedMemory();
    bool IsNearTarget(const Chunk3D& chunk) const;
    /// Packs the cells of every chunk at rest, or else only of those that no structure or light is soon to reach; at
    /// most this many. Returns how many it packed.
    size_t PackChunksAtRest(bool all, size_t most = SIZE_MAX);

    /// Whether the light queue changed.
    bool LightOneChunk();
    int BuildsUnderWay() const;
    bool IsBuilding(const Chunk3D& chunk) const;
    /// A build that has no chunk, within the number that may run now, or null.
    ChunkBuildJob* IdleBuild();
    /// Where the caller waits for the area, the next step comes at once and lights what a build waits for, so no chunk
    /// is built before its neighbours' light has spread, which would have it built again. Otherwise the steps come a
    /// frame apart, and an idle build takes one whose light may still change.
    void StartBuilds(bool callerWaits);
    /// Hands over the builds that are done, and when none is and `wait`, waits for one.
    bool HandOverFinishedBuilds(bool wait);
    /// Whether a build is idle that the build queue could give work.
    bool CanStartBuild() const;
    void HandOver(ChunkBuildJob& build);

    ChunkTerrain& mTerrain;
    StreamingArea mOffsets;
    std::optional<Area> mArea;
    /// The chunks of the area that are still to be created and loaded, nearest first.
    std::deque<int64_t> mWaiting;
    std::unordered_set<int64_t> mWaitingIndices;
    /// The chunks whose features the last `AddFeatures` put off, so that they grow in the same order as if the whole
    /// area had been loaded at once.
    std::unordered_set<int64_t> mDeferred;
    /// Off while chunks are loaded for an edit.
    bool mKeepsFeatureOrder = true;
    /// In the order of the map.
    std::deque<Chunk3D*> mDueForSunlight;
    /// Chunks that wait, while the area is filled, for their neighbours' sunlight before they are lit, and for their
    /// light before they are built.
    std::vector<Chunk3D*> mHeldForLight;
    std::vector<Chunk3D*> mHeldForBuild;
    /// The area has moved, and the pipeline has not been idle since.
    bool mStreaming = false;
    size_t mStepsSincePacking = 0;
    /// For the log.
    std::string mLastMove;
    /// The chunks that were forced in since the area last moved, the least recently wanted first.
    ChunkQueue mForced;
    std::vector<Chunk3D*> mToLoad;
    /// Chunks that the pool fills aside, in the order they were made, which is that in which they join the map.
    std::vector<Chunk3D*> mFillingChunks;
    std::unordered_set<int64_t> mFillingIndices;
    Engine::BackgroundJob mFilling;
    /// Written by the fill, and read once it is finished.
    int64_t mFillMilliseconds = 0;
    /// Once the area is filled behind a loading screen, its chunks at rest are packed a few in each step.
    bool mPackingDue = false;
    bool mOnlyWaits = false;
    ChunkQueue mToLight;
    ChunkQueue mToBuild;
    /// Each with its own buffers; idle ones are kept for the next loading screen.
    std::vector<std::unique_ptr<ChunkBuildJob>> mBuilds;
    /// How often the allocator is still to give its free memory back after chunks were last released or loaded.
    int mFreeMemoryReturnsDue = 0;
    std::deque<Chunk3D*> mPool;
    CellArrayStash mArrayStash;
    int mChunkIDCount = 0;
    StageTimes mTimes;
    std::recursive_mutex* mWorkLock = nullptr;
    int mShortStepHolds = 0;
};

} // namespace Brickvale
