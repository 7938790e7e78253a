#include "world/terrain/TerrainPipeline.h"

#include "engine/core/FreeMemory.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ParallelFor.h"
#include "world/generators/TerrainGenBase.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

#include <algorithm>
#include <chrono>
#include <ranges>
#include <thread>

namespace Brickvale {

using namespace Engine;

namespace {

using Clock = std::chrono::steady_clock;

/// Makes sure that the light pass reports an edited chunk even when no light changes.
constexpr int kEditRelightWeight = 10;

/// Once as the pipeline turns idle, and once more in a later step, when the last meshes have been drawn and have let go
/// of their copies.
constexpr int kFreeMemoryReturnsAfterStreaming = 2;

/// How far from the target's chunk, in chunks, the cells are never packed.
constexpr int kUnpackedReach = 2;

/// Arrays kept for the chunks that unpack once the area rests: the player edits within reach, where nothing is
/// packed, so only light spreading out of there unpacks a chunk now and then.
constexpr size_t kSpareArraysAtRest = 2;

/// How many chunks outside the area are kept for the edits of other players.
constexpr int kMaxForcedChunks = 250;

/// A step loads this many of the area's chunks for each thread that fills them, and at least the least, so that a
/// step takes about as long as filling one chunk or two, and the chunks that wait for light stay few.
constexpr size_t kLoadedPerThread = 2;
constexpr size_t kLeastLoaded = 8;

/// How many chunks are meshed at once behind a loading screen, which otherwise would hand over one a frame.
constexpr size_t kBuildsWhileLoading = 4;

/// How many chunks a step packs behind a loading screen, on its own thread: each takes up to a millisecond or two, and
/// all of them at once would hold up a frame.
constexpr size_t kPackedPerShortStep = 4;

/// The structures of a chunk reach into its neighbours, so those of two chunks may meet when they lie this many chunks
/// apart, and then the later one wins.
constexpr int kFeatureReach = 2;

bool IsInWorld(int64_t index) {
    constexpr int64_t kSide = ChunkTerrain::kMaxWorldChunkCountPerDimension;
    return index >= 0 && index < kSide * kSide;
}

void Enqueue(TerrainPipeline::ChunkQueue& queue, Chunk3D& chunk, bool atFront = false) {
    if (queue.Contains(&chunk)) {
        return;
    }
    if (atFront) {
        queue.AddFirst(&chunk);
    } else {
        queue.AddLast(&chunk);
    }
}

Chunk3D& Dequeue(TerrainPipeline::ChunkQueue& queue) {
    Chunk3D& chunk = *queue.First();
    queue.RemoveFirst();
    return chunk;
}

int64_t MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

/// Adds the time since it was made to a stage's total when it goes.
class StageTimer {
public:
    explicit StageTimer(std::atomic<int64_t>& total) : mTotal(total) {}
    StageTimer(const StageTimer&) = delete;
    ~StageTimer() { mTotal += std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - mStart).count(); }

private:
    std::atomic<int64_t>& mTotal;
    Clock::time_point mStart = Clock::now();
};

} // namespace

TerrainPipeline::TerrainPipeline(ChunkTerrain& terrain) : mTerrain(terrain), mOffsets(terrain.rectangularOffsets) {}

void TerrainPipeline::Step(bool waitForBuild) {
    if (!mTerrain.target) {
        return;
    }
    // Once the chunks at rest are packed, so that what their packing frees goes back too.
    if (!IsLoading() && !mPackingDue) {
        ReturnFreedMemory();
    }
    const std::optional<Area> wanted = IsLoading() ? std::nullopt : WantedArea();
    if (wanted) {
        MoveArea(*wanted);
    }
    // Chunks that are filled aside join the map only once all of them are filled, so the map takes no others
    // meanwhile, just as if the step had waited for them.
    bool progressed = wanted.has_value();
    if (IsFillingAside()) {
        if (mFilling.IsDone()) {
            JoinFilledAside();
            progressed = true;
        }
    } else {
        if (!mWaiting.empty() && HasRoomToLoad()) {
            if (FillsAside()) {
                StartFillingAside(LoadBatchSize());
            } else {
                CreateWaiting(LoadBatchSize());
            }
            progressed = true;
        }
        if (IsFillingAside()) {
            // What the step would do after loading follows when the chunks join.
        } else if (wanted || !mToLoad.empty()) {
            Load(LoadThreads(), true);
        } else if (!mDeferred.empty() && HasRoomToLoad()) {
            progressed = AddFeatures(LoadBatchSize()) > 0 || progressed;
            QueueForSunlight();
        }
    }

    const bool hadWork = IsLoading();
    const size_t lightQueued = mToLight.Count();
    LetSunlightIn();
    if (!IsFilling()) {
        ReleaseHeld();
    }
    progressed = progressed || static_cast<size_t>(mToLight.Count()) != lightQueued;
    progressed = LightOneChunk() || progressed;
    // Handing over first frees the job for this step's build. Otherwise this step's own build may be ready. Behind a
    // loading screen the step waits for nothing, and the next one hands the build over.
    const bool waitsForBuild = waitForBuild && mShortStepHolds == 0 && mToLight.IsEmpty();
    const bool handedOver = HandOverFinishedBuilds(waitsForBuild);
    const bool couldBuild = CanStartBuild();
    StartBuilds(waitForBuild);
    const bool handedOverSince = !handedOver && HandOverFinishedBuilds(false);
    progressed = progressed || handedOver || handedOverSince || (couldBuild && !CanStartBuild());
    if (hadWork && !IsLoading()) {
        // The memory that packing frees is returned in the next step: each takes long enough for a frame.
        mStreaming = false;
        if (mShortStepHolds > 0) {
            mPackingDue = true;
        } else {
            PackChunksAtRest(true);
        }
        mTerrain.TerrainFinishBuild.Raise();
    } else if (mStreaming && ++mStepsSincePacking >= LoadBatchSize()) {
        // While land streams in, what has been lit or waits long holds no arrays for long.
        mStepsSincePacking = 0;
        PackChunksAtRest(false, mShortStepHolds > 0 ? kPackedPerShortStep : SIZE_MAX);
    }
    if (mPackingDue && !IsLoading()) {
        mPackingDue = PackChunksAtRest(true, mShortStepHolds > 0 ? kPackedPerShortStep : SIZE_MAX) > 0;
        progressed = progressed || mPackingDue;
    }
    mOnlyWaits = !progressed;
}

