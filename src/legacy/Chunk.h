#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Shapes.h"
#include "engine/math/Vector.h"
#include "foundation/LegacyTerrainFormat.h"
#include "foundation/noise/KVRandom.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace Engine {
class Node;
class Stream;
struct RaycastHit;
} // namespace Engine

namespace Brickvale {

class BlockBase;
class BlockTerrain;
class ChunkMeshEngine;
class GeometryBuffer;
class Materials;

/// One column of the first-generation terrain: 16 x 16 columns of 64 cells, stored in 18 x 66 x 18 arrays whose
/// border repeats the neighbours' facing columns and whose rows 0 and 65 lie below and above the world. The cell
/// index of stored coordinates is y + 66 x + 1188 z; a local column x, z is stored at x + 1, z + 1, and local height h
/// at stored height h. A worker of the terrain owns the chunk while `IsLocked` is set; whoever touches `mBlockData` or
/// `mLightMap` of a chunk that the terrain holds takes `mBlockDataLock` first. The rest is main-thread only.
class Chunk final : public Engine::Component {
public:
    enum class ChunkState : int32_t {
        Released = 0,
        UnInitialized = 1,
        BlockDataLoaded = 2,
        WaitingForDependencies = 3,
        NeighboursLoaded = 4,
        FinishGeometryBuild = 5,
        WaitingForRelight = 6,
        WaitingForRecolor = 7,
        FinishLight = 8,
        Lighted = 9,
    };

    enum class ChunkTask : int32_t {
        Load = 0,
        BuildAndLight = 1,
        CalcLight = 2,
        Relight = 3,
        Save = 4,
        Release = 5,
        None = 6,
    };

    /// A cell that waits for the objects of its block type.
    struct DeferredObject {
        Engine::Vector3 localPosition;
        const BlockBase* type = nullptr;
    };

    static constexpr int xdim = 18;
    static constexpr int ydim = 66;
    static constexpr int zdim = 18;
    static constexpr int xoffset = ydim;
    static constexpr int zoffset = xdim * ydim;
    static_assert(xoffset == LegacyChunk::kXOffset && zoffset == LegacyChunk::kZOffset);
    static constexpr int kCellCount = xdim * ydim * zdim;
    static constexpr int sChunkHeight = 64;
    static constexpr int sChunkDim = 16;
    static constexpr int sChunkDimTimes2 = 32;
    static constexpr int chunkDimAndMask = 15;
    static constexpr int kColumnCount = sChunkDim * sChunkDim;

    /// Record magic numbers; only the first is written.
    static constexpr int32_t MAGIC_CHUNK_NUMBER_PC = 1234567891;
    static constexpr int32_t MAGIC_CHUNK_NUMBER_OLD = 1234567890;
    /// A record: six int32 values, then the cells of the 64 world rows (docs/formats.md).
    static constexpr int kRecordHeaderSize = 24;
    static constexpr int kRecordCellBytes = kColumnCount * sChunkHeight * 4;
    static constexpr int kRecordSize = kRecordHeaderSize + kRecordCellBytes;

    static constexpr int kNeighbourCount = 9;
    /// The link of the chunk itself.
    static constexpr int kSelf = 4;

    /// The opposite face of each face, in the order of `neighbourOffsets`.
    static constexpr std::array<int, 6> adjacentSideInfo{1, 0, 3, 2, 5, 4};
    /// The index steps across the faces x - 1, x + 1, z - 1, z + 1, below and above.
    static constexpr std::array<int, 6> neighbourOffsets{-xoffset, xoffset, -zoffset, zoffset, -1, 1};

    /// The block-type database of every chunk; set by `BlockTerrain::Init`.
    static inline const Materials* materials = nullptr;

    BlockTerrain* terrain = nullptr;
    int mChunkX = 0;
    int mChunkY = 0;
    int mChunkZ = 0;
    int64_t mChunkIndex = 0;
    int referenceCount = 0;
    bool dataResetted = false;
    /// The world position of local (0, 0, 0).
    Engine::Vector3 chunkBasePos;
    Engine::Bounds mBoundingBox;

