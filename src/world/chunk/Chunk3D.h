#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Component.h"
#include "engine/math/Shapes.h"
#include "foundation/noise/KVRandom.h"
#include "world/chunk/ChunkCells.h"
#include "world/chunk/PackedCells.h"
#include "world/terrain/ChunkStore.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {
class Material;
class Mesh;
class MeshCollider;
class MeshRenderer;
class Stream;
struct RaycastHit;
} // namespace Engine

namespace Brickvale {

class BlockBase;
class ChunkTerrain;
class MBO;

/// One column of the block world, with its neighbours, its light queues, its meshes and the objects at its cells. The
/// terrain pools chunks: after a pipeline step a pointer may stand for another place, so keep positions instead.
/// Main thread only, except that a pool thread may fill one through a generator or `LoadFromRLEStream`.
class Chunk3D final : public Engine::Component, public ChunkCells {
public:
    enum class ChunkState : uint8_t {
        Released,
        UnInitialized,
        BlockDataLoaded,
        WaitingForDependencies,
        NeighboursLoaded,
        FinishGeometryBuild,
        WaitingForRelight,
        WaitingForRecolor,
        FinishLight,
        /// Its meshes have been handed over.
        Lighted
    };

    /// An object that a loaded cell still waits for.
    struct DeferredObject {
        Engine::Vector3 localPosition;
        const BlockBase* type = nullptr;
    };

    static constexpr int kNeighbourCount = 9;
    /// The slot of the chunk itself.
    static constexpr int kSelf = 4;
    static constexpr int kLevelCount = 2;
    /// The longest valid run-length record, in which every cell is a run of six bytes.
    static constexpr size_t kMaxRecordSize = size_t{6} * kColumnCount * ydim;

    /// Counted over all chunks.
    static inline std::atomic<int> buildCountAll = 0;
    static inline std::atomic<int> lightCountAll = 0;
    static inline std::atomic<int> meshCount = 0;

    ChunkTerrain* terrain = nullptr;
    int mChunkX = 0;
    int mChunkZ = 0;
    int64_t mChunkIndex = 0;
    Engine::Bounds boundingBox;
    ChunkState chunkState = ChunkState::UnInitialized;

    bool hasData = false;
    bool hasFeatures = false;
    /// Its neighbours' features have been seen to reach it too. It stays so when those are released.
    bool hasAllFeatures = false;
    bool hasSunlight = false;
    bool hasMesh = false;
    /// Its cells have changed since it was last stored.
    bool IsDirty = false;
    /// It was edited, so it goes first in the queues.
    bool highPriority = false;
    /// Grows as its light changes, until it is meshed again.
    int needsRelight = 0;
    int chunkLODLevel = 0;
    /// The `ChunkMesher` level that the far mesh, `mr[1]`, was built at; 0 while there is none.
    int farMeshLevel = 0;
    /// As last meshed, every cell below this height is a full block, in each of its columns: what lies behind that,
    /// seen over it, is hidden (`TerrainHorizon`).
    int fullBelow = 0;

    /// By `ColumnIndex`: the local y of the highest block. The generators leave out the plants that they add.
    std::array<int, kColumnCount> heightMap{};
    /// By `ColumnIndex`, for the generators' own use.
    std::array<int, kColumnCount> solidHeightMap{};
    std::array<int, kColumnCount> biomeMap{};
    std::array<float, kColumnCount> mChunkTemperature{};
    KVCommon::KVRandom chunkRand{0};

    /// By `NeighbourSlot`; null where none is connected.
    std::array<Chunk3D*, kNeighbourCount> chunkNeighbours{};