void TerrainPipeline::SetWorkLock(std::recursive_mutex* lock) {
    FinishFilling();
    mWorkLock = lock;
    if (lock) {
        for (const auto& [index, chunk] : mTerrain.chunkHashMap) {
            chunk->UnpackCells();
        }
    }
}

/// The player builds round about, so those chunks keep their arrays, and an edit costs no more than it did.
bool TerrainPipeline::IsNearTarget(const Chunk3D& chunk) const {
    if (!mArea) {
        return false;
    }
    const Vector2Int center = ChunkTerrain::GetChunkCoordByIndex(mArea->center);
    return std::max(std::abs(chunk.mChunkX - center.x), std::abs(chunk.mChunkZ - center.y)) <= kUnpackedReach;
}

size_t TerrainPipeline::PackChunksAtRest(bool all, size_t most) {
    if (mWorkLock) {
        return 0;
    }
    std::unordered_set<const Chunk3D*> lighting(mToLight.begin(), mToLight.end());
    lighting.insert(mHeldForLight.begin(), mHeldForLight.end());
    // Structures will soon grow into a chunk that is still to be sunlit, and light spread into one whose neighbours are
    // still to be lit. Those far back in the line for sunlight still wait long.
    const std::unordered_set<const Chunk3D*> waitingLong(
        mDueForSunlight.begin() + static_cast<ptrdiff_t>(std::min(mDueForSunlight.size(), LoadBatchSize())),
        mDueForSunlight.end());
    const auto isSettled = [&](const Chunk3D& chunk) {
        return all || waitingLong.contains(&chunk) ||
               (chunk.hasSunlight && IsSunlitAround(chunk) &&
                std::ranges::none_of(chunk.chunkNeighbours,
                                     [&](const Chunk3D* around) { return lighting.contains(around); }));
    };
    std::vector<Chunk3D*> resting;
    for (const auto& [index, chunk] : mTerrain.chunkHashMap) {
        if (!chunk->IsPacked() && !chunk->PacksPoorly() && chunk->hasData && !IsNearTarget(*chunk) &&
            !IsBuilding(*chunk) && isSettled(*chunk) && !lighting.contains(chunk)) {
            resting.push_back(chunk);
            if (resting.size() == most) {
                break;
            }
        }
    }
    // Each thread packs chunks of its own, and nothing else touches them meanwhile. A few are packed here: a helper
    // that the machine holds up would hold up this thread.
    ParallelFor(
        resting.size(), [&](size_t i) { resting[i]->PackCells(); }, most <= kPackedPerShortStep ? 1 : LoadThreads());
    return resting.size();
}

std::optional<TerrainPipeline::Area> TerrainPipeline::WantedArea() const {
    if (!mTerrain.target) {
        return std::nullopt;
    }
    const Area area{ChunkTerrain::GetIndexByPosition(mTerrain.target->LocalPosition()), mTerrain.visibilityRange};
    return area.center == ChunkTerrain::kNoChunk || area == mArea ? std::nullopt : std::optional(area);
}

bool TerrainPipeline::MoveToWantedArea() {
    const std::optional<Area> wanted = WantedArea();
    if (wanted) {
        MoveArea(*wanted);
        CreateWaiting(mWaiting.size());
    }
    return wanted.has_value();
}

