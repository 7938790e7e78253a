#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Shapes.h"
#include "engine/math/Vector.h"
#include "foundation/LegacyTerrainFormat.h"
#include "foundation/noise/KVRandom.h"
#include "legacy/Chunk.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {
class Node;
class Stream;
struct RaycastHit;
} // namespace Engine

namespace TerrainGenerators {
class ColumnTerrainGen;
}

namespace Brickvale {

class BlockBase;
class ChunkWorkerThread;
class CircuitSimulation;
class Materials;

/// The first-generation terrain: it keeps the column chunks round its targets loaded, lit and meshed through worker
/// threads, and answers block reads and writes by world position. Its node stays at the origin. A scene calls `Init`
/// (and, for a stored world, `InitFromDataStream`) before the first frame. Main thread only, but for what
/// `ProcessQueue` does on the workers.
class BlockTerrain final : public Engine::Component {
public:
    using TerrainGenerationType = Brickvale::TerrainGenerationType;
    using ChunkKey = int64_t;
    /// A task: the chunk's key and what to do with it.
    using TaskPair = std::pair<ChunkKey, Chunk::ChunkTask>;
    struct BlockChange {
        Engine::Vector3 position;
        uint32_t value = 0;
    };

    static constexpr int kGeneratorCount = 5;
    static constexpr int kMaxThreads = 256;
    /// A cell of a chunk that is not held.
    static constexpr uint32_t kUnloadedCell = 255;

    // Set by `Init`; zero before.
    static inline int64_t mMaxWorldChunkCountPerDimension = 0;
    static inline int64_t mMaxWorldChunkCountPerDimensionHalf = 0;
    static inline int64_t mMaxWorldChunkCountPerDimensionFixOffset = 0;
    static inline std::array<int64_t, Chunk::kNeighbourCount> neighbourIndexOffsets{};
    static inline Engine::Vector3 chunkBBSize;
    static inline Engine::Vector3 chunkCenterOffset;
    /// By radius r: the chunks whose distance from the centre is below r, nearest first.
    static inline std::map<int, std::vector<Engine::Vector2Int>> mRadiusOffsets;
    static inline std::map<int, std::vector<int64_t>> mDiskIndexOffsets;
    /// By radius r: the keys that touch disk r without belonging to it.
    static inline std::map<int, std::vector<int64_t>> mCircleIndexOffsets;

    /// The world's chunk records; set by `InitFromDataStream`, or made in memory by the first save without one.
    std::shared_ptr<Engine::Stream> worldDataStream;
    /// Chunks stay loaded round their positions.
    std::vector<Engine::Ref<Engine::Node>> activeTargets;
    bool update = true;
    /// Which generator fills the chunks that have no record.
    TerrainGenerationType mChunkGenerationType = TerrainGenerationType::TG_Extended;
    float baseHeight = 8;
    int32_t seed = 0;
    Engine::Color SkyColor = Engine::Color::White();
    float ambientIntensity = 1;
    /// Full sunlight.
    uint8_t SunValue = 15;
    float unLitFactor = 1;
    /// Builds the node of a chunk, which must carry a `Chunk`. Unset, a plain node with one is made.
    Engine::Template chunkPrefab;
    Engine::Ref<Materials> materials;
    Engine::Ref<CircuitSimulation> electricGraph;
    int maxVisibilityRange = 20;
    int lastVisibilityRange = 0;
    /// The streaming radius in chunks, 0 .. `maxVisibilityRange` - 2.
    int visibilityRange = 1;
    bool enableChunkCollider = true;
    /// Height band of meshing.
    int chunkBlocksPerHeightSegment = 8;
    std::atomic<bool> useMultiThreading = true;
    std::atomic<int> multiThreadDelayMS = 0;
    std::atomic<int> relightDelayMS = 0;
    std::atomic<int> rebuildDelayMS = 0;
    /// Held while a chunk record is written.
    std::mutex mIOLock;
    /// Workers wanted, 1..256.
    std::atomic<int> threadCount = 2;
    bool showGizmos = false;
    float finishTime = 0;
    int updateCount = 0;
    int dispatchDelay = 10;
    float nextReportTime = 0;
    float reportInterval = 10;

