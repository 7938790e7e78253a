#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/OrderedMap.h"
#include "engine/math/Color.h"
#include "engine/math/Shapes.h"
#include "engine/math/Vector.h"
#include "world/terrain/ChunkStore.h"
#include "world/terrain/ConversionMapping.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace Engine {
class Material;
class Stream;
class Texture;
struct RaycastHit;
} // namespace Engine

namespace TerrainGenerators {
class TerrainGenBase;
}

namespace Brickvale {

class BlockBase;
class Chunk3D;
class CircuitSimulation;
class Materials;
class ChunkWorkerThread;
class TerrainPipeline;
class TerrainWorkers;
struct ThreadData;

/// The block world: it streams chunks in and out round a target, answers reads, edits and ray casts, and saves what was
/// edited. Its node stays at the origin. A position names the cell that it lies in. Main thread only.
class ChunkTerrain final : public Engine::Component {
public:
    struct BlockChange {
        Engine::Vector3 position;
        uint32_t cell = 0;
    };

    static constexpr int64_t kMaxWorldChunkCountPerDimension = int64_t{1} << 20;
    /// The index of every place beyond the edge of the world.
    static constexpr int64_t kNoChunk = -1;
    static constexpr int kMaxVisibilityRange = 31;
    /// What `GetXZHeight` answers where nothing is loaded.
    static constexpr int kUnknownHeight = 255;

    /// Required before the terrain is created.
    Engine::Ref<Materials> materials;
    Engine::Ref<CircuitSimulation> electricGraph;
    /// Chunks are streamed round its LOCAL position. If unset at creation, the main camera or else the terrain itself.
    Engine::Ref<Engine::Node> target;
    /// Call its `Init` after changing it or `seed`.
    Engine::Ref<TerrainGenerators::TerrainGenBase> terrainGenerator;
    int32_t seed = 0;
    /// The name of the world.
    std::string filename;
    /// The world came from memory, and is not to be saved.
    bool volatileMode = false;

    /// Chunks are loaded to a distance below this less one, and drawn where all their neighbours are loaded.
    int visibilityRange = 10;
    /// A square instead of a circle. Read by `Init`.
    bool rectangularOffsets = false;
    bool multiThreading = true;
    bool generateMeshCollider = true;
    /// The milliseconds that `FinishPipeline` works in each frame at least, which leaves room in a frame of 60 a second
    /// for the rest of it.
    float perCycleLoadingTime = 10;

    /// The worker mode, an alternative to the staged pipeline that runs only after `CheckThreads`: this many threads
    /// load, light and mesh chunks at once, and the main thread's steps hand their meshes over.
    int threadCount = 4;
    /// The steps without any change in the remaining work after which `IsDeadLocked` reports.
    int maxStepsWithoutProgress = 10000;
    /// The chunks that the worker and sequential modes have shown. Released chunks leave it.
    std::unordered_set<Chunk3D*> visibleChunks;
    /// When set, the chunks that the worker and sequential modes have shown are drawn with this material alone.
    std::shared_ptr<Engine::Material> overrideMaterial;

    bool useLOD = true;
    /// Scales the distances at which detail is given up.
    float lodBias = 1;
    bool useMaterialLOD = false;
    float materialLODDistance = 32;

    /// Their product is the global shader colour "_SunLight".
    Engine::Color SkyColor = Engine::Color::White();
    float ambientIntensity = 1;
    /// The brightness of blocks that are drawn without light.
    float unLitFactor = 1;

    /// The loaded chunks by index, in the order of their arrival. Only the terrain changes it.
    Engine::OrderedMap<int64_t, Chunk3D*> chunkHashMap;
    ChunkStore chunkStoreBuffers;
    /// Painted by `GetTerrainMap`.
    std::shared_ptr<Engine::Texture> mapTexture;

    /// The position and the new cell of every `SetBlock`, before the cell changes, and also where nothing is loaded.
    Engine::Event<Engine::Vector3, uint32_t> SetBlockEvent;
    Engine::Event<> TerrainStreamLoaded;
    /// From 0 to 1, in each frame of `FinishPipeline`.
    Engine::Event<float> ChunkLoadingProgress;
    /// The pipeline has turned idle.
    Engine::Event<> TerrainFinishBuild;
    /// For tools to raise; the terrain itself does not.
    Engine::Event<std::span<const BlockChange>> ModifiedBlocksReceived;
    Engine::Event<Chunk3D&> ChunkDataLoaded;
    Engine::Event<Chunk3D&> ChunkSaved;
    Engine::Event<Chunk3D&> ChunkReleased;