void TerrainPipeline::MoveArea(Area area) {
    const Vector3 position = mTerrain.target->LocalPosition();
    mLastMove = fmt::format("Terrain Update : {} -> {}   - Pos ({:.2f}, {:.2f}, {:.2f})",
                            mArea ? mArea->center : INT64_MAX, area.center, position.x, position.y, position.z);
    Log::Info("{}", mLastMove);
    mArea = area;
    mFreeMemoryReturnsDue = kFreeMemoryReturnsAfterStreaming;

    const Vector2Int center = ChunkTerrain::GetChunkCoordByIndex(area.center);
    std::vector<int64_t> missing;
    std::unordered_set<int64_t> kept;
    for (const Vector2Int offset : mOffsets.Offsets(area.range - 1)) {
        const int64_t index = ChunkTerrain::GetIndexByChunkCoord(center.x + offset.x, center.y + offset.y);
        kept.insert(index);
        if (index != ChunkTerrain::kNoChunk && !mTerrain.chunkHashMap.Contains(index)) {
            missing.push_back(index);
        }
    }
    mForced.Clear();
    for (Chunk3D* justForced : mToLoad) {
        if (kept.insert(justForced->mChunkIndex).second) {
            mForced.AddLast(justForced);
        }
    }

    // The old chunks go first, so that their memory serves the new ones.
    ReleaseAllBut(kept);
    mStreaming = true;
    mWaiting.assign(missing.begin(), missing.end());
    mWaitingIndices.insert(missing.begin(), missing.end());
}

void TerrainPipeline::CreateWaiting(size_t count, bool aside) {
    std::vector<int64_t> next;
    while (!mWaiting.empty() && next.size() < count) {
        const int64_t index = mWaiting.front();
        mWaiting.pop_front();
        mWaitingIndices.erase(index);
        // It may have been forced in meanwhile.
        if (!mTerrain.chunkHashMap.Contains(index)) {
            next.push_back(index);
        }
    }
    FillPool(next.size());
    for (const int64_t index : next) {
        Chunk3D& chunk = CreateChunk(index, !aside);
        if (aside) {
            mFillingChunks.push_back(&chunk);
            mFillingIndices.insert(index);
        }
    }
}

bool TerrainPipeline::FillsAside() const {
    return mShortStepHolds > 0 && mTerrain.multiThreading && mToLoad.empty() && !mWorkLock;
}

void TerrainPipeline::StartFillingAside(size_t count) {
    CreateWaiting(count, true);
    // The map may change while they are filled, so each takes its record along.
    std::vector<std::optional<Bytes>> records;
    records.reserve(mFillingChunks.size());
    for (const Chunk3D* chunk : mFillingChunks) {
        const Bytes* record = mTerrain.chunkStoreBuffers.Deflated(chunk->mChunkIndex);
        records.push_back(record ? std::optional(*record) : std::nullopt);
    }
    mFilling.Start([this, chunks = mFillingChunks, records = std::move(records)] {
        const Clock::time_point start = Clock::now();
        ParallelFor(chunks.size(), [&](size_t i) { Fill(*chunks[i], records[i] ? &*records[i] : nullptr); });
        mFillMilliseconds = MillisecondsBetween(start, Clock::now());
    });
}

void TerrainPipeline::JoinFilledAside() {
    mFilling.Finish();
    const std::vector<Chunk3D*> chunks = std::exchange(mFillingChunks, {});
    mFillingIndices.clear();
    for (Chunk3D* chunk : chunks) {
        mTerrain.chunkHashMap.Add(chunk->mChunkIndex, chunk);
    }
    Settle(chunks, true, mFillMilliseconds);
}

void TerrainPipeline::FinishFilling() {
    if (IsFillingAside()) {
        JoinFilledAside();
    }
}

size_t TerrainPipeline::LoadThreads() const {
    return mTerrain.multiThreading ? 0 : 1;
}

size_t TerrainPipeline::LoadBatchSize() const {
    const size_t threads = mTerrain.multiThreading ? std::max(std::thread::hardware_concurrency(), 1U) : 1;
    const size_t perThread = mShortStepHolds > 0 ? kLoadedPerThread / 2 : kLoadedPerThread;
    return std::max(perThread * threads, kLeastLoaded);
}

/// Each step lights one chunk, so the area is loaded no faster than it is lit, and few chunks hold their arrays at
/// once. The builds run beside the steps, on chunks that may be packed meanwhile.
bool TerrainPipeline::HasRoomToLoad() const {
    return static_cast<size_t>(mToLight.Count()) + mDueForSunlight.size() < LoadBatchSize();
}

/// Without this a long journey leaves tens of megabytes free but held between the chunks' present memory. On this
/// thread: on another it would hold up this one's allocations just as long, and slow whatever comes next.
void TerrainPipeline::ReturnFreedMemory() {
    if (mFreeMemoryReturnsDue > 0) {
        --mFreeMemoryReturnsDue;
        mArrayStash.KeepAtMost(kSpareArraysAtRest);
        ReturnFreeMemory();
    }
}

