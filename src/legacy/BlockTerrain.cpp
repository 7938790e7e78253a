/*
 * Turns world positions into chunk keys, and through them finds loaded chunks, reads blocks and
 * queues block edits. Init builds the key tables, generators and neighbour maps that the rest
 * relies on, so it comes before the first update. Edits usually wait in deferredSetBlock under
 * mDeferredLock, and GetBlockFull looks there before it reads a chunk's cells, so a caller sees
 * its own write at once. Saved records sit in one stream indexed by chunk key, which is either the
 * caller's or made in memory on demand; mOwnsDataStream tells which, and decides what ClearChunks
 * does with it. Code that tears down or saves chunks stops the workers first.
 */
#include "legacy/BlockTerrain.h"

#include "engine/core/FreeMemory.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/formats/MemoryStream.h"
#include "engine/formats/Stream.h"
#include "engine/physics/RaycastHit.h"
#include "foundation/containers/BinaryArray.h"
#include "legacy/ColumnTerrainGen.h"
#include "legacy/MeshColliderManager.h"
#include "legacy/TerrainGenerators.h"
#include "presentation/DistanceCull.h"
#include "storage/ApplicationStorage.h"
#include "storage/StreamHelpers.h"
#include "world/generators/SimplexNoise.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkWorkerThread.h"
#include "world/terrain/CircuitSimulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Brickvale {

namespace {

/// The world rows that chunks store and that reads and rays see: y 0 to 63.
bool IsWithinRows(Engine::Vector3 position) {
    // Tested on the float, before truncation: 63.9 passes and lands in row 63, while -0.5 fails
    // although truncation would make it row 0. NaN fails both comparisons.
    return position.y >= 0 && position.y < static_cast<float>(Chunk::sChunkHeight);
}

} // namespace

using namespace Engine;

namespace {

constexpr int64_t kChunksPerDimension = 65536;
constexpr int64_t kHalf = kChunksPerDimension / 2;
/// Within this squared distance a held-back write stands at the position asked for.
constexpr float kSamePositionSquared = 9.9999994e-11f;

/// The key steps to the nine chunks round one, by link: dx + 1 + 3 (dz + 1).
constexpr std::array<int64_t, Chunk::kNeighbourCount> kNeighbourKeySteps = [] {
    std::array<int64_t, Chunk::kNeighbourCount> steps{};
    for (int i = 0; i < Chunk::kNeighbourCount; ++i) {
        // Link 5 gives 5 % 3 - 1 = 1 and 5 / 3 - 1 = 0, so its step is +1, the next chunk in x.
        // Link 4 is the chunk itself with step 0, and link 7 steps 65536, one row in z.
        steps[static_cast<size_t>(i)] = (i % 3 - 1) + kChunksPerDimension * (i / 3 - 1);
    }
    return steps;
}();

// Gives held-back writes the ordering that a map key needs. Two writes share an entry only when
// all three floats are equal, and then the later value replaces the earlier.
std::tuple<float, float, float> PositionKey(Vector3 position) {
    return {position.x, position.y, position.z};
}

} // namespace

// Defined here rather than in the header, where the worker and generator classes are only declared
// and their unique_ptr members could not be destroyed.
BlockTerrain::BlockTerrain() = default;

// Workers use this object's queues and locks, so they must be stopped before its members go away.
BlockTerrain::~BlockTerrain() {
    StopThreads();
}

// Packs both coordinates into one number after shifting them to start at zero. Chunk (-1, 2)
// becomes 32767 + 65536 * 32770 = 2147647487. Both must lie in -32768..32767, or x would spill
// into the neighbouring z row.
BlockTerrain::ChunkKey BlockTerrain::GetIndexByChunkCoord(int x, int z) {
    return (kHalf + x) + kChunksPerDimension * (kHalf + z);
}

// Undoes GetIndexByChunkCoord: 2147647487 / 65536 = 32770 gives z = 2, and the remainder 32767
// less 32768 gives x = -1.
void BlockTerrain::GetChunkCoordByIndex(ChunkKey key, int& x, int& z) {
    const int64_t b = key / kChunksPerDimension;
    z = static_cast<int>(b - kHalf);
    x = static_cast<int>(key - kHalf - b * kChunksPerDimension);
}

