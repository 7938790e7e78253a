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

/// How many chunks outside the area are kept for the edits of other players.
constexpr int kMaxForcedChunks = 250;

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

TerrainPipeline::TerrainPipeline(ChunkTerrain& terrain)
    : mTerrain(terrain), mOffsets(terrain.rectangularOffsets), mBuild(terrain.materials->MaterialCount()) {}

void TerrainPipeline::Step(bool waitForBuild) {
    if (!mTerrain.target) {
        return;
    }
    if (!IsLoading()) {
        ReturnFreedMemory();
    }
    const std::optional<Area> wanted = IsLoading() ? std::nullopt : WantedArea();
    if (wanted) {
        MoveArea(*wanted);
    }
    if (wanted || !mToLoad.empty()) {
        LoadChunks(mTerrain.multiThreading ? 0 : 1);
    }

    const bool hadWork = IsLoading();
    LightOneChunk();
    // Handing over first frees the job for this step's build. Otherwise this step's own build may be ready.
    const bool handedOver = HandOverFinishedBuild(waitForBuild && mToLight.IsEmpty());
    StartOneBuild();
    if (!handedOver) {
        HandOverFinishedBuild(false);
    }
    if (hadWork && !IsLoading()) {
        PackChunksAtRest();
        mTerrain.TerrainFinishBuild.Raise();
        ReturnFreedMemory();
    }
}

void TerrainPipeline::SetWorkLock(std::recursive_mutex* lock) {
    mWorkLock = lock;
    if (lock) {
        for (const auto& [index, chunk] : mTerrain.chunkHashMap) {
            chunk->UnpackCells();
        }
    }
}

bool TerrainPipeline::IsAtRest(Chunk3D& chunk) const {
    return chunk.hasData && !IsNearTarget(chunk) && chunk.chunkState != Chunk3D::ChunkState::Released &&
           mBuild.Chunk() != &chunk && !mToLight.Contains(&chunk) && !mToBuild.Contains(&chunk);
}

/// The player builds round about, so those chunks keep their arrays, and an edit costs no more than it did.
bool TerrainPipeline::IsNearTarget(const Chunk3D& chunk) const {
    if (!mArea) {
        return false;
    }
    const Vector2Int center = ChunkTerrain::GetChunkCoordByIndex(mArea->center);
    return std::max(std::abs(chunk.mChunkX - center.x), std::abs(chunk.mChunkZ - center.y)) <= kUnpackedReach;
}

void TerrainPipeline::PackChunksAtRest() {
    if (mWorkLock) {
        return;
    }
    std::vector<Chunk3D*> resting;
    for (const auto& [index, chunk] : mTerrain.chunkHashMap) {
        if (!chunk->IsPacked() && IsAtRest(*chunk)) {
            resting.push_back(chunk);
        }
    }
    // Each thread packs chunks of its own, and nothing else touches them meanwhile.
    ParallelFor(
        resting.size(), [&](size_t i) { resting[i]->PackCells(); }, mTerrain.multiThreading ? 0 : 1);
}

/// While the land streams in, a chunk that has been meshed is packed as soon as no neighbour's light is still to flood
/// into it; the rest wait until the pipeline is idle.
void TerrainPipeline::PackAroundHandedOver(Chunk3D& chunk) {
    if (mWorkLock) {
        return;
    }
    const auto isSettled = [&](Chunk3D* around) { return around && around->hasSunlight && !mToLight.Contains(around); };
    for (Chunk3D* candidate : chunk.chunkNeighbours) {
        if (candidate && candidate->hasMesh && !candidate->IsPacked() && IsAtRest(*candidate) &&
            std::ranges::all_of(candidate->chunkNeighbours, isSettled)) {
            candidate->PackCells();
        }
    }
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
    FillPool(missing.size());
    for (const int64_t index : missing) {
        CreateChunk(index);
    }
}