void TerrainPipeline::ReleaseAllBut(const std::unordered_set<int64_t>& kept) {
    std::vector<Chunk3D*> leaving;
    for (const auto& [index, chunk] : mTerrain.chunkHashMap) {
        if (!kept.contains(index)) {
            leaving.push_back(chunk);
        }
    }
    for (Chunk3D* chunk : leaving) {
        Release(*chunk);
    }
}

void TerrainPipeline::Release(Chunk3D& chunk) {
    const StageTimer timer(mTimes.remove);
    for (const std::unique_ptr<ChunkBuildJob>& build : mBuilds) {
        if (build->Chunk() == &chunk) {
            build->Cancel();
        }
    }
    mToLight.Remove(&chunk);
    mToBuild.Remove(&chunk);
    std::erase(mDueForSunlight, &chunk);
    std::erase(mHeldForLight, &chunk);
    std::erase(mHeldForBuild, &chunk);
    mTerrain.chunkHashMap.Remove(chunk.mChunkIndex);
    mTerrain.visibleChunks.erase(&chunk);
    chunk.Release();
    mPool.push_back(&chunk);
}

void TerrainPipeline::FillPool(size_t count) {
    // Touching a megabyte of new memory costs more than all the work done on it, so the threads that fill the chunks
    // share that: a new chunk has no arrays until then.
    while (mPool.size() < count) {
        ChunkCells none{.mBlockData = {}, .mLightMap = {}};
        mPool.push_back(&mTerrain.GetNode().AddChild("Chunk_undefined").AddComponent<Chunk3D>(std::move(none)));
    }
}

Chunk3D& TerrainPipeline::CreateChunk(int64_t index, bool listed) {
    FillPool(1);
    Chunk3D& chunk = *mPool.front();
    mPool.pop_front();

    const Vector2Int coordinates = ChunkTerrain::GetChunkCoordByIndex(index);
    chunk.Init(mTerrain, coordinates.x, coordinates.y, index);
    if (listed) {
        mTerrain.chunkHashMap.Add(index, &chunk);
        mToLoad.push_back(&chunk);
    }
    return chunk;
}

void TerrainPipeline::ForceLoad(int64_t index) {
    FinishFilling();
    if (Chunk3D* present = mTerrain.GetChunkByIndex(index)) {
        if (mForced.Remove(present)) {
            mForced.AddLast(present);
        }
    } else if (IsInWorld(index)) {
        Chunk3D& chunk = CreateChunk(index);
        // It may be read before the next step fills it.
        chunk.PrepareCells();
        chunk.ClearCells();
        mForced.AddLast(&chunk);
    }
}

void TerrainPipeline::LoadForEditing(int64_t index) {
    const auto isDecorated = [](const Chunk3D* chunk) { return chunk && chunk->hasFeatures; };
    Chunk3D* present = mTerrain.GetChunkByIndex(index);
    if (present && !present->hasAllFeatures) {
        present->hasAllFeatures = std::ranges::all_of(present->chunkNeighbours, isDecorated);
    }
    if (!IsInWorld(index) || (present && present->hasAllFeatures)) {
        ForceLoad(index);
        return;
    }

    // The neighbours' trees reach into the chunk, and they grow only once their own neighbours are there.
    constexpr int kReach = 2;
    const Vector2Int center = ChunkTerrain::GetChunkCoordByIndex(index);
    for (int dz = -kReach; dz <= kReach; ++dz) {
        for (int dx = -kReach; dx <= kReach; ++dx) {
            ForceLoad(ChunkTerrain::GetIndexByChunkCoord(center.x + dx, center.y + dz));
        }
    }
    // An edit must not wait for the rest of the area, nor have trees grow over it later.
    mKeepsFeatureOrder = false;
    LoadChunks(LoadThreads());
    mKeepsFeatureOrder = true;
    mTerrain.GetChunkByIndex(index)->hasAllFeatures = true;
    ForceLoad(index);
    TrimForced();
}

/// Chunks that only lent their trees go first, so that they cannot crowd out those in which players are building.
void TerrainPipeline::TrimForced() {
    while (mForced.Count() > kMaxForcedChunks) {
        const auto lender = std::ranges::find(mForced, false, &Chunk3D::hasAllFeatures);
        Chunk3D& leaving = **(lender != mForced.end() ? lender : mForced.begin());
        mForced.Remove(&leaving);
        Release(leaving);
        mFreeMemoryReturnsDue = kFreeMemoryReturnsAfterStreaming;
    }
}

void TerrainPipeline::LoadChunks(size_t maxThreads) {
    Load(maxThreads, false);
}

void TerrainPipeline::Load(size_t maxThreads, bool meterSunlight) {
    FinishFilling();
    const Clock::time_point start = Clock::now();
    const std::vector<Chunk3D*> chunks = std::exchange(mToLoad, {});
    ParallelFor(
        chunks.size(), [&](size_t i) { Fill(*chunks[i]); }, maxThreads);
    Settle(chunks, meterSunlight, MillisecondsBetween(start, Clock::now()));
}