std::string BlockTerrain::GetChunkCoordStringByIndex(ChunkKey key) {
    int x = 0;
    int z = 0;
    GetChunkCoordByIndex(key, x, z);
    return fmt::format("{}_0_{}", x, z);
}

BlockTerrain::ChunkKey BlockTerrain::GetIndexByPosition(Vector3 position) {
    const Vector3 chunk = Chunk::GetChunkPos(position);
    return GetIndexByChunkCoord(TruncateToInt(chunk.x), TruncateToInt(chunk.z));
}

// Takes no lock, which suits the main thread, as only that thread changes the map. Workers go
// through FindChunkLocked.
Chunk* BlockTerrain::FindChunk(ChunkKey key) const {
    const auto found = mChunkHashMap.find(key);
    return found != mChunkHashMap.end() ? found->second : nullptr;
}

Chunk* BlockTerrain::FindChunkLocked(ChunkKey key) const {
    const std::scoped_lock lock(mChunkMapLock);
    return FindChunk(key);
}

Chunk* BlockTerrain::GetChunkByPos(Vector3 position) const {
    return FindChunk(GetIndexByPosition(position));
}

bool BlockTerrain::GetChunkByPos(Vector3 position, Chunk*& chunk) const {
    chunk = GetChunkByPos(position);
    return chunk != nullptr;
}

bool BlockTerrain::GetChunkNormalizedPosition(int& x, int& y, int& z, Chunk*& chunk) const {
    // The shift rounds down for negative cells too, where a division would round towards zero: x =
    // -1 gives chunk -1 and local -1 + 16 = 15. It has to agree with sChunkDim.
    const int chunkX = x >> 4;
    const int chunkZ = z >> 4;
    x -= Chunk::sChunkDim * chunkX;
    z -= Chunk::sChunkDim * chunkZ;
    y = y < 0 ? 0 : std::min(y, Chunk::sChunkHeight - 1);
    // The coordinates have been rewritten by now, so they are local even when no chunk is found
    // and the result is false.
    chunk = FindChunk(GetIndexByChunkCoord(chunkX, chunkZ));
    return chunk != nullptr;
}

void BlockTerrain::Init() {
    mNonDetermRand = KVCommon::KVRandom();
    {
        const std::scoped_lock lock(mChunkMapLock);
        mChunkHashMap.clear();
    }
    mChunkFileOffset.clear();
    visibleChunkIndeces.clear();
    additionalChunks.clear();
    if (useMultiThreading) {
        StartThreads();
    }
    ResetLastActiveIndeces();

    mMaxWorldChunkCountPerDimension = kChunksPerDimension;
    mMaxWorldChunkCountPerDimensionHalf = kHalf;
    mMaxWorldChunkCountPerDimensionFixOffset = GetIndexByChunkCoord(0, 0);
    chunkBBSize = {Chunk::sChunkDim, Chunk::ydim - 2, Chunk::sChunkDim};
    chunkCenterOffset = chunkBBSize * 0.5f;
    neighbourIndexOffsets = kNeighbourKeySteps;
    InitNeighbourRebuildMapping();

    BV_ASSERT(materials);
    if (!materials->Compiled()) {
        materials->Compile();
    }
    // A borrowed pointer shared by all chunks, so the materials must outlive their use of it.
    Chunk::materials = materials.Get();
    // The tables reach only as far as maxVisibilityRange is now; raising it later needs them
    // computed again.
    PreCalcRadiusOffsets(maxVisibilityRange);

    using namespace TerrainGenerators;
    terrainGenerators[0] = std::make_unique<BasicTerrain>(seed, baseHeight);
    terrainGenerators[1] = std::make_unique<ExtendedTerrain>(seed, baseHeight);
    terrainGenerators[2] = std::make_unique<FlatLand>(seed, baseHeight, std::vector<uint32_t>{2, 3, 4});
    terrainGenerators[3] = std::make_unique<ContinentalTerrain>(seed, baseHeight * 2);
    terrainGenerators[4] = nullptr;
    SimplexNoise::Init(seed, false);
    // Set last, so that OnUpdate takes no frame step before the tables and generators exist.
    mInitialized = true;
}