    /// By level of detail.
    std::array<Engine::Ref<Engine::MeshRenderer>, kLevelCount> mr;
    /// Where the near mesh's faces or vertices were joined (`FaceMerger`, `VertexWelder`): for each vertex as the
    /// mesher makes it, the one in the mesh that stands for it, or `FaceMerger::kNone`. Empty where they were not.
    std::vector<uint32_t> nearVertexJoins;
    Engine::Ref<Engine::MeshCollider> mc;
    /// Shown with level 0 only.
    Engine::Ref<Engine::Node> additionalObjectsRoot;
    /// One is placed in each frame.
    std::deque<DeferredObject> deferredChunkGameObjects;

    /// Takes over cells that are all air and dark, so that their memory can be made ready on another thread.
    explicit Chunk3D(ChunkCells cells = {}) : ChunkCells(std::move(cells)) {}

    /// For offsets in -1..1. The opposite of slot n is 8 - n.
    static constexpr int NeighbourSlot(int dx, int dz) { return dx + 1 + 3 * (dz + 1); }
    static constexpr int OppositeSlot(int slot) { return kNeighbourCount - 1 - slot; }
    static constexpr Engine::Vector2Int SlotOffset(int slot) { return {slot % 3 - 1, slot / 3 - 1}; }

    /// Prepares a new or pooled chunk for a place. Its cells are left for the loader or the generator to overwrite.
    void Init(ChunkTerrain& parent, int chunkX, int chunkZ, int64_t index);
    /// Stores, disconnects and empties the chunk, and deactivates its node.
    void Release();
    /// Puts a dirty chunk's record into the terrain's store.
    void Save();
    /// The same with a record that was packed from its present cells.
    void Store(ChunkStore::Packed record);

    /// The block value at a terrain position that lies in this chunk's column; air above and below the world.
    uint32_t GetBlock(Engine::Vector3 position) const;
    /// The `LightValue` at a terrain position in this chunk.
    uint16_t GetLight(Engine::Vector3 position) const { return LightAt(LocalIndex(LocalCell(position))); }
    int GetXZHeight(int x, int z) const { return heightMap[ColumnIndex(x, z)]; }

    /// Edits a local cell, and notes what that means for its light. Logs an error for a cell outside the chunk.
    void SetBlockWithHeightUpdate(int x, int y, int z, uint32_t cell);

    /// Writes a cell of a generated structure, which is no edit. Local x and z may reach into the neighbours; those
    /// that a player has changed are left alone, and so is whatever lies beyond them or outside the world.
    void PlaceFeature(Engine::Vector3Int local, uint32_t cell);
    /// Takes up again what the neighbours' structures placed here before this chunk was released and generated anew.
    void RestoreNeighbourFeatures();
    /// Gives the neighbours what this chunk's structures placed in them before they were connected.
    void ShareOverhangs();

    bool NeighboursComplete() const;
    /// Complete, and all nine have their cells.
    bool NeighboursAllBuild() const;
    void ConnectNeighbour(int slot, Chunk3D& other);
    bool RemoveNeighbour(int slot);
    /// Fills the border columns from the neighbours, and the row below the world from the lowest one.
    void BlendInNeighbourChunks(bool lightOnly);

    /// The first cell along the ray whose block's own shape is hit. `hit` lies on the cell's box, `hitSub` on the
    /// shape.
    bool Raycast(const Engine::Ray& ray, Engine::RaycastHit& hit, Engine::RaycastHit& hitSub, float maxDistance,
                 bool ignoreNonWalkable) const;

    /// Clones the type's templates at a local cell.
    void CreateGameObjectsAt(const BlockBase& type, Engine::Vector3 localPosition);
    void DeleteGameObjectsAt(Engine::Vector3 localPosition);

    /// Appends the run-length record (docs/formats.md). Any thread.
    static void CompressRLE(Engine::Stream& stream, const ChunkCells& cells);
    /// Reads a record into the cells as it stands, and does nothing else. Throws `EndOfStreamError`.
    static void DecompressRLE(Engine::Stream& stream, ChunkCells& cells);
    /// Fills cells and heights from a record and queues their lights and objects. `RegisterCircuits` must follow.
    /// False if the record is cut short; what it did not reach is then air.
    bool LoadFromRLEStream(Engine::ByteSpan record);
    /// Makes it a finished chunk of air.
    void LoadAsEmpty();
    /// Hands the circuit blocks that a load has met to the circuit graph.
    void RegisterCircuits();