void TerrainPipeline::Settle(const std::vector<Chunk3D*>& chunks, bool meterSunlight, int64_t fillMilliseconds) {
    const Clock::time_point start = Clock::now();
    for (Chunk3D* chunk : chunks) {
        Connect(*chunk);
    }
    // All trees stand before any sunlight falls, since they reach into neighbouring chunks.
    const int features = AddFeatures(meterSunlight ? LoadBatchSize() : SIZE_MAX);
    const int sunlit = meterSunlight ? QueueForSunlight() : AddSunlight();
    Log::Info("{}   Step 1: {}ms    Step 2: {}ms  Features : {}  Lighting : {}", mLastMove, fillMilliseconds,
              MillisecondsBetween(start, Clock::now()), features, sunlit);
}

void TerrainPipeline::Fill(Chunk3D& chunk) const {
    Fill(chunk, mTerrain.chunkStoreBuffers.Deflated(chunk.mChunkIndex));
}

/// Pool threads. A chunk that fails is left as air, and is stored only if it is edited.
void TerrainPipeline::Fill(Chunk3D& chunk, const Bytes* deflatedRecord) const {
    try {
        chunk.PrepareCells();
        if (deflatedRecord) {
            // Its trees reach into neighbours that may not be stored. Growing them again, while it has no neighbours
            // yet, notes down what those are owed. A generator that fails must not cost the chunk its record.
            if (TerrainGenerators::TerrainGenBase* generator = mTerrain.terrainGenerator) {
                Guarded("Regrowing a stored chunk's trees", [&] {
                    generator->GenerateChunk(chunk);
                    generator->GenerateSurfaceFeatures(chunk);
                });
            }
            if (!chunk.LoadFromRLEStream(ChunkStore::Inflated(*deflatedRecord))) {
                Log::Error("The record of chunk {} / {} is cut short", chunk.mChunkX, chunk.mChunkZ);
            }
        } else if (const TerrainGenerators::TerrainGenBase* generator = mTerrain.terrainGenerator) {
            generator->GenerateChunk(chunk);
        } else {
            chunk.LoadAsEmpty();
        }
    } catch (...) {
        Log::CurrentException(fmt::format("Loading chunk {} / {}", chunk.mChunkX, chunk.mChunkZ));
        chunk.LoadAsEmpty();
    }
    chunk.hasData = true;
}

void TerrainPipeline::Connect(Chunk3D& chunk, const std::function<bool(const Chunk3D&)>& isFilled) {
    FindAndConnectNeighbours(chunk, isFilled);
    chunk.RestoreNeighbourFeatures();
    chunk.ShareOverhangs();
    chunk.RegisterCircuits();
}

void TerrainPipeline::FindAndConnectNeighbours(Chunk3D& chunk, const std::function<bool(const Chunk3D&)>& isFilled) {
    for (int slot = 0; slot < Chunk3D::kNeighbourCount; ++slot) {
        const Vector2Int offset = Chunk3D::SlotOffset(slot);
        Chunk3D* other = mTerrain.GetChunkByIndex(
            ChunkTerrain::GetIndexByChunkCoord(chunk.mChunkX + offset.x, chunk.mChunkZ + offset.y));
        if (other && !chunk.chunkNeighbours[slot] && (!isFilled || other == &chunk || isFilled(*other))) {
            chunk.ConnectNeighbour(slot, *other);
            if (other != &chunk) {
                other->ConnectNeighbour(Chunk3D::OppositeSlot(slot), chunk);
            }
        }
    }
}

bool TerrainPipeline::MayComplete(const Chunk3D& chunk) const {
    for (int slot = 0; slot < Chunk3D::kNeighbourCount; ++slot) {
        const Vector2Int offset = Chunk3D::SlotOffset(slot);
        if (chunk.chunkNeighbours[slot]) {
            continue;
        }
        const int64_t index = ChunkTerrain::GetIndexByChunkCoord(chunk.mChunkX + offset.x, chunk.mChunkZ + offset.y);
        if (mWaitingIndices.contains(index) || mFillingIndices.contains(index)) {
            return true;
        }
    }
    return false;
}

bool TerrainPipeline::IsNearDeferred(const Chunk3D& chunk, int reach) const {
    if (mDeferred.empty()) {
        return false;
    }
    for (int dz = -reach; dz <= reach; ++dz) {
        for (int dx = -reach; dx <= reach; ++dx) {
            if (mDeferred.contains(ChunkTerrain::GetIndexByChunkCoord(chunk.mChunkX + dx, chunk.mChunkZ + dz))) {
                return true;
            }
        }
    }
    return false;
}