    /// Record offset of every chunk in `worldDataStream`.
    std::unordered_map<ChunkKey, int64_t> mChunkFileOffset;
    /// The loaded chunks. Only the main thread changes it, and then under a lock of its own.
    std::unordered_map<ChunkKey, Chunk*> mChunkHashMap;
    std::vector<Chunk*> visibleChunks;
    std::set<ChunkKey> visibleChunkIndeces;
    std::set<ChunkKey> additionalChunks;
    std::deque<Chunk*> chunkPool;
    std::vector<Chunk*> neighboursLoaded;
    /// The workers' queue; guarded by `mProcessLock`.
    std::list<TaskPair> chunksToProcess;
    /// Completions of worker tasks, for the main thread; guarded by `mDispatchLock`.
    std::vector<std::function<void()>> dispatchedActions;
    std::list<TaskPair> neededChunks;
    std::set<ChunkKey> unNeededChunks;
    std::list<ChunkKey> chunksToProcessQueued;
    std::deque<BlockChange> modifiedBlocks;
    std::vector<ChunkKey> lastActiveIndeces;
    std::list<Chunk*> relightQueue;
    std::deque<Chunk*> chunksToReset;
    std::vector<Chunk*> rebuildChunkNeighbours;
    std::vector<Chunk*> relightChunkNeighbours;
    int maxItemsToLoad = 0;
    /// Writes waiting for the next frame, by chunk key and world position.
    std::unordered_map<ChunkKey, std::map<std::tuple<float, float, float>, uint32_t>> deferredSetBlock;
    /// By local (x, z) of a border column: the links whose meshes a change there affects.
    std::map<std::pair<int, int>, std::vector<int>> neighbourRebuildMapping;
    /// One slot per `TerrainGenerationType`; the last stays empty.
    std::array<std::unique_ptr<TerrainGenerators::ColumnTerrainGen>, kGeneratorCount> terrainGenerators;

    /// Raised with the queue of held-back writes in the next frame; while it has subscribers, `SetBlock` only queues.
    Engine::Event<std::deque<BlockChange>&> ModifiedBlocksReceived;
    Engine::Event<Chunk&> ChunkDataLoaded;
    Engine::Event<Chunk&> ChunkSaved;
    Engine::Event<Chunk&> ChunkReleased;
    Engine::Event<Engine::Vector3, const BlockBase&> BlockDestroyEvent;
    /// Every `SetBlockReal`, before the change is recorded.
    Engine::Event<Engine::Vector3, uint32_t> BlockChangeEvent;

    BlockTerrain();
    ~BlockTerrain() override;

    // Set-up.
    void Init();
    /// Indexes the chunk records of a world data stream. Throws `Engine::EndOfStreamError` for a cut header.
    /// The stream is the caller's: `ClearChunks` keeps it and indexes it again, and only `Close` lets it go.
    void InitFromDataStream(std::shared_ptr<Engine::Stream> stream);
    void Close();
    void ClearChunks();
    /// Writes the record of every held chunk that was edited since its last one.
    void SaveChunks();
    /// Where `Chunk::Save` writes: `worldDataStream`, made in memory when there is none. Under `mIOLock`.
    Engine::Stream& RecordStream();
    static void PreCalcRadiusOffsets(int maxRange);

    int VisibilityRange() const { return visibilityRange; }
    /// Clamped to what the radius tables hold.
    void SetVisibilityRange(int range);
    void ResetLastActiveIndeces();
    bool Initialized() const { return !mChunkHashMap.empty(); }
    bool IsDone() const;
    void SetIsDone(bool done);
    int ItemsToLoad() const;
    bool Loading() const { return ItemsToLoad() > 0; }
    int LoadProgress() const;
    KVCommon::KVRandom& NonDetermRand() { return mNonDetermRand; }

    // Keys and lookups.
    static ChunkKey GetIndexByChunkCoord(int x, int z);
    static void GetChunkCoordByIndex(ChunkKey key, int& x, int& z);
    static std::string GetChunkCoordStringByIndex(ChunkKey key);
    static ChunkKey GetIndexByPosition(Engine::Vector3 position);
    Chunk* GetChunkByPos(Engine::Vector3 position) const;
    bool GetChunkByPos(Engine::Vector3 position, Chunk*& chunk) const;
    /// Turns whole world cell coordinates into the local ones of their chunk (y clamped to 0..63).
    bool GetChunkNormalizedPosition(int& x, int& y, int& z, Chunk*& chunk) const;
    Chunk* FindChunk(ChunkKey key) const;

    // Block reads: 255 where no chunk is held, 0 above and below the world.
    uint32_t GetBlockFull(Engine::Vector3 position) const;
    uint32_t GetBlock(Engine::Vector3 position) const { return GetBlockFull(position) & 0xFFFFFF; }
    const BlockBase& GetBlockBase(Engine::Vector3 position) const;
    /// The chunk must be loaded.
    float GetHeight(Engine::Vector3 position) const;

    // Block writes. They reach the chunks in the next frame, and are dropped for chunks that are not held then.
    Chunk* SetBlock(Engine::Vector3 position, uint32_t value);
    ChunkKey SetBlockReal(Engine::Vector3 position, uint32_t value);
    std::vector<ChunkKey> SetBlockRealList(const std::vector<BlockChange>& changes);
    /// Writes at once, without a rebuild.
    Chunk* SetBlockInstantly(Engine::Vector3 position, uint32_t value);