    /// The raw form: every local cell, uncompressed. Loading throws `DataError`.
    void SaveToStream(Engine::Stream& stream) const;
    void LoadFromStream(Engine::Stream& stream);
    /// The raw form, deflated.
    static Engine::Bytes CompressDeflate(const Chunk3D& chunk);

    /// While a chunk is at rest its cells are packed into runs, and `mBlockData` and `mLightMap` are empty. Whatever
    /// writes them or reads them whole unpacks them first; these read one cell either way.
    uint32_t CellAt(int index) const { return IsPacked() ? mPacked.Cell(index) : mBlockData[index]; }
    uint16_t LightAt(int index) const { return IsPacked() ? mPacked.Light(index) : mLightMap[index]; }
    bool IsPacked() const { return !mPacked.IsEmpty(); }
    /// `count` rows upward from a cell index, within its column, packed or not. Either target may be null.
    void CopyRows(int index, int count, uint32_t* cells, uint16_t* light) const;
    /// Main thread, or one thread for each chunk while the main thread waits, for a chunk that no light pass or build
    /// is about to use. Cells that pack poorly stay as they are until they are edited.
    void PackCells();
    bool PacksPoorly() const { return mPacksPoorly; }
    void UnpackCells();
    /// Unpacks the cells, or gives a pooled chunk that let its memory go new arrays, as a loading thread does before
    /// it fills one. New arrays are dark, and their cells are the loader's or the generator's to overwrite.
    void PrepareCells();
    /// The run-length record of its present cells, packed or not. Any thread.
    ChunkStore::Packed PackRecord() const;
    /// Bytes held for the cells and the light.
    size_t CellBytes() const;

    /// Notes a changed cell for the next light passes.
    void UpdateLightMap(int index, uint32_t oldCell, uint32_t newCell);
    /// Sets one channel of a cell that lies in no border column, and queues the consequences.
    void SetLight(int index, int level, int channel);
    /// At a local cell.
    void AddLight(int x, int y, int z, const Engine::Color& color);
    void RemoveLight(int x, int y, int z);
    /// The brightest level that stands next to a cell. Full sunlight from above counts as 16.
    int GetAdjLight(int index, int channel) const;
    /// Lights the open sky, and queues the edges of its shadows and the light that waits at the chunk's borders.
    void InitSunlight();
    /// Only queues the sky's top cells, and leaves the rest to the flood fill.
    void InitSunlightFullSlow();
    /// Whether `PropagateLight` has anything to do.
    bool LightQueued() const;
    /// Removes and spreads one channel, also through the neighbours. Sunlight must come last of the four. Returns the
    /// chunks that changed, each once per channel until it is meshed again.
    std::vector<Chunk3D*> PropagateLight(int channel);

    /// Fills the border and copies the chunk for the mesher; its light then counts as meshed.
    void CopyForMeshing(ChunkCells& copy);
    /// The two halves of meshing on the calling thread; see `ChunkMesher`.
    void Build(MBO& buffer, int level) const;
    void Light(MBO& buffer, int level);
    /// Makes the mesh that shows a built and lit buffer. Safe on any thread: a builder calls it, so that what the mesh
    /// keeps until it is drawn comes from the builder's memory, not from the main thread's, which it would leave full
    /// of gaps once the mesh is on the GPU.
    static std::shared_ptr<Engine::Mesh> MakeMesh(const MBO& buffer, const Materials& materials);
    /// Hands a built and lit buffer to the level's renderer, and level 0 to the collider as well: as the mesh that
    /// `MakeMesh` made of it, or else as a new one.
    Engine::Mesh* AssignMesh(const MBO& buffer, int level);
    Engine::Mesh* AssignMesh(const MBO& buffer, int level, std::shared_ptr<Engine::Mesh> mesh);
    /// Replaces only the light of the level's mesh. Null if there is no mesh. Where joined vertices of the near mesh
    /// would now take different light, the chunk is built anew instead.
    Engine::Mesh* AssignLight(const MBO& buffer, int level);