/// Where the structures of two chunks meet, the later one wins. So they grow in the order of the map, just as if the
/// whole area had been loaded at once: a chunk whose neighbours are all there still waits while one near it that comes
/// before it waits for its own.
int TerrainPipeline::AddFeatures(size_t most) {
    mDeferred.clear();
    if (!mTerrain.terrainGenerator) {
        return 0;
    }
    std::vector<Chunk3D*> chunks;
    for (const auto& [index, chunk] : mTerrain.chunkHashMap) {
        if (chunk->hasFeatures) {
            continue;
        }
        const bool waits = mKeepsFeatureOrder && (chunks.size() >= most || IsNearDeferred(*chunk, kFeatureReach));
        if (chunk->NeighboursComplete() && !waits) {
            chunks.push_back(chunk);
        } else if (waits || MayComplete(*chunk)) {
            mDeferred.insert(index);
        }
    }
    // Their structures reach into the neighbours.
    std::vector<Chunk3D*> reached;
    for (const Chunk3D* chunk : chunks) {
        reached.insert(reached.end(), chunk->chunkNeighbours.begin(), chunk->chunkNeighbours.end());
    }
    UnpackAll(reached);
    for (Chunk3D* chunk : chunks) {
        AddFeaturesTo(*chunk);
    }
    return static_cast<int>(chunks.size());
}

/// The steps that follow run on this thread, and would unpack the chunks one by one.
void TerrainPipeline::UnpackAll(std::vector<Chunk3D*>& chunks) {
    std::erase_if(chunks, [](const Chunk3D* chunk) { return !chunk->IsPacked(); });
    std::ranges::sort(chunks);
    chunks.erase(std::ranges::unique(chunks).begin(), chunks.end());
    // Each thread unpacks chunks of its own, and nothing else touches them meanwhile.
    ParallelFor(
        chunks.size(), [&](size_t i) { chunks[i]->UnpackCells(); }, LoadThreads());
}

void TerrainPipeline::DecorateCompleted() {
    AddFeatures();
    AddSunlight();
}

void TerrainPipeline::AddFeaturesTo(Chunk3D& chunk) {
    chunk.UnpackCells();
    Guarded("Surface features", [&] { mTerrain.terrainGenerator->GenerateSurfaceFeatures(chunk); });
}

void TerrainPipeline::Decorate(Chunk3D& chunk) {
    if (!chunk.hasFeatures && mTerrain.terrainGenerator) {
        AddFeaturesTo(chunk);
    }
    if (!chunk.hasSunlight) {
        AddSunlightTo(chunk);
    }
}

/// Sunlight falls once no structure is still to grow into the chunk: its own and its neighbours' have grown.
std::vector<Chunk3D*> TerrainPipeline::DueForSunlight() const {
    std::vector<Chunk3D*> chunks;
    for (const auto& [index, chunk] : mTerrain.chunkHashMap) {
        if (!chunk->hasSunlight && chunk->NeighboursComplete() && !IsNearDeferred(*chunk, 1)) {
            chunks.push_back(chunk);
        }
    }
    return chunks;
}

int TerrainPipeline::AddSunlight() {
    const std::vector<Chunk3D*> chunks = DueForSunlight();
    AddSunlightTo(chunks);
    return static_cast<int>(chunks.size());
}

void TerrainPipeline::AddSunlightTo(const std::vector<Chunk3D*>& chunks) {
    std::vector<Chunk3D*> unpacked = chunks;
    UnpackAll(unpacked);
    for (Chunk3D* chunk : chunks) {
        AddSunlightTo(*chunk);
    }
}

int TerrainPipeline::QueueForSunlight() {
    const std::vector<Chunk3D*> chunks = DueForSunlight();
    for (Chunk3D* chunk : chunks) {
        if (std::ranges::find(mDueForSunlight, chunk) == mDueForSunlight.end()) {
            mDueForSunlight.push_back(chunk);
        }
    }
    return static_cast<int>(chunks.size());
}

/// Each chunk that is sunlit waits for its light, with its arrays, so they are sunlit no faster than they are lit.
void TerrainPipeline::LetSunlightIn() {
    std::vector<Chunk3D*> chunks;
    while (!mDueForSunlight.empty() && static_cast<size_t>(mToLight.Count()) + chunks.size() < LoadBatchSize()) {
        Chunk3D* chunk = mDueForSunlight.front();
        mDueForSunlight.pop_front();
        if (!chunk->hasSunlight && chunk->NeighboursComplete()) {
            chunks.push_back(chunk);
        }
    }
    AddSunlightTo(chunks);
}

void TerrainPipeline::AddSunlightTo(Chunk3D& chunk) {
    chunk.InitSunlight();
    for (Chunk3D* neighbour : chunk.chunkNeighbours) {
        if (neighbour != &chunk && neighbour->hasMesh) {
            Enqueue(mToBuild, *neighbour);
        }
        if (std::erase(mHeldForLight, neighbour) > 0) {
            QueueForLight(*neighbour);
        }
    }
    QueueForLight(chunk);
}

