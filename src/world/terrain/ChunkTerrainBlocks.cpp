/*
 * Reads and edits single cells, casts rays over the loaded chunks and draws a map of them. A
 * position becomes a chunk index, is looked up in `chunkHashMap`, and then becomes a cell local to
 * that chunk; block queries read air where no chunk is found. An edit goes from `SetBlock` through
 * `SetBlockInstantly`, then queues the affected chunks with the pipeline and informs the circuit
 * graph. The lookups take no lock themselves, whereas `SetBlock` holds the workers' lock from its
 * first lookup to its end.
 */
#include "engine/formats/Image.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Texture.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"
#include "world/terrain/CircuitSimulation.h"
#include "world/terrain/TerrainPipeline.h"
#include "world/terrain/TerrainWorkers.h"

#include <mutex>

namespace Brickvale {

using namespace Engine;

namespace {

constexpr std::array<Vector3, 4> kSideSteps{Vector3::Back(), Vector3::Forward(), Vector3::Left(), Vector3::Right()};

constexpr int kMapSize = 256;
constexpr uint32_t kTestLamp = 89;

} // namespace

Chunk3D* ChunkTerrain::GetChunkByIndex(int64_t index) const {
    Chunk3D* const* chunk = chunkHashMap.Find(index);
    return chunk ? *chunk : nullptr;
}

Chunk3D* ChunkTerrain::GetChunkByPos(Vector3 position) const {
    return GetChunkByIndex(GetIndexByPosition(position));
}

// Tests the bounding box of each loaded chunk in turn, so its cost grows with their number, unlike
// the index lookup in `GetChunkByPos`.
bool ChunkTerrain::ContainsPos(Vector3 position) const {
    return std::ranges::any_of(chunkHashMap,
                               [&](const auto& entry) { return entry.second->boundingBox.Contains(position); });
}

// The value keeps its ink. A disabled terrain reads as air, as does a position without a chunk.
uint32_t ChunkTerrain::GetBlockFull(Vector3 position) const {
    const Chunk3D* chunk = IsEnabled() ? GetChunkByPos(position) : nullptr;
    const int y = FloorToInt(position.y);
    if (!chunk || y < -1 || y > ChunkCells::ydimS) {
        return BlockValue::kAir;
    }
    const Vector3Int local = ChunkCells::LocalCell(position);
    return chunk->CellAt(ChunkCells::LocalIndex(local.x, y, local.z));
}

uint32_t ChunkTerrain::GetBlock(Vector3 position) const {
    return BlockValue::WithoutInk(GetBlockFull(position));
}

BlockBase& ChunkTerrain::GetBlockBase(Vector3 position) const {
    return materials->TypeOf(GetBlockFull(position));
}

int ChunkTerrain::GetXZHeight(Vector3 position) const {
    const Chunk3D* chunk = GetChunkByPos(position);
    const Vector3Int local = ChunkCells::LocalCell(position);
    return chunk ? chunk->GetXZHeight(local.x, local.z) : kUnknownHeight;
}

// Writes the cell and updates the column height, but raises no event, takes no lock and queues no
// rebuild; `SetBlock` adds those. Null means that nothing was written, because the height is out
// of range or no chunk is there.
Chunk3D* ChunkTerrain::SetBlockInstantly(Vector3 position, uint32_t cell) {
    Chunk3D* chunk = ChunkCells::IsInsideHeight(position.y) ? GetChunkByPos(position) : nullptr;
    if (chunk) {
        const Vector3Int local = ChunkCells::LocalCell(position);
        chunk->SetBlockWithHeightUpdate(local.x, local.y, local.z, cell);
    }
    return chunk;
}

Chunk3D* ChunkTerrain::SetBlock(Vector3 position, uint32_t cell) {
    // Raised before the lock and the write, so a listener that reads the cell still finds the old
    // value.
    SetBlockEvent.Raise(position, cell);
    // Workers light and queue chunks under their lock, and fill a new chunk without it; its generator would write
    // over the edit.
    const std::unique_lock lock =
        HasWorkers() ? std::unique_lock(mWorkers->Lock()) : std::unique_lock<std::recursive_mutex>();
    if (const Chunk3D* target = GetChunkByPos(position); target && HasWorkers() && !mWorkers->IsFilled(*target)) {
        return nullptr;
    }
    // Must be read before the write, which overwrites the only copy; the circuit graph needs it
    // below.
    const uint32_t oldValue = GetBlock(position);
    Chunk3D* chunk = SetBlockInstantly(position, cell);
    if (!chunk) {
        return nullptr;
    }

    // Only an edit on a chunk's border has a side step that lands in another chunk: an inner cell
    // queues no neighbour, an edge cell one and a corner cell two. A neighbour that is not loaded
    // comes back null, which `AddChunkToBuildQueue` ignores.
    for (const Vector3& step : kSideSteps) {
        Chunk3D* neighbour = GetChunkByPos(Floor(position) + step);
        if (neighbour != chunk) {
            AddChunkToBuildQueue(neighbour);
        }
    }
    AddChunkToBuildQueue(chunk);

    const auto isCircuit = [&](uint32_t value) {
        return materials->TypeOf(value).category == BlockBase::Category::Electrics;
    };
    // Testing both values covers placing, removing and replacing a circuit block. `oldValue` came
    // from `GetBlock` and has no ink, so only the new value is stripped here.
    if (electricGraph && (isCircuit(oldValue) || isCircuit(cell))) {
        electricGraph->CellChanged(position, oldValue, BlockValue::WithoutInk(cell));
    }
    return chunk;
}

void ChunkTerrain::AddChunkToBuildQueue(Chunk3D* chunk) {
    // Once a chunk is sunlit its first light or mesh may be under way, and would miss the edit.
    if (chunk && (chunk->hasMesh || chunk->hasSunlight)) {
        Pipeline().QueueEdited(*chunk);
    }
}

Chunk3D* ChunkTerrain::Raycast(const Ray& ray, RaycastHit& hit, RaycastHit& hitSub, float maxDistance,
                               bool ignoreNonWalkable) const {
    hit = {};
    hitSub = {};
    // A ray with a NaN or infinite part hits nothing, and both results stay cleared.
    if (!IsFinite(ray.origin) || !IsFinite(ray.direction)) {
        return nullptr;
    }
    Chunk3D* nearest = nullptr;
    for (const auto& [index, chunk] : chunkHashMap) {
        RaycastHit onBox;
        RaycastHit onShape;
        if (chunk->Raycast(ray, onBox, onShape, maxDistance, ignoreNonWalkable) &&
            (!nearest || onShape.distance < hit.distance)) {
            nearest = chunk;
            hit = onBox;
            hitSub = onShape;
        }
    }
    return nearest;
}

void ChunkTerrain::GetTerrainMap() {
    Image map(kMapSize, kMapSize);
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            // The map is centred on the world's origin: pixels 0 to 255 stand for cells -128 to
            // 127 on both axes.
            Vector3 position = ToFloat(Vector3Int(x - kMapSize / 2, 0, y - kMapSize / 2));
            const Chunk3D* chunk = GetChunkByPos(position);
            if (chunk && chunk->hasFeatures) {
                // The column's height replaces the zero y, so that the block read next is the one
                // at that height.
                position.y = static_cast<float>(GetXZHeight(position));
                map.At(x, y) = ToColor32(materials->TypeOf(BlockValue::IdOf(chunk->GetBlock(position))).mMapColor);
            }
        }
    }
    mapTexture = std::make_shared<Texture>(map);
}

void ChunkTerrain::SetTestBlocks(const Chunk3D& chunk) {
    const auto y = static_cast<float>(chunk.GetXZHeight(ChunkCells::xdimS / 2, ChunkCells::zdimS / 2) + 1);
    if (ChunkCells::IsInsideHeight(y)) {
        materials->TypeOf(kTestLamp).SetOrRemove(*this, {2, y, 2}, true);
    }
}

} // namespace Brickvale