// A change in a corner column touches three neighbours and one on an edge touches a single one:
// local (0, 0) maps to links 0, 1 and 3, local (0, 5) to link 3 alone. Inner columns have no
// entry.
void BlockTerrain::InitNeighbourRebuildMapping() {
    neighbourRebuildMapping.clear();
    constexpr int kLast = Chunk::sChunkDim - 1;
    neighbourRebuildMapping[{0, 0}] = {0, 1, 3};
    neighbourRebuildMapping[{kLast, 0}] = {1, 2, 5};
    neighbourRebuildMapping[{0, kLast}] = {3, 6, 7};
    neighbourRebuildMapping[{kLast, kLast}] = {5, 7, 8};
    for (int i = 1; i < kLast; ++i) {
        neighbourRebuildMapping[{0, i}] = {3};
        neighbourRebuildMapping[{kLast, i}] = {5};
        neighbourRebuildMapping[{i, 0}] = {1};
        neighbourRebuildMapping[{i, kLast}] = {7};
    }
}

// Sorts the square of offsets by distance, then grows one list and stores a copy of it for each
// radius. Radius 1 holds the centre alone; radius 2 holds nine chunks, as the diagonal ones lie at
// 1.41. The walk relies on ascending keys and on equal distances keeping separate entries.
void BlockTerrain::PreCalcRadiusOffsets(int maxRange) {
    KVCommon::Container::BinaryFloatArray<Vector2Int> sorted;
    for (int i = -maxRange; i <= maxRange; ++i) {
        for (int j = -maxRange; j <= maxRange; ++j) {
            sorted.Add(std::sqrt(static_cast<float>(i * i + j * j)), Vector2Int(i, j));
        }
    }
    mRadiusOffsets.clear();
    mDiskIndexOffsets.clear();
    mCircleIndexOffsets.clear();
    std::vector<Vector2Int> offsets;
    std::vector<int64_t> keys;
    int r = 0;
    size_t entry = 0;
    while (r < maxRange) {
        if (entry < static_cast<size_t>(sorted.Count()) && sorted.KeyList()[entry] < static_cast<float>(r)) {
            const Vector2Int offset = sorted.ValueList()[entry];
            offsets.push_back(offset);
            // A difference between keys, without the half-range shift, so adding it to a chunk's
            // key gives the other chunk's key.
            keys.push_back(offset.x + kChunksPerDimension * offset.y);
            ++entry;
        } else {
            mRadiusOffsets[r] = offsets;
            mDiskIndexOffsets[r] = keys;
            ++r;
        }
    }
    // No distance is below 0, so the loop leaves radius 0 empty; the centre chunk is put in by
    // hand.
    mRadiusOffsets[0] = {Vector2Int(0, 0)};
    mDiskIndexOffsets[0] = {0};

    // Stops at maxRange - 2, which is also the upper limit in SetVisibilityRange, so a permitted
    // range finds its ring.
    for (r = 0; r <= maxRange - 2; ++r) {
        mCircleIndexOffsets[r] = RingOffsets(r);
    }
}

// Collects the chunks just outside the disk by stepping from its outer band to all neighbours and
// keeping the keys not seen yet. Radius 0 gives the eight chunks round the centre, radius 2 the
// sixteen round the 3 by 3 block.
std::vector<int64_t> BlockTerrain::RingOffsets(int radius) {
    const std::vector<int64_t>& disk = mDiskIndexOffsets.at(radius);
    std::set<int64_t> seen(disk.begin(), disk.end());
    std::set<int64_t> inner;
    // Chunks nearer than radius - 2 can be skipped: a step adds at most 1.41 to the distance, so
    // their neighbours are still inside the disk.
    if (radius >= 2) {
        inner.insert(mDiskIndexOffsets.at(radius - 2).begin(), mDiskIndexOffsets.at(radius - 2).end());
    }
    std::vector<int64_t> ring;
    // The band of the disk's outer two rows, from the outside in.
    for (auto band = disk.rbegin(); band != disk.rend(); ++band) {
        if (inner.contains(*band)) {
            continue;
        }
        for (const int64_t step : kNeighbourKeySteps) {
            const int64_t key = *band + step;
            if (seen.insert(key).second) {
                ring.push_back(key);
            }
        }
    }
    return ring;
}

void BlockTerrain::InitFromDataStream(std::shared_ptr<Stream> stream) {
    // A stream that cannot be indexed is not taken.
    const std::shared_ptr<Stream> previous = std::exchange(worldDataStream, std::move(stream));
    try {
        IndexDataStream();
    } catch (...) {
        worldDataStream = previous;
        throw;
    }
    mOwnsDataStream = false;
}