    /// Guards `mBlockData`, `mLightMap`, `heightMap` and `maxHeight`. Recursive, as a generator that holds it writes
    /// through the terrain.
    mutable std::recursive_mutex mBlockDataLock;
    /// `BlockValue` cells. Empty after `FreeChunkData`.
    std::vector<uint32_t> mBlockData = std::vector<uint32_t>(kCellCount);
    /// `LightValue` light.
    std::vector<uint16_t> mLightMap = std::vector<uint16_t>(kCellCount);
    /// Where the sunlight of the last pass began.
    int maxAll = 0;
    /// The highest `heightMap` entry.
    int maxHeight = 0;
    /// By local x + 16 z: the stored height of the column's highest block.
    std::array<int, kColumnCount> heightMap{};
    /// By stored x x 18 + stored z; written by the generators, read by nothing else.
    std::array<float, xdim * zdim> mChunkTemperature{};

    /// By link: (dx + 1) + 3 (dz + 1). Null where that chunk is not held.
    std::array<Chunk*, kNeighbourCount> chunkNeighbours{};
    KVCommon::KVRandom chunkRand{0};
    std::deque<DeferredObject> deferredChunkGameObjects;
    Engine::Ref<Engine::Node> additionalObjectsRoot;
    Engine::Ref<Engine::Node> subMeshRoot;
    std::vector<Engine::Ref<ChunkMeshEngine>> subMeshes;

    /// Pipeline flags; see `BlockTerrain`. Written by the main thread and the worker that owns the chunk.
    std::atomic<bool> IsLocked = false;
    std::atomic<bool> InProcessQueue = false;
    std::atomic<bool> InNeededQueue = false;
    /// Light writes received since the last relight. Only written while this chunk or a neighbour is locked.
    std::atomic<int> needsRelight = 0;
    std::atomic<int> rebuildCount = 0;
    /// Cells changed since the record was last written.
    bool dirty = false;
    /// Generators clear it; nothing else reads it.
    bool IsDirty = false;

    float lastLightTime = 0;
    int chunkVertexCount = 0;
    int chunkTriangleCount = 0;
    /// Each probe sample that gets no sun darkens a vertex by this much.
    float darkFactor = 0.5f;
    /// Solid collider blocks go into merged rectangles instead of their own triangles. The merged ones reach no buffer.
    bool disableGreedy = true;
    Engine::Color waitingForNeighbours{1, 1, 0, 1};
    bool debugBlockLight = false;
    bool debugSunlight = false;
    std::vector<Engine::Bounds> debugBB;
    std::vector<Engine::Bounds> blockBB;

    /// The buffer of the task that runs; it stays set after `FreeGeometryBuffer`.
    GeometryBuffer* currentGeomBuffer = nullptr;
    bool ownsGeometryBuffer = false;

    Chunk();
    ~Chunk() override;

    // Layout.
    static constexpr int get1DIndex(int x, int y, int z) { return y + x * xoffset + z * zoffset; }
    static int get1DIndex(Engine::Vector3 stored);
    static Engine::Vector3 getPosBy1DIndex(int index);
    static void getPosBy1DIndex(int index, int& x, int& y, int& z);
    /// Chunk coordinates of a world position; y is its height over 64, truncated.
    static Engine::Vector3 GetChunkPos(Engine::Vector3 position);
    /// x and z within the chunk (0..15), y clamped to 0..64.
    static Engine::Vector3 GetPosInChunkCoords(Engine::Vector3 position);

    // Lifetime.
    void Init(BlockTerrain& owner, int chunkX, int chunkY, int chunkZ, int64_t key);
    void ResetData();
    /// Reads the chunk's record at `offset`. False, with the cells left as air, when the record is cut short or names
    /// another chunk.
    bool Load(Engine::Stream& stream, int64_t offset);
    void GenerateHeightMap();
    /// Writes the record into the terrain's data stream when the cells changed.
    void Save();
    /// Stores the chunk and lets go of its meshes, objects and links.
    void Release();
    void Dispose() {}
    void FreeChunkData();
    void InstantiateDeferredGameObjects();

    // Cells. Positions lie in the chunk.
    uint32_t GetBlock(Engine::Vector3 position) const;
    uint16_t GetLight(Engine::Vector3 position) const;
    /// Local x and z 0..15, stored height 0..65.
    void SetBlockWithHeightUpdate(int x, int y, int z, uint32_t value);
    int GetXZHeight(int x, int z) const { return heightMap[x + sChunkDim * z]; }
    int GetXZHeight(Engine::Vector3 position) const;
    /// Local x, z in -16..31 reach into the links; 0 outside the rows.
    uint32_t GetCubeType(int x, int y, int z) const;
    bool GetNormalizedXYZinChunk(int& x, int& y, int& z, Chunk*& chunk) const;
    const std::array<int, kColumnCount>& HeightMap() const { return heightMap; }

