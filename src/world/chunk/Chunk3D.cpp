/*
 * Keeps one chunk of the block world through its reuse in a pool: Init places it, its cells are
 * filled, lit and copied for meshing, and Release saves it and readies it for the next Init. Cells
 * live in plain arrays or in a packed form; code that writes them calls UnpackCells first, while
 * CopyRows reads both. Neighbours are linked by raw pointers, so Release has to clear both ends.
 * Player edits and generated features are kept apart: a chunk that holds edits takes no more
 * features from its neighbours.
 */
#include "world/chunk/Chunk3D.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"
#include "world/terrain/TerrainPipeline.h"

#include <algorithm>
#include <cstring>

namespace Brickvale {

using namespace Engine;

namespace {

/// This many chunks check their level of detail in each frame.
constexpr int kLodGroupSize = 12;

/// Local coordinates that may lie outside the chunk, as the offset of the chunk that holds them.
Vector2Int OwnerOffset(Vector3Int local) {
    // The result's y is a step along z. Local x = -1 with z inside the chunk gives (-1, 0).
    return {ChunkCells::ChunkStepOf(local.x), ChunkCells::ChunkStepOf(local.z)};
}

// The same cell in its owner's own coordinates: x = -1 becomes xdimS - 1.
Vector3Int InOwner(Vector3Int local) {
    return {ChunkCells::WithinChunk(local.x), local.y, ChunkCells::WithinChunk(local.z)};
}

} // namespace

void Chunk3D::Init(ChunkTerrain& parent, int chunkX, int chunkZ, int64_t index) {
    // The terrain pointer survives Release, so it tells a new chunk from a reused one. The ID and
    // the child nodes are made once and kept for each later use.
    if (!terrain) {
        mChunkID = parent.Pipeline().TakeChunkID();
        CreateChildren();
    } else {
        UnpackCells();
        if (!mLightMap.empty()) {
            // Leftover light would make WriteFeatureCell take the new chunk for one that is
            // already lit.
            std::memset(mLightMap.data(), 0, mLightMap.size() * sizeof(uint16_t));
        }
    }
    terrain = &parent;
    materials = parent.materials;
    mChunkX = chunkX;
    mChunkZ = chunkZ;
    mChunkIndex = index;
    chunkBasePos = {static_cast<float>(chunkX) * xdimS, 0, static_cast<float>(chunkZ) * zdimS};
    boundingBox = {chunkBasePos, chunkBasePos + Vector3(xdimS, ydimS, zdimS)};
    chunkNeighbours = {};
    chunkState = ChunkState::UnInitialized;
    ResetFlags();
    ClearLightQueues();

    GetNode().name = fmt::format("Chunk_{}_{}", chunkX, chunkZ);
    GetNode().SetLocalPosition(chunkBasePos);
    GetNode().SetActive(true);
}

void Chunk3D::CreateChildren() {
    mc = GetNode().AddComponent<MeshCollider>();
    for (int level = 0; level < kLevelCount; ++level) {
        mr[level] = GetNode().AddChild(fmt::format("LOD_{}", level)).AddComponent<MeshRenderer>();
        mr[level]->shadowCasting = ShadowCasting::TwoSided;
    }
    additionalObjectsRoot = mr[0]->GetNode().AddChild("AdditionalObjectsRoot");
}

void Chunk3D::ResetFlags() {
    hasData = false;
    hasFeatures = false;
    hasAllFeatures = false;
    hasSunlight = false;
    hasMesh = false;
    fullBelow = 0;
    IsDirty = false;
    highPriority = false;
    mHoldsEdits = false;
    mPacksPoorly = false;
    mOverhangs.clear();
    mLoadedCircuitCells.clear();
}

void Chunk3D::Release() {
    // First, because saving needs the cells, the coordinates and the dirty flag, all of which are
    // reset below.
    Save();
    for (int slot = 0; slot < kNeighbourCount; ++slot) {
        if (Chunk3D* neighbour = chunkNeighbours[slot]) {
            RemoveNeighbour(slot);
            // A slot may hold the chunk itself, and that one has just been cleared; clearing it
            // twice would log an error.
            if (neighbour != this) {
                neighbour->RemoveNeighbour(OppositeSlot(slot));
            }
        }
    }
    ReleaseMeshes();
    // A pooled chunk is given new arrays by the thread that fills it.
    mPacked.Clear();
    for (Node* object : additionalObjectsRoot->Children()) {
        object->DestroyNow();
    }
    mAdditionalGameObjects.clear();
    deferredChunkGameObjects.clear();
    ResetFlags();
    mChunkIndex = 0;
    chunkState = ChunkState::Released;
    GetNode().SetActive(false);
}

void Chunk3D::Save() {
    if (IsDirty) {
        Store(PackRecord());
    }
}

// A packed chunk is unpacked into a temporary, so that saving leaves it packed.
ChunkStore::Packed Chunk3D::PackRecord() const {
    if (!IsPacked()) {
        return ChunkStore::Pack(*this);
    }
    ChunkCells cells;
    mPacked.Unpack(cells);
    return ChunkStore::Pack(cells);
}

// Swaps the plain arrays for a packed copy. Does nothing if the chunk is already packed, has no
// cells, or failed to pack before and has not been edited since.
void Chunk3D::PackCells() {
    if (IsPacked() || mBlockData.empty() || mPacksPoorly) {
        return;
    }
    mPacked = PackedCells::Of(*this);
    if (mPacked.IsEmpty()) {
        // Remembered so that the attempt is not repeated in vain; an edit through
        // SetBlockWithHeightUpdate or a reset allows another.
        mPacksPoorly = true;
        return;
    }
    if (terrain) {
        terrain->Pipeline().ArrayStash().Give(*this);
    } else {
        // Swapping with an empty array frees the memory, which clear() would not.
        CellArray().swap(mBlockData);
        LightArray().swap(mLightMap);
    }
}

void Chunk3D::UnpackCells() {
    if (!IsPacked()) {
        return;
    }
    // The arrays are overwritten whole, so they need not be cleared first.
    if (!terrain || !terrain->Pipeline().ArrayStash().Take(*this)) {
        mBlockData.resize(kCellCount);
        mLightMap.resize(kCellCount);
    }
    mPacked.Unpack(*this);
    mPacked.Clear();
}

// Makes sure there are arrays to fill. If the chunk already has some they are kept as they are;
// Init has zeroed their light when the chunk was reused.
void Chunk3D::PrepareCells() {
    UnpackCells();
    if (!mBlockData.empty()) {
        return;
    }
    // Either way the cells hold whatever was in memory, and are the loader's or the generator's to overwrite.
    if (!terrain || !terrain->Pipeline().ArrayStash().Take(*this)) {
        mBlockData.resize(kCellCount);
        mLightMap.resize(kCellCount);
    }
    std::memset(mLightMap.data(), 0, mLightMap.size() * sizeof(uint16_t));
}

// Copies `count` cells that lie next to each other in the arrays, which is how a column is stored
// from the bottom up. A null target skips that kind of data.
void Chunk3D::CopyRows(int index, int count, uint32_t* cells, uint16_t* light) const {
    if (IsPacked()) {
        mPacked.CopyRows(index, count, cells, light);
        return;
    }
    if (cells) {
        std::copy_n(&mBlockData[index], count, cells);
    }
    if (light) {
        std::copy_n(&mLightMap[index], count, light);
    }
}

size_t Chunk3D::CellBytes() const {
    // Capacity rather than size, since that is the memory actually held.
    return mPacked.ByteSize() + mBlockData.capacity() * sizeof(uint32_t) + mLightMap.capacity() * sizeof(uint16_t);
}

void Chunk3D::Store(ChunkStore::Packed record) {
    const int64_t key = ChunkTerrain::GetIndexByChunkCoord(mChunkX, mChunkZ);
    ChunkStore& store = terrain->chunkStoreBuffers;
    // The record's length has to be read before the record is moved into the store.
    Log::Info("Save Chunk : {} - {} to {} store Stream with Length: {}", mChunkX, mChunkZ,
              store.Contains(key) ? "existing" : "NEW", record.recordLength);
    store.Put(key, std::move(record));
    IsDirty = false;
}

uint32_t Chunk3D::GetBlock(Vector3 position) const {
    if (!IsInsideHeight(position.y)) {
        return BlockValue::kAir;
    }
    return BlockValue::WithoutInk(CellAt(LocalIndex(LocalCell(position))));
}

// The path for edits. Besides the cell it updates the light and the column's height, and marks the
// chunk so that it is saved and keeps its cells from neighbours' features.
void Chunk3D::SetBlockWithHeightUpdate(int x, int y, int z, uint32_t cell) {
    if (x < 0 || x >= xdimS || y < 0 || y >= ydimS || z < 0 || z >= zdimS) {
        Log::Error("Out of bounds in SetBlockWithHeightUpdate with {} / {} / {}", x, y, z);
        return;
    }
    UnpackCells();
    const int index = LocalIndex(x, y, z);
    // The exchange has already stored the new cell when UpdateLightMap runs, so the old value is
    // handed over separately.
    UpdateLightMap(index, std::exchange(mBlockData[index], cell), cell);
    IsDirty = true;
    mHoldsEdits = true;
    mPacksPoorly = false;

    // Air keeps the ink it may carry, and is still air.
    int& height = heightMap[ColumnIndex(x, z)];
    if (BlockValue::WithoutInk(cell) != BlockValue::kAir) {
        height = std::max(height, y);
    } else if (height == y) {
        // Only removing the top block lowers the height. If it was 40, and 39 is air but 38 is
        // not, it becomes 38; an empty column ends at 0.
        while (height > 0 && BlockValue::WithoutInk(mBlockData[LocalIndex(x, height, z)]) == BlockValue::kAir) {
            --height;
        }
    }
}

// Places one cell of a generated feature, which may reach into an adjoining chunk. Cells above,
// below or more than one chunk away are dropped.
void Chunk3D::PlaceFeature(Vector3Int local, uint32_t cell) {
    const Vector2Int offset = OwnerOffset(local);
    if (local.y < 0 || local.y >= ydimS || std::abs(offset.x) > 1 || std::abs(offset.y) > 1) {
        return;
    }
    if (offset == Vector2Int()) {
        WriteFeatureCell(local, cell);
        return;
    }
    // The overhang is kept even if it can be written now, so that ShareOverhangs and the
    // neighbour's RestoreNeighbourFeatures can write it again later.
    WriteOverhang(mOverhangs.emplace_back(Overhang{local, cell}));
}

void Chunk3D::ShareOverhangs() {
    for (const Overhang& overhang : mOverhangs) {
        WriteOverhang(overhang);
    }
}

void Chunk3D::WriteOverhang(const Overhang& overhang) const {
    const Vector2Int offset = OwnerOffset(overhang.local);
    Chunk3D* neighbour = chunkNeighbours[NeighbourSlot(offset.x, offset.y)];
    // A neighbour that is not connected is skipped, and one with edits is left alone, or a feature
    // could overwrite what was built there.
    if (neighbour && !neighbour->mHoldsEdits) {
        neighbour->WriteFeatureCell(InOwner(overhang.local), overhang.cell);
    }
}

// The counterpart of ShareOverhangs: this chunk pulls in what its neighbours' features place in
// it, for instance after its own cells have been replaced.
void Chunk3D::RestoreNeighbourFeatures() {
    if (mHoldsEdits) {
        return;
    }
    for (int slot = 0; slot < kNeighbourCount; ++slot) {
        if (const Chunk3D* neighbour = chunkNeighbours[slot]) {
            for (const Overhang& overhang : neighbour->mOverhangs) {
                // Seen from a neighbour at offset (1, 0), this chunk lies at (-1, 0), so the
                // offsets must be opposite. Overhangs meant for other chunks are passed over.
                if (OwnerOffset(overhang.local) == -SlotOffset(slot)) {
                    WriteFeatureCell(InOwner(overhang.local), overhang.cell);
                }
            }
        }
    }
}

void Chunk3D::WriteFeatureCell(Vector3Int local, uint32_t cell) {
    UnpackCells();
    int& height = heightMap[ColumnIndex(local.x, local.z)];
    height = std::max(height, local.y);

    const int index = LocalIndex(local);
    const uint32_t old = std::exchange(mBlockData[index], cell);
    // Light may have reached this cell from elsewhere before the chunk has sunlight of its own. An
    // unlit cell needs no correction, and writing the same value again queues nothing.
    const bool isLit = hasSunlight || mLightMap[index] != 0;
    if (isLit && old != cell) {
        UpdateLightMap(index, old, cell);
        terrain->Pipeline().QueueForLight(*this);
    }
}

bool Chunk3D::NeighboursComplete() const {
    return std::ranges::find(chunkNeighbours, nullptr) == chunkNeighbours.end();
}

bool Chunk3D::NeighboursAllBuild() const {
    return std::ranges::all_of(chunkNeighbours, [](const Chunk3D* chunk) { return chunk && chunk->hasData; });
}

// Sets this side of the link only; the other chunk needs a call of its own. The call that fills
// the last slot queues the chunk for light.
void Chunk3D::ConnectNeighbour(int slot, Chunk3D& other) {
    if (chunkNeighbours[slot]) {
        Log::Error("Already connected to nIndex : {}", slot);
        return;
    }
    chunkNeighbours[slot] = &other;
    if (NeighboursComplete()) {
        terrain->Pipeline().QueueForLight(*this);
    }
}

bool Chunk3D::RemoveNeighbour(int slot) {
    if (!chunkNeighbours[slot]) {
        Log::Error("Already disconnected to nIndex : {}", slot);
        return false;
    }
    // Tested before the slot is cleared, so the mesh is hidden when the first neighbour goes and
    // not again for the others.
    if (NeighboursComplete()) {
        HideNearMesh();
    }
    chunkNeighbours[slot] = nullptr;
    return true;
}

void Chunk3D::BlendInNeighbourChunks(bool lightOnly) {
    UnpackCells();
    BlendInto(*this, lightOnly);
}

// Fills the border columns of `cells` from the neighbours that own them. With lightOnly, the
// neighbours' blocks are not copied. Where a slot is empty the border keeps what it held.
void Chunk3D::BlendInto(ChunkCells& cells, bool lightOnly) const {
    for (int z = 0; z < zdim; ++z) {
        for (int x = 0; x < xdim; ++x) {
            // The loops count padded columns, so x = 0 stands for local -1, which belongs to a
            // neighbour.
            const Vector3Int local(x - 1, 0, z - 1);
            const Vector2Int offset = OwnerOffset(local);
            const Chunk3D* owner = chunkNeighbours[NeighbourSlot(offset.x, offset.y)];
            const int target = LocalIndex(local);
            if (owner && owner != this) {
                owner->CopyRows(LocalIndex(InOwner(local)), ydimS, lightOnly ? nullptr : &cells.mBlockData[target],
                                &cells.mLightMap[target]);
            }
            // Repeats the column's lowest block in the padding beneath it, for the chunk's own
            // columns too.
            cells.mBlockData[target - 1] = cells.mBlockData[target];
        }
    }
}

// Fills `copy` with the cells and their borders, so that meshing can work on it apart from the
// chunk. An unpacked chunk also refreshes its own borders on the way; a packed one is left
// untouched.
void Chunk3D::CopyForMeshing(ChunkCells& copy) {
    if (IsPacked()) {
        // A chunk at rest is rebuilt when a neighbour changes; it need not be unpacked for that.
        copy.mBlockData.resize(kCellCount);
        copy.mLightMap.resize(kCellCount);
        mPacked.Unpack(copy);
        copy.chunkBasePos = chunkBasePos;
        copy.materials = materials;
        BlendInto(copy, false);
    } else {
        BlendInNeighbourChunks(false);
        copy = *this;
    }
    MarkLightMeshed();

    // The outermost chunks have no sunlight yet, and would draw a dark seam round the visible world.
    for (int z = 0; z < zdim; ++z) {
        for (int x = 0; x < xdim; ++x) {
            const Vector2Int offset = OwnerOffset({x - 1, 0, z - 1});
            const Chunk3D* owner = chunkNeighbours[NeighbourSlot(offset.x, offset.y)];
            if (owner && owner != this && !owner->hasSunlight) {
                // Only the copy is lit, so the stored light of both chunks stays as it was.
                copy.LightOpenSky(x, z, copy.TopRow(x, z));
            }
        }
    }
}

void Chunk3D::CreateGameObjectsAt(const BlockBase& type, Vector3 localPosition) {
    for (const Template& source : type.chunkLocalPrefabs) {
        // The template's own position is kept as an offset from the cell.
        Node& object = additionalObjectsRoot->Instantiate(
            source, [&](Node& node) { node.SetLocalPosition(node.LocalPosition() + localPosition); });
        mAdditionalGameObjects[LocalIndex(LocalCell(localPosition))].emplace_back(object);
    }
}

void Chunk3D::DeleteGameObjectsAt(Vector3 localPosition) {
    const Vector3Int cell = LocalCell(localPosition);
    // Objects still waiting are dropped as well, or OnUpdate would later create them for a block
    // that is gone.
    std::erase_if(deferredChunkGameObjects,
                  [&](const DeferredObject& waiting) { return LocalCell(waiting.localPosition) == cell; });
    if (const auto objects = mAdditionalGameObjects.extract(LocalIndex(cell))) {
        for (const Ref<Node>& object : objects.mapped()) {
            // The object may have been destroyed by other means since it was recorded.
            if (object) {
                object->Destroy();
            }
        }
    }
}

void Chunk3D::OnUpdate() {
    if (!hasMesh) {
        return;
    }
    if (IsMyTurnForLOD()) {
        UpdateGeomAndMaterialLOD();
    }
    if (!deferredChunkGameObjects.empty()) {
        // One object a frame spreads the cost of a chunk with many. It is copied out first because
        // pop_front destroys the entry.
        const DeferredObject next = deferredChunkGameObjects.front();
        deferredChunkGameObjects.pop_front();
        CreateGameObjectsAt(*next.type, next.localPosition);
    }
}

// Spreads the checks over frames by ID. With 100 IDs the period is (100 + 11) / 12 = 9, and chunk
// 30, in group 2, has its turn when the frame count modulo 9 is 2. The minimum of 1 avoids a
// division by zero.
bool Chunk3D::IsMyTurnForLOD() const {
    const int period = std::max((terrain->Pipeline().ChunkIDCount() + kLodGroupSize - 1) / kLodGroupSize, 1);
    return Time::FrameCount() % period == mChunkID / kLodGroupSize;
}

} // namespace Brickvale