// Walks fixed-size records laid end to end, reading just the header of each for its chunk
// coordinates. If two records name the same chunk, the later one wins. The stream must be set.
void BlockTerrain::IndexDataStream() {
    Stream& data = *worldDataStream;
    data.SetPosition(0);
    const std::scoped_lock lock(mIOLock);
    std::unordered_map<ChunkKey, int64_t> offsets;
    while (data.Position() < data.Length()) {
        const auto offset = static_cast<int64_t>(data.Position());
        KVCommon::StreamHelpers::ReadInt32(data);
        const int32_t x = KVCommon::StreamHelpers::ReadInt32(data);
        const int32_t z = KVCommon::StreamHelpers::ReadInt32(data);
        KVCommon::StreamHelpers::ReadInt32(data);
        KVCommon::StreamHelpers::ReadInt32(data);
        offsets[GetIndexByChunkCoord(x, z)] = offset;
        data.SetPosition(static_cast<size_t>(offset) + Chunk::kRecordSize);
    }
    data.SetPosition(0);
    // Replaced only after the whole walk succeeded, so a read that throws leaves the previous
    // index as it was.
    mChunkFileOffset = std::move(offsets);
}

void BlockTerrain::Close() {
    // Comes before the stream is closed, because releasing chunks may still write their edits to
    // it.
    ClearChunks();
    if (worldDataStream && worldDataStream->IsFile()) {
        KVCommon::ApplicationStorage::Close(*worldDataStream);
    }
    worldDataStream = nullptr;
    mOwnsDataStream = false;
    // ClearChunks has just indexed a caller's stream again, so the offsets are dropped a second
    // time.
    mChunkFileOffset.clear();
}

void BlockTerrain::ClearChunks() {
    Log::Info("ClearChunks_0");
    updateCount = 0;
    // Must come before the queues are emptied and the chunks released, since workers take tasks
    // from those queues and touch those chunks.
    StopThreads();
    if (electricGraph) {
        electricGraph->Clear();
    }
    {
        const std::scoped_lock lock(mProcessLock);
        chunksToProcess.clear();
    }
    {
        const std::scoped_lock lock(mDispatchLock);
        dispatchedActions.clear();
    }
    // Emptied here because PoolAllChunks below adds each chunk again; leftovers would be in the
    // pool twice.
    chunkPool.clear();
    chunksToProcessQueued.clear();
    visibleChunks.clear();
    visibleChunkIndeces.clear();
    additionalChunks.clear();
    unNeededChunks.clear();
    neededChunks.clear();
    neighboursLoaded.clear();
    relightQueue.clear();

    for (const auto& [key, chunk] : mChunkHashMap) {
        chunk->Release();
    }
    {
        const std::scoped_lock lock(mChunkMapLock);
        mChunkHashMap.clear();
    }
    mChunkFileOffset.clear();
    if (worldDataStream && mOwnsDataStream) {
        // Records kept in memory belong to the chunks that were just dropped.
        worldDataStream = nullptr;
        mOwnsDataStream = false;
    } else if (worldDataStream) {
        // The caller's records, with the edits just written, are where the terrain streams from again.
        IndexDataStream();
    }
    if (MeshColliderManager* colliders = MeshColliderManager::Instance()) {
        colliders->Clear();
    }
    PoolAllChunks();
    ResetLastActiveIndeces();
    const std::scoped_lock lock(mDeferredLock);
    deferredSetBlock.clear();
}

void BlockTerrain::SaveChunks() {
    // Records are read from cells that workers may be lighting; the next step starts them again.
    StopThreads();
    for (const auto& [key, chunk] : mChunkHashMap) {
        // Chunks in an earlier state have no complete cells to record yet.
        if (chunk->CurrentChunkState() >= Chunk::ChunkState::BlockDataLoaded) {
            chunk->Save();
        }
    }
}

Stream& BlockTerrain::RecordStream() {
    if (!worldDataStream) {
        // Without a world file the records are kept in memory, so that edits outlive the chunk's streaming out.
        worldDataStream = std::make_shared<MemoryStream>();
        mOwnsDataStream = true;
    }
    return *worldDataStream;
}