    /// Whether a build should make the far mesh as well, at the chunk's distance from the terrain's target.
    bool NeedsFarMesh() const;
    /// Drops a far mesh that no longer shows the chunk as it is.
    void ReleaseFarMesh();
    void SetLOD(int level);
    /// Chooses the level and the near or far materials by the distance to the terrain's target. A far chunk lets its
    /// near mesh go, and has it built again when it comes near; it keeps its collider. A chunk without a far mesh has
    /// it built as it nears the distance at which that is shown.
    void UpdateGeomAndMaterialLOD();
    /// Gives every part of the shown level the terrain's `overrideMaterial`, if it has one and this chunk was shown
    /// by the worker or sequential mode.
    void ApplyOverrideMaterial();
    /// Switches off the level-0 renderer and the collider until the next mesh arrives.
    void HideNearMesh();

protected:
    void OnUpdate() override;

private:
    friend class LightFlood;

    /// `TopRow` by stored x and z.
    using TopRows = std::array<std::array<int, zdim>, xdim>;

    struct LightNode {
        /// Brighter than any light, so that a removal that starts here darkens all its neighbours.
        static constexpr int kOrigin = 255;

        Chunk3D* chunk = nullptr;
        int index = 0;
        /// For a removal, the level that the cell had.
        int level = kOrigin;
    };

    /// A cell that one of this chunk's structures has in a neighbour.
    struct Overhang {
        Engine::Vector3Int local;
        uint32_t cell;
    };

    /// The materials of a level's sub-meshes.
    struct LevelMaterials {
        std::vector<std::shared_ptr<Engine::Material>> near;
        std::vector<std::shared_ptr<Engine::Material>> far;
    };

    void CreateChildren();
    void ResetFlags();
    void ReleaseMeshes();
    void WriteOverhang(const Overhang& overhang) const;
    /// Fills the border of `cells`, which hold this chunk's own, from the neighbours.
    void BlendInto(ChunkCells& cells, bool lightOnly) const;
    void WriteFeatureCell(Engine::Vector3Int local, uint32_t cell);
    void TakeLoadedRun(int x, int z, int bottom, int top, uint32_t cell);
    void QueueShadowEdges(int x, int z, const TopRows& topRows);
    void DrawLightAcrossBorder(int x, int z, int step);
    void MarkLightMeshed();
    void ClearLightQueues();
    bool IsMyTurnForLOD() const;

    int mChunkID = 0;
    /// Edited since `Init`, or loaded from the store.
    bool mHoldsEdits = false;
    bool mPacksPoorly = false;
    std::vector<Overhang> mOverhangs;
    std::vector<int> mLoadedCircuitCells;
    /// By cell index.
    std::unordered_map<int, std::vector<Engine::Ref<Engine::Node>>> mAdditionalGameObjects;
    std::array<LevelMaterials, kLevelCount> mLodMaterials;

    /// The indices of cells that have become light sources, and of those whose light must be worked out again.
    std::vector<int> mAddLight;
    std::vector<int> mRemoveLight;
    /// By channel. Between passes they hold only this chunk's own cells.
    std::array<std::vector<LightNode>, LightValue::kChannelCount> mLightQueueAdd;
    std::array<std::vector<LightNode>, LightValue::kChannelCount> mLightQueueRemove;
    int mAddedToRelightMask = 0;
    /// Holds the cells while `mBlockData` and `mLightMap` are empty.
    PackedCells mPacked;
};

} // namespace Brickvale