bool TerrainPipeline::IsFilling() const {
    return !mWaiting.empty() || IsFillingAside() || !mDeferred.empty() || !mDueForSunlight.empty();
}

/// A neighbour that can never have all its own neighbours gets no sunlight, and need not be waited for.
bool TerrainPipeline::IsSunlitAround(const Chunk3D& chunk) const {
    return std::ranges::all_of(chunk.chunkNeighbours, [&](const Chunk3D* around) {
        return around && (around->hasSunlight || (!around->NeighboursComplete() && !MayComplete(*around)));
    });
}

bool TerrainPipeline::IsLitAround(const Chunk3D& chunk) const {
    return IsSunlitAround(chunk) && std::ranges::none_of(chunk.chunkNeighbours, [&](Chunk3D* around) {
               return mToLight.Contains(around) || std::ranges::find(mHeldForLight, around) != mHeldForLight.end();
           });
}

void TerrainPipeline::ReleaseHeld() {
    for (Chunk3D* chunk : std::exchange(mHeldForLight, {})) {
        QueueForLight(*chunk);
    }
    for (Chunk3D* chunk : std::exchange(mHeldForBuild, {})) {
        Enqueue(mToBuild, *chunk);
    }
}

void TerrainPipeline::QueueForLight(Chunk3D& chunk) {
    Enqueue(mToLight, chunk);
}

std::unique_lock<std::recursive_mutex> TerrainPipeline::LockForWorkers() {
    return mWorkLock ? std::unique_lock(*mWorkLock) : std::unique_lock<std::recursive_mutex>();
}

void TerrainPipeline::QueueForMeshing(Chunk3D& chunk) {
    const auto lock = LockForWorkers();
    if (chunk.NeighboursComplete() && !IsBuilding(chunk) && !mToLight.Contains(&chunk)) {
        Enqueue(mToBuild, chunk, true);
    }
}

void TerrainPipeline::QueueEdited(Chunk3D& chunk) {
    const auto lock = LockForWorkers();
    // An edit must not wait behind all the chunks that are being streamed in.
    if (!chunk.highPriority) {
        mToLight.Remove(&chunk);
    }
    if (!mToLight.Contains(&chunk)) {
        chunk.highPriority = true;
        chunk.needsRelight += kEditRelightWeight;
        mToLight.AddFirst(&chunk);
    }
}

/// While the area comes in, a chunk is lit once its neighbours are sunlit, and built once their light has spread too.
/// Lit or built any earlier, it would be lit and built again as each neighbour's light reaches it.
bool TerrainPipeline::LightOneChunk() {
    bool changed = false;
    while (!mToLight.IsEmpty()) {
        Chunk3D& chunk = Dequeue(mToLight);
        changed = true;
        if (!IsFilling() || chunk.highPriority || IsSunlitAround(chunk)) {
            LightChunk(chunk);
            return true;
        }
        mHeldForLight.push_back(&chunk);
    }
    return changed;
}

void TerrainPipeline::LightChunk(Chunk3D& chunk) {
    const StageTimer timer(mTimes.propagate);
    const bool changesLight = chunk.LightQueued();
    for (int channel = 0; channel < LightValue::kChannelCount; ++channel) {
        for (Chunk3D* reached : chunk.PropagateLight(channel)) {
            if (reached != &chunk) {
                Enqueue(mToLight, *reached, chunk.highPriority);
            }
        }
    }
    // A neighbour's mesh samples this chunk's edge, even when none of its own light has changed.
    for (Chunk3D* neighbour : chunk.chunkNeighbours) {
        if (changesLight && neighbour && neighbour != &chunk) {
            QueueForLight(*neighbour);
        }
    }
    if (chunk.highPriority) {
        mToBuild.Remove(&chunk);
    }
    Enqueue(mToBuild, chunk, chunk.highPriority);
    for (Chunk3D* neighbour : chunk.chunkNeighbours) {
        if (neighbour && std::ranges::find(mHeldForBuild, neighbour) != mHeldForBuild.end() &&
            IsLitAround(*neighbour)) {
            std::erase(mHeldForBuild, neighbour);
            Enqueue(mToBuild, *neighbour);
        }
    }
}

int TerrainPipeline::BuildsUnderWay() const {
    return static_cast<int>(std::ranges::count_if(mBuilds, [](const auto& build) { return build->Chunk(); }));
}

bool TerrainPipeline::IsBuilding(const Chunk3D& chunk) const {
    return std::ranges::any_of(mBuilds, [&](const auto& build) { return build->Chunk() == &chunk; });
}

ChunkBuildJob* TerrainPipeline::IdleBuild() {
    const size_t allowed = mShortStepHolds > 0 && mTerrain.multiThreading ? kBuildsWhileLoading : 1;
    for (size_t i = 0; i < allowed; ++i) {
        if (i == mBuilds.size()) {
            mBuilds.push_back(std::make_unique<ChunkBuildJob>(mTerrain.materials->MaterialCount()));
        }
        if (!mBuilds[i]->Chunk()) {
            return mBuilds[i].get();
        }
    }
    return nullptr;
}