void BlockTerrain::PoolAllChunks() {
    chunksToReset.clear();
    // Inactive nodes are included, so chunks already out of use are gathered too.
    for (Chunk* chunk : GetNode().GetComponentsInChildren<Chunk>(Inactive::Include)) {
        if (chunk->ownsGeometryBuffer) {
            chunk->FreeGeometryBuffer();
        }
        // Empty cell storage marks a chunk that was baked.
        if (chunk->mBlockData.empty()) {
            ForgetBake(*chunk);
        }
        chunk->IsLocked = false;
        chunk->InProcessQueue = false;
        chunk->InNeededQueue = false;
        chunk->dataResetted = false;
        chunkPool.push_back(chunk);
        chunksToReset.push_back(chunk);
    }
    while (!chunksToReset.empty()) {
        Chunk* chunk = chunksToReset.front();
        chunksToReset.pop_front();
        if (!chunk->dataResetted) {
            chunk->ResetData();
        }
    }
}

/// A chunk baked by `CreateStaticMeshes` goes out of sight and loses its culling, as it will stream other cells.
void BlockTerrain::ForgetBake(Chunk& chunk) {
    chunk.SetRenderComponent(false);
    chunk.SetColliderComponent(false);
    if (auto* cull = chunk.GetNode().GetComponent<DistanceCull>()) {
        cull->DestroyNow();
    }
}

void BlockTerrain::SetVisibilityRange(int range) {
    visibilityRange = std::clamp(range, 0, std::max(0, maxVisibilityRange - 2));
    ResetLastActiveIndeces();
    ReturnFreeMemory();
}

void BlockTerrain::ResetLastActiveIndeces() {
    // The highest possible key is 4294967295, far below this value, so no slot can equal a real
    // chunk's key.
    std::ranges::fill(lastActiveIndeces, std::numeric_limits<ChunkKey>::max());
}

bool BlockTerrain::IsDone() const {
    const std::scoped_lock lock(mDoneLock);
    return m_IsDone;
}

void BlockTerrain::SetIsDone(bool done) {
    const std::scoped_lock lock(mDoneLock);
    m_IsDone = done;
}

// The locks are taken one after the other and never together, so the two lengths may stem from
// slightly different moments.
BlockTerrain::QueueLengths BlockTerrain::LockedQueueLengths() const {
    QueueLengths lengths;
    {
        const std::scoped_lock lock(mProcessLock);
        lengths.processing = chunksToProcess.size();
    }
    {
        const std::scoped_lock lock(mDispatchLock);
        lengths.dispatched = dispatchedActions.size();
    }
    return lengths;
}

int BlockTerrain::ItemsToLoad() const {
    const QueueLengths queues = LockedQueueLengths();
    // A task that a worker holds counts too, or the terrain would look idle between its taking and its completion.
    return static_cast<int>(queues.processing + queues.dispatched + neededChunks.size()) + mTasksInFlight.load();
}

int BlockTerrain::LoadProgress() const {
    if (maxItemsToLoad == 0) {
        return 100;
    }
    // Multiplies before dividing to keep the integer result exact enough: with a maximum of 40 and
    // 10 items left it gives 30 * 100 / 40 = 75.
    return (maxItemsToLoad - ItemsToLoad()) * 100 / maxItemsToLoad;
}

// Looks in the order in which a write travels: the queue for subscribers, then the deferred
// writes, then the chunk's cells. The value may carry more than the type, so callers that need the
// type mask it, as GetBlockBase does.
uint32_t BlockTerrain::GetBlockFull(Vector3 position) const {
    if (ModifiedBlocksReceived.HasSubscribers()) {
        for (const BlockChange& change : modifiedBlocks) {
            if (LengthSquared(change.position - position) < kSamePositionSquared) {
                return change.value;
            }
        }
    }
    const ChunkKey key = GetIndexByPosition(position);
    const Chunk* chunk = FindChunk(key);
    // Checked before the deferred writes, as those are dropped for a chunk that is not held.
    if (!chunk) {
        return kUnloadedCell;
    }
    {
        const std::scoped_lock lock(mDeferredLock);
        const auto pending = deferredSetBlock.find(key);
        if (pending != deferredSetBlock.end()) {
            const auto at = pending->second.find(PositionKey(position));
            if (at != pending->second.end()) {
                return at->second & BlockValue::kMask;
            }
        }
    }
    if (position.y < 0 || position.y >= Chunk::sChunkHeight) {
        return 0;
    }
    const Vector3 local = Chunk::GetPosInChunkCoords(position);
    const std::scoped_lock lock(chunk->mBlockDataLock);
    // Local x and z are shifted by one in the stored array, so local (0, 0) is read at (1, 1); y
    // is not shifted.
    return chunk
        ->mBlockData[Chunk::get1DIndex(TruncateToInt(local.x) + 1, TruncateToInt(local.y), TruncateToInt(local.z) + 1)];
}