/// Without this a long journey leaves tens of megabytes free but held between the chunks' present memory. On this
/// thread: on another it would hold up this one's allocations just as long, and slow whatever comes next.
void TerrainPipeline::ReturnFreedMemory() {
    if (mFreeMemoryReturnsDue > 0) {
        --mFreeMemoryReturnsDue;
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
    if (mBuild.Chunk() == &chunk) {
        mBuild.Cancel();
    }
    mToLight.Remove(&chunk);
    mToBuild.Remove(&chunk);
    mTerrain.chunkHashMap.Remove(chunk.mChunkIndex);
    mTerrain.visibleChunks.erase(&chunk);
    chunk.Release();
    mPool.push_back(&chunk);
}

void TerrainPipeline::FillPool(size_t count) {
    // Touching a megabyte of new memory costs more than all the work done on it, so the pool's threads share that.
    std::vector<std::optional<ChunkCells>> fresh(count - std::min(count, mPool.size()));
    ParallelFor(
        fresh.size(), [&](size_t i) { fresh[i].emplace(); }, mTerrain.multiThreading ? 0 : 1);
    for (std::optional<ChunkCells>& cells : fresh) {
        mPool.push_back(&mTerrain.GetNode().AddChild("Chunk_undefined").AddComponent<Chunk3D>(std::move(*cells)));
    }
}

Chunk3D& TerrainPipeline::CreateChunk(int64_t index) {
    FillPool(1);
    Chunk3D& chunk = *mPool.front();
    mPool.pop_front();

    const Vector2Int coordinates = ChunkTerrain::GetChunkCoordByIndex(index);
    chunk.Init(mTerrain, coordinates.x, coordinates.y, index);
    mTerrain.chunkHashMap.Add(index, &chunk);
    mToLoad.push_back(&chunk);
    return chunk;
}

void TerrainPipeline::ForceLoad(int64_t index) {
    if (Chunk3D* present = mTerrain.GetChunkByIndex(index)) {
        if (mForced.Remove(present)) {
            mForced.AddLast(present);
        }
    } else if (IsInWorld(index)) {
        Chunk3D& chunk = CreateChunk(index);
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
    LoadChunks(mTerrain.multiThreading ? 0 : 1);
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
    const Clock::time_point start = Clock::now();
    const std::vector<Chunk3D*> chunks = std::exchange(mToLoad, {});
    ParallelFor(
        chunks.size(), [&](size_t i) { Fill(*chunks[i]); }, maxThreads);
    const Clock::time_point filled = Clock::now();

    for (Chunk3D* chunk : chunks) {
        Connect(*chunk);
    }
    // All trees stand before any sunlight falls, since they reach into neighbouring chunks.
    const int features = AddFeatures();
    const int sunlit = AddSunlight();
    Log::Info("{}   Step 1: {}ms    Step 2: {}ms  Features : {}  Lighting : {}", mLastMove,
              MillisecondsBetween(start, filled), MillisecondsBetween(filled, Clock::now()), features, sunlit);
}

/// Pool threads. A chunk that fails is left as air, and is stored only if it is edited.
void TerrainPipeline::Fill(Chunk3D& chunk) const {
    try {
        chunk.PrepareCells();
        if (mTerrain.chunkStoreBuffers.Contains(chunk.mChunkIndex)) {
            // Its trees reach into neighbours that may not be stored. Growing them again, while it has no neighbours
            // yet, notes down what those are owed. A generator that fails must not cost the chunk its record.
            if (TerrainGenerators::TerrainGenBase* generator = mTerrain.terrainGenerator) {
                Guarded("Regrowing a stored chunk's trees", [&] {
                    generator->GenerateChunk(chunk);
                    generator->GenerateSurfaceFeatures(chunk);
                });
            }
            if (!chunk.LoadFromRLEStream(mTerrain.chunkStoreBuffers.Record(chunk.mChunkIndex))) {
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

int TerrainPipeline::AddFeatures() {
    int count = 0;
    for (const auto& [index, chunk] : mTerrain.chunkHashMap) {
        if (!chunk->hasFeatures && chunk->NeighboursComplete() && mTerrain.terrainGenerator) {
            AddFeaturesTo(*chunk);
            ++count;
        }
    }
    return count;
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

int TerrainPipeline::AddSunlight() {
    std::vector<Chunk3D*> chunks;
    for (const auto& [index, chunk] : mTerrain.chunkHashMap) {
        if (!chunk->hasSunlight && chunk->NeighboursComplete()) {
            chunks.push_back(chunk);
        }
    }
    for (Chunk3D* chunk : chunks) {
        AddSunlightTo(*chunk);
    }
    return static_cast<int>(chunks.size());
}

void TerrainPipeline::AddSunlightTo(Chunk3D& chunk) {
    chunk.InitSunlight();
    for (Chunk3D* neighbour : chunk.chunkNeighbours) {
        if (neighbour != &chunk && neighbour->hasMesh) {
            Enqueue(mToBuild, *neighbour);
        }
    }
    QueueForLight(chunk);
}

void TerrainPipeline::QueueForLight(Chunk3D& chunk) {
    Enqueue(mToLight, chunk);
}

std::unique_lock<std::recursive_mutex> TerrainPipeline::LockForWorkers() {
    return mWorkLock ? std::unique_lock(*mWorkLock) : std::unique_lock<std::recursive_mutex>();
}

void TerrainPipeline::QueueForMeshing(Chunk3D& chunk) {
    const auto lock = LockForWorkers();
    if (chunk.NeighboursComplete() && mBuild.Chunk() != &chunk && !mToLight.Contains(&chunk)) {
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

void TerrainPipeline::LightOneChunk() {
    if (!mToLight.IsEmpty()) {
        LightChunk(Dequeue(mToLight));
    }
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
}

void TerrainPipeline::StartOneBuild() {
    // A chunk that lacks a neighbour comes back through the light queue when it has them all.
    while (!mBuild.Chunk() && !mToBuild.IsEmpty()) {
        Chunk3D& chunk = Dequeue(mToBuild);
        if (chunk.NeighboursComplete()) {
            mBuild.Start(chunk, mTerrain.multiThreading);
        }
    }
}

bool TerrainPipeline::HandOverFinishedBuild(bool wait) {
    const bool isDue = mBuild.IsReady() || (wait && mBuild.Chunk());
    if (isDue) {
        Chunk3D& chunk = *mBuild.Chunk();
        mBuild.HandOver();
        PackAroundHandedOver(chunk);
        mTimes.buildAndLight += mBuild.BuildMicroseconds();
        mTimes.mesh += mBuild.HandOverMicroseconds();
    }
    return isDue;
}

void TerrainPipeline::BuildNow(Chunk3D& chunk) {
    HandOverFinishedBuild(true);
    mBuild.Start(chunk, false);
    HandOverFinishedBuild(true);
}

void TerrainPipeline::Clear() {
    mBuild.Cancel();
    mArea.reset();
    mForced.Clear();
    mToLoad.clear();
    mToLight.Clear();
    mToBuild.Clear();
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