    /// The nearest hit among the visible chunks.
    bool Raycast(const Engine::Ray& ray, Engine::RaycastHit& hitInfo, Engine::RaycastHit& hitInfoSub, float distance,
                 bool ignoreNonWalkable) const;

    // Pipeline (BlockTerrainPipeline.cpp).
    /// 1 when the process queue is over its limit, 0 when the needed chunks were recomputed, 2 otherwise.
    int InternalUpdate();
    /// One worker step. Worker threads, or the main thread without them.
    void ProcessQueue(int threadIndex);
    void CheckThreadPool();
    void StartThreads();
    void StopThreads();
    bool RecalcNeededChunks(const std::vector<ChunkKey>& activeKeys);
    void ProcessNeededChunks();
    void RemoveUnNeededChunks();
    void ApplyBlockModifications();
    std::pair<std::vector<Chunk*>&, std::vector<Chunk*>&>
    GetRebuildLists(const std::vector<std::pair<Chunk*, Engine::Vector3Int>>& changes);
    /// The caller holds `mProcessLock`.
    bool AddChunkToProcessQueue(Chunk& chunk, Chunk::ChunkTask task, bool highPriority);
    Chunk& FindOrCreateChunk(ChunkKey key, bool& newlyCreated);
    Chunk& FindOrCreateChunk(ChunkKey key);
    void LoadOrGenerateChunk(Chunk& chunk);
    bool ConnectChunks(Chunk& chunk);
    void InformNeighbours(Chunk& chunk);
    void DeleteChunk(Chunk& chunk);
    /// Steps the pipeline on the calling thread until it is idle or `limitMs` have passed.
    void FlushWorkingQueues(int64_t limitMs);
    /// The stored world as static meshes, which stay in the scene.
    void CreateStaticMeshes();

    // Debug views (BlockTerrainDebug.cpp).
    /// The four status lines.
    std::vector<std::string> StatusLines(float realTime) const;
    static void DrawChunk(ChunkKey key, float boxScale, Engine::Color color);
    void DrawChunkBoxes() const;
    /// The texts of the helpers of the chunks whose middle lies within `chunkRadius` of `focus` across the ground, at
    /// their world positions, while `showGizmos` is set (`Chunk::HelperLabels`).
    std::vector<std::pair<Engine::Vector3, std::string>> HelperLabels(Engine::Vector3 focus, float lightRadius,
                                                                      float chunkRadius) const;

    size_t WorkerCount() const { return threadPool.size(); }
    /// Guards `deferredSetBlock`.
    std::mutex& DeferredLock() const { return mDeferredLock; }

protected:
    void OnUpdate() override;
    void OnQuit() override;
    void OnDestroy() override;

private:
    struct QueueLengths {
        size_t processing = 0;
        size_t dispatched = 0;
    };
    /// Fills `mChunkFileOffset` from `worldDataStream`.
    void IndexDataStream();
    /// `worldDataStream` was made in memory by the terrain, and holds only the records of the chunks it dropped.
    bool mOwnsDataStream = false;
    /// Of the chunks waiting for a worker and of the completions waiting for the main thread, each under its lock.
    QueueLengths LockedQueueLengths() const;

    void InitNeighbourRebuildMapping();
    static std::vector<int64_t> RingOffsets(int radius);
    /// Every chunk below the terrain, reset and free for reuse.
    void PoolAllChunks();
    static void ForgetBake(Chunk& chunk);
    /// The part of a step that holds the process queue's lock; returns the queue's length.
    size_t StepQueues();
    void CollectNeededKeys(const std::vector<ChunkKey>& activeKeys);
    void PerFrameStep();
    void RunDispatchedActions();
    void QueueRelights();
    bool TrackTargets();
    void CompleteLoad(Chunk& chunk);
    void CompleteBuild(Chunk& chunk, bool relightOnly);
    Chunk* TakeTask(Chunk::ChunkTask& task);
    void RunTask(Chunk& chunk, Chunk::ChunkTask task);
    void PushDispatched(std::function<void()> action);
    /// For the workers.
    Chunk* FindChunkLocked(ChunkKey key) const;
    Chunk& CreateChunkObject();
    void BakeStaticChunk(ChunkKey key);

    /// Guards `chunksToProcess`; taken before the chunks' locks and `mDispatchLock`.
    mutable std::mutex mProcessLock;
    mutable std::mutex mDispatchLock;
    mutable std::mutex mDeferredLock;
    mutable std::mutex mDoneLock;
    /// Guards `mChunkHashMap` against the workers' lookups; held only briefly, and nothing is taken inside it.
    mutable std::mutex mChunkMapLock;
    /// Tasks that a worker has taken and not yet finished or handed back.
    std::atomic<int> mTasksInFlight = 0;
    std::vector<std::unique_ptr<ChunkWorkerThread>> threadPool;
    KVCommon::KVRandom mNonDetermRand{0};
    bool m_IsDone = true;
    bool mInitialized = false;
};

} // namespace Brickvale