const BlockBase& BlockTerrain::GetBlockBase(Vector3 position) const {
    return materials->TypeOf(GetBlockFull(position) & BlockValue::kMask);
}

float BlockTerrain::GetHeight(Vector3 position) const {
    if (position.y < 0 || position.y >= Chunk::sChunkHeight) {
        return 0;
    }
    const Chunk* chunk = GetChunkByPos(position);
    BV_ASSERT(chunk);
    const Vector3 local = Chunk::GetPosInChunkCoords(position);
    const std::scoped_lock lock(chunk->mBlockDataLock);
    return static_cast<float>(chunk->GetXZHeight(TruncateToInt(local.x), TruncateToInt(local.z)));
}

// Null can mean three things: the row is outside the world, the write was queued for subscribers,
// or no chunk is held there. A returned chunk does not contain the new value yet.
Chunk* BlockTerrain::SetBlock(Vector3 position, uint32_t value) {
    // Reads and rays see no cell there, so a block written there could never be picked or removed.
    if (!IsWithinRows(position)) {
        return nullptr;
    }
    if (ModifiedBlocksReceived.HasSubscribers()) {
        modifiedBlocks.push_back({position, value});
        return nullptr;
    }
    return FindChunk(SetBlockReal(position, value));
}

BlockTerrain::ChunkKey BlockTerrain::SetBlockReal(Vector3 position, uint32_t value) {
    if (!IsWithinRows(position)) {
        return GetIndexByPosition(position);
    }
    // Raised while mDeferredLock is free, so a handler may read blocks, and still sees the old
    // value. Taking the lock first would deadlock such a handler.
    BlockChangeEvent.Raise(position, value);
    SetBlockRealList({{position, value}});
    return GetIndexByPosition(position);
}

// Returns one key per change in the same order, including repeats and changes outside the rows,
// which are not stored. The lock spans the whole list, so a batch is not seen half entered.
// BlockChangeEvent is not raised here.
std::vector<BlockTerrain::ChunkKey> BlockTerrain::SetBlockRealList(const std::vector<BlockChange>& changes) {
    std::vector<ChunkKey> keys;
    keys.reserve(changes.size());
    const std::scoped_lock lock(mDeferredLock);
    for (const BlockChange& change : changes) {
        const ChunkKey key = GetIndexByPosition(change.position);
        keys.push_back(key);
        if (!IsWithinRows(change.position)) {
            continue;
        }
        deferredSetBlock[key][PositionKey(change.position)] = change.value;
    }
    return keys;
}

// Bypasses the events and the deferred writes, so a write still waiting for the same cell will
// overwrite this one. The chunk is returned even if the row is outside the world and nothing was
// written.
Chunk* BlockTerrain::SetBlockInstantly(Vector3 position, uint32_t value) {
    const ChunkKey key = GetIndexByPosition(position);
    // A generator on a worker writes through here too.
    Chunk* chunk = FindChunkLocked(key);
    if (!chunk || !IsWithinRows(position)) {
        return chunk;
    }
    const Vector3 local = Chunk::GetPosInChunkCoords(position);
    chunk->SetBlockWithHeightUpdate(TruncateToInt(local.x), TruncateToInt(position.y), TruncateToInt(local.z), value);
    return chunk;
}

void BlockTerrain::OnUpdate() {
    if (update && mInitialized) {
        PerFrameStep();
    }
}

void BlockTerrain::OnQuit() {
    StopThreads();
}

// Quitting, destroying and the destructor each stop the workers, so StopThreads has to cope with
// repeated calls.
void BlockTerrain::OnDestroy() {
    StopThreads();
}

} // namespace Brickvale