    ChunkTerrain();
    ~ChunkTerrain() override;

    static int64_t GetIndexByChunkCoord(int chunkX, int chunkZ);
    static int64_t GetIndexByPosition(Engine::Vector3 position);
    /// The chunk's z is the result's y.
    static Engine::Vector2Int GetChunkCoordByIndex(int64_t index);

    /// Runs at creation: compiles the materials if need be, clears the terrain and initialises the generator.
    void Init();
    /// Drops all chunks, all work, the store and the circuits.
    void Clear();
    /// At least one chunk is loaded.
    bool IsInitialized() const { return !chunkHashMap.IsEmpty(); }
    /// Waits for the chunks that a loading screen has the pool fill, and lets them join the rest. Before the generator
    /// or its seed changes.
    void FinishFilling();

    bool DisableLOD() const { return mDisableLOD; }
    void SetDisableLOD(bool disable);
    /// A note for callers; the terrain goes on regardless.
    bool IsStopped() const { return mStopped; }
    void SetStopped(bool stopped);

    /// Null where nothing is loaded. The height plays no part.
    Chunk3D* GetChunkByPos(Engine::Vector3 position) const;
    Chunk3D* GetChunkByIndex(int64_t index) const;
    bool ContainsPos(Engine::Vector3 position) const;

    /// The cell with its ink. Air where nothing is loaded, and while the terrain is disabled.
    uint32_t GetBlockFull(Engine::Vector3 position) const;
    /// Without the ink.
    uint32_t GetBlock(Engine::Vector3 position) const;
    BlockBase& GetBlockBase(Engine::Vector3 position) const;
    /// The y of the column's highest block.
    int GetXZHeight(Engine::Vector3 position) const;

    /// The one way to edit: raises `SetBlockEvent`, writes the cell and queues the chunk for new light and meshes.
    /// Null, and nothing is written, where nothing is loaded or above and below the world, and, while workers run,
    /// in a chunk that they are still to fill. Main thread.
    Chunk3D* SetBlock(Engine::Vector3 position, uint32_t cell);
    /// Only writes the cell.
    Chunk3D* SetBlockInstantly(Engine::Vector3 position, uint32_t cell);
    /// Puts a chunk first in line for new light and meshes, unless its first ones are still to come.
    void AddChunkToBuildQueue(Chunk3D* chunk);

    /// The chunk of the nearest block that the ray hits, or null. `hit` lies on the cell's box, `hitSub` on the block's
    /// own shape. `ignoreNonWalkable` passes through blocks that are no colliders.
    Chunk3D* Raycast(const Engine::Ray& ray, Engine::RaycastHit& hit, Engine::RaycastHit& hitSub, float maxDistance,
                     bool ignoreNonWalkable = false) const;

    /// One step of the pipeline, as in every frame: it loads what is missing, lights one chunk, starts one build and
    /// hands over one mesh. With `waitForBuild` it waits for a running build when there is nothing else to do, but
    /// behind a loading screen.
    void UpdateInternal(bool waitForBuild = false);
    /// Steps until the pipeline is idle round the target's present position.
    void FinishPipelineDirect();
    /// The same spread over frames, as a routine of `runner` or else of the terrain.
    void FinishPipeline(std::function<void()> done = {}, Engine::Component* runner = nullptr);
    /// Makes the next step load a chunk wherever it is. It stays until the target enters another chunk.
    void ForceAdditionalChunkLoad(int64_t index);
    /// Loads a chunk at once, wherever it is, with all the trees that will ever reach into it. To bound the memory, it
    /// may store and release other chunks outside the area: make each edit right after the call for its chunk.
    void LoadForEditing(int64_t index);
    /// The same for the chunk of a cell, and for those near enough to hold blocks that react to its change.
    void LoadForEditing(Engine::Vector3 position);
    /// The pipeline has work.
    bool IsLoading() const;
    /// The chunks that wait for light or for a build.
    int WorkItemCount() const;
    /// The builds that have yet to be handed over.
    int MainItemCount() const;
    int WorkRemainCount() const { return WorkItemCount() + MainItemCount(); }
    TerrainPipeline& Pipeline();