void TerrainPipeline::StartBuilds(bool callerWaits) {
    // A chunk that is being built already goes again once that build is over.
    std::vector<Chunk3D*> underWay;
    // A chunk that lacks a neighbour, or its sunlight, comes back through the light queue when it has them.
    for (ChunkBuildJob* build = IdleBuild(); build && !mToBuild.IsEmpty(); build = IdleBuild()) {
        Chunk3D& chunk = Dequeue(mToBuild);
        if (!chunk.NeighboursComplete() || !chunk.hasSunlight) {
            continue;
        }
        if (IsBuilding(chunk)) {
            underWay.push_back(&chunk);
        } else if ((IsFilling() || callerWaits) && !chunk.highPriority && !IsLitAround(chunk)) {
            mHeldForBuild.push_back(&chunk);
        } else {
            build->Start(chunk, mTerrain.multiThreading);
        }
    }
    for (Chunk3D* chunk : underWay | std::views::reverse) {
        Enqueue(mToBuild, *chunk, true);
    }
    // Rather than stand idle, a build takes one whose neighbours are sunlit, though their light may reach it yet.
    for (ChunkBuildJob* build = callerWaits ? nullptr : IdleBuild(); build; build = IdleBuild()) {
        const auto sunlit = std::ranges::find_if(
            mHeldForBuild, [&](const Chunk3D* held) { return IsSunlitAround(*held) && !IsBuilding(*held); });
        if (sunlit == mHeldForBuild.end()) {
            break;
        }
        Chunk3D& chunk = **sunlit;
        mHeldForBuild.erase(sunlit);
        build->Start(chunk, mTerrain.multiThreading);
    }
}

bool TerrainPipeline::CanStartBuild() const {
    const size_t allowed = mShortStepHolds > 0 && mTerrain.multiThreading ? kBuildsWhileLoading : 1;
    return !mToBuild.IsEmpty() &&
           (mBuilds.size() < allowed || std::ranges::any_of(mBuilds | std::views::take(allowed),
                                                            [](const auto& build) { return !build->Chunk(); }));
}

bool TerrainPipeline::HandOverFinishedBuilds(bool wait) {
    bool handedOver = false;
    for (const std::unique_ptr<ChunkBuildJob>& build : mBuilds) {
        if (build->IsReady()) {
            HandOver(*build);
            handedOver = true;
        }
    }
    if (!handedOver && wait) {
        const auto busy = std::ranges::find_if(mBuilds, [](const auto& build) { return build->Chunk(); });
        if (busy != mBuilds.end()) {
            HandOver(**busy);
            handedOver = true;
        }
    }
    return handedOver;
}

void TerrainPipeline::HandOver(ChunkBuildJob& build) {
    build.HandOver();
    mTimes.buildAndLight += build.BuildMicroseconds();
    mTimes.mesh += build.HandOverMicroseconds();
}

void TerrainPipeline::BuildNow(Chunk3D& chunk) {
    while (HandOverFinishedBuilds(true)) {
    }
    ChunkBuildJob& build = *IdleBuild();
    build.Start(chunk, false);
    HandOver(build);
}

void TerrainPipeline::CancelBuild() {
    for (const std::unique_ptr<ChunkBuildJob>& build : mBuilds) {
        build->Cancel();
    }
    if (IsFillingAside()) {
        mFilling.Finish();
        // They are waited for again, nearest first.
        for (Chunk3D* chunk : std::exchange(mFillingChunks, {}) | std::views::reverse) {
            mWaiting.push_front(chunk->mChunkIndex);
            mWaitingIndices.insert(chunk->mChunkIndex);
            chunk->Release();
            mPool.push_back(chunk);
        }
        mFillingIndices.clear();
    }
}

void TerrainPipeline::Clear() {
    CancelBuild();
    mArea.reset();
    mForced.Clear();
    mWaiting.clear();
    mWaitingIndices.clear();
    mDeferred.clear();
    mDueForSunlight.clear();
    mHeldForLight.clear();
    mHeldForBuild.clear();
    mStreaming = false;
    mStepsSincePacking = 0;
    mToLoad.clear();
    mToLight.Clear();
    mToBuild.Clear();
    mPackingDue = false;
    mPool.clear();
    mChunkIDCount = 0;
    mTerrain.chunkHashMap.Clear();
    for (Chunk3D* chunk : mTerrain.GetNode().GetComponentsInChildren<Chunk3D>(Inactive::Include)) {
        chunk->GetNode().DestroyNow();
    }
    // The next world may be smaller, or may never come: the menu is not to keep this one's memory.
    mArrayStash.Clear();
    mFreeMemoryReturnsDue = 0;
    ReturnFreeMemory();
}

} // namespace Brickvale