    // Links and states.
    bool NeighboursLoaded();
    bool CanDataBeModified() const;
    ChunkState CurrentChunkState() const { return chunkState.load(); }
    void SetChunkState(ChunkState state) { chunkState = state; }
    ChunkTask CurrentChunkTask() const { return chunkTask; }
    void SetChunkTask(ChunkTask task) { chunkTask = task; }
    ChunkState TargetChunkState() const { return targetChunkState; }
    void SetTargetChunkState(ChunkState state) { targetChunkState = state; }

    // Objects at cells.
    void CreateGameObjectsAt(const BlockBase& type, Engine::Vector3 localPosition);
    void DeleteGameObjectsAt(Engine::Vector3 localPosition);

    // Light (ChunkLight.cpp). Indices are stored indices of this chunk.
    void UpdateLightMap(int index, uint32_t oldCell, uint32_t newCell);
    /// One light pass over a channel: 0 blue, 1 green, 2 red, 3 sun. Needs a geometry buffer.
    void PropagateLightNew(int channel);
    void AddLight(int index, int level, int channel);
    void RemoveLight(int index, int channel);
    /// Stored x and z may reach one chunk past this one.
    int GetLight(int x, int y, int z, int channelShift) const;
    int GetAdjLight(int index, int channel) const;
    void BlendInNeighbourChunks(bool lightOnly);
    /// The packed red, green and blue light of an emitting cell.
    static uint16_t EmitterColor(const BlockBase& type, uint32_t cell);

    // Meshing (ChunkMeshing.cpp).
    void GetGeometryBuffer();
    void FreeGeometryBuffer();
    void RebuildMeshGeometry();
    void Relight();
    void CreateGreedyMesh();
    bool data(int height, int x, int z) const;
    /// Main thread: hands the buffer to the sub-meshes, and the collision geometry to the collider manager.
    void FinishRebuild(bool relightOnly);
    bool RenderComponent() const;
    void SetRenderComponent(bool render);
    bool ColliderComponent() const;
    void SetColliderComponent(bool collide);

    /// The first cell along a world-space ray whose block's own shape is hit.
    bool Raycast(const Engine::Ray& ray, Engine::RaycastHit& hitInfo, Engine::RaycastHit& hitInfoSub, float maxDistance,
                 bool ignoreNonWalkable) const;

    /// A wire box of the chunk coloured by its state.
    void ShowDebug() const;
    /// Its debug boxes, and a marker below its centre.
    void DrawHelpers() const;
    /// The helpers' texts at their world positions: the state at the chunk's middle M, the target state at M + 2, the
    /// reference count at M + 1, and with `debugSunlight` or `debugBlockLight` the sun or red light level of every
    /// stored cell within `lightRadius` of `focus`.
    void HelperLabels(std::vector<std::pair<Engine::Vector3, std::string>>& labels, Engine::Vector3 focus,
                      float lightRadius) const;
    /// The enumeration's name.
    static std::string_view StateName(ChunkState state);

    std::string ToString() const;
    std::string ToString2() const;

    /// Nodes handled by the last light pass of any chunk.
    static inline std::atomic<int> propCount = 0;
    /// Geometry buffers handed out and not yet returned.
    static int ActiveBuffers();
    static int FreeBuffers();
    /// Sub-mesh objects that are free.
    static int PooledMeshes();
    /// The most sub-meshes that all chunks together may have.
    static constexpr int kMaxSubMeshes = 6'000'000 / 5256;

protected:
    void OnDestroy() override;

private:
    friend class LightPass;

    void CreateChildren();
    Engine::Color ProbeLight(const GeometryBuffer& buffer, int index,
                             std::span<const Engine::Vector3Int> offsets) const;
    void FitSubMeshes(size_t count);
    /// The light of every stored cell up to the highest block's, as colours, sun in alpha.
    void FillLightColours(GeometryBuffer& buffer) const;
    void UploadSegment(ChunkMeshEngine& subMesh, size_t segment, bool relightOnly);
    uint16_t& LightAt(int index) { return mLightMap[index]; }

    std::atomic<ChunkState> chunkState = ChunkState::UnInitialized;
    ChunkTask chunkTask = ChunkTask::None;
    ChunkState targetChunkState = ChunkState::UnInitialized;

    /// (index, packed colour) of cells that became sources, and the indices of cells to darken first.
    std::vector<std::pair<int, uint16_t>> mAddLight;
    std::vector<int> mRemoveLight;
    std::map<int, std::vector<Engine::Ref<Engine::Node>>> mAdditionalGameObjects;
    bool mChildrenMade = false;
};

} // namespace Brickvale