    /// Starts worker threads until there are `threadCount`, when `multiThreading` is on; otherwise prepares for the
    /// work to be done by the main thread's steps. From then on `UpdateInternal` runs the worker mode. Main thread.
    void CheckThreads();
    /// Asks every worker to stop after its present work; with `waitForEnd` waits for them, hands over what they
    /// finished and returns the terrain to the staged pipeline, which carries on with the remaining work. Main thread.
    void StopThreads(bool waitForEnd);
    /// Does one piece of a worker's work: loads, lights or meshes one chunk. -1 counts as 0. Any thread, one call for
    /// each index at a time.
    bool ExecuteThreadWork(int index);
    /// Hands one finished mesh over. Main thread; always false.
    bool ExecuteMainWork();
    /// Takes a chunk out of the first of the load, light and build queues that holds it, or drops its finished meshes.
    bool RemoveChunkFromWorkingQueues(Chunk3D& chunk);
    /// Called once a step: true, with a report in the log, when the remaining work has not changed for more than
    /// `maxStepsWithoutProgress` calls. Main thread.
    bool IsDeadLocked();
    /// The worker mode is running, with threads or without.
    bool HasWorkers() const;
    const std::vector<std::unique_ptr<ChunkWorkerThread>>& BuildThreads() const;
    const std::vector<std::unique_ptr<Brickvale::ThreadData>>& ThreadData() const;
    int ThreadsWorking() const;
    int ThreadsRunning() const;
    /// Counts a diagnostic message, by the step at which it came. Any thread.
    void AddLog(const std::string& message);
    /// Logs each message with its count.
    void PrintLog();

    /// The sequential mode: one whole update on the calling thread, in which the area round the target is loaded,
    /// lit and meshed. Not while the worker mode runs. Main thread.
    void Update2();
    /// Builds the whole area round the target at once, in whichever mode runs, and logs how long that took.
    void Build(int maxLoopCount);
    /// Makes the terrain ready for `Build`, unless workers are still running.
    void BuildInit();
    /// What a frame does: the circuits, then a pipeline step.
    void BuildStep();

    /// From 0 (near) to 3.
    int GetLODLevel(float distance) const;
    /// The level of `ChunkMesher` for a far mesh at this distance, 1 to 3; `current` is the level that the mesh
    /// has now, or 0 for none.
    int GetFarMeshLevel(float distance, int current = 0) const;
    float Get2DDistanceFromTarget(Engine::Vector3 position) const;

    /// Runs `Chunk3D::Save` on every loaded chunk. Call it before `SaveRLE`.
    void SaveLoadedChunks();
    /// Writes the store as a terrain stream, from the start of `output`.
    void SaveRLE(Engine::Stream& output) const;
    /// Replaces the store and raises `TerrainStreamLoaded`; call `Clear` first. A stream that is no file turns
    /// `volatileMode` on, unless `ignoreVolatile`. Throws `DataError`.
    void LoadRLE(Engine::Stream& input, bool ignoreVolatile = false);
    /// The same for the records of a stream from memory that were read elsewhere, so that a large one costs this
    /// thread nothing.
    void LoadRecords(ChunkStore records);
    /// Clears the terrain and fills the store from first-generation chunk records. Throws `DataError`.
    void ImportLegacyBlockData(Engine::Stream& input);
    /// Puts first-generation chunk records into `store`, their block values turned by `mapping`. Any thread. Throws
    /// `DataError`, and keeps the records that came before.
    static void ReadLegacyBlockData(Engine::Stream& input, const ConversionMapping::Map& mapping, ChunkStore& store);

    /// Paints the loaded chunks round the origin, seen from above, into a new `mapTexture`.
    void GetTerrainMap();
    /// Places a lamp near the origin, just above the middle of the chunk.
    void SetTestBlocks(const Chunk3D& chunk);

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void CreatePipeline();
    class ShortSteps;
    Engine::Routine FinishPipelineOverFrames(std::function<void()> done);

    bool IsSettled();
    TerrainWorkers& Workers();

    std::unique_ptr<TerrainPipeline> mPipeline;
    std::unique_ptr<TerrainWorkers> mWorkers;
    /// The `FinishPipeline` routines under way.
    int mLoadingScreens = 0;
    bool mDisableLOD = false;
    bool mStopped = false;
};

} // namespace Brickvale
