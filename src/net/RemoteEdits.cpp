/*
 * Checks edits that came in messages and carries them out on the terrain. IsPlausible judges a
 * whole batch by the missing chunks it touches, IsSound judges a single change or action, and
 * Apply skips what is not sound. Apply does not call IsPlausible, so that check is left to the
 * caller.
 */
#include "net/RemoteEdits.h"

#include "engine/physics/RaycastHit.h"
#include "session/GameLogic.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

#include <set>

using namespace BrickvaleNetwork;
using namespace Engine;

namespace Brickvale::RemoteEdits {
namespace {

/// A larger batch is an explosion or a tool's work, not somebody building.
constexpr size_t kMostChangesWithEffects = 4;
constexpr Vector3 kCornerToCenter{0.5f, 0.5f, 0.5f};

bool IsInWorld(Vector3 position) {
    constexpr float kFarAboveAndBelow = 1e6f;
    // Finiteness is tested first, so no index is computed from NaN or infinity.
    return IsFinite(position) && std::abs(position.y) < kFarAboveAndBelow &&
           ChunkTerrain::GetIndexByPosition(position) != ChunkTerrain::kNoChunk;
}

bool IsSound(const PlayerActionMessage::RaycastHitMsg& hit) {
    // Packs three floats into one vector to test them together.
    return IsInWorld(hit.point) && IsInWorld(hit.normal) && IsFinite(Vector3(hit.uv, hit.distance));
}

void ApplyChange(const BulkBlockChangeMessage::ChangedBlockData& change, GameLogic& hub, bool withEffects) {
    ChunkTerrain& terrain = *hub.terrain;
    terrain.LoadForEditing(change.pos);

    const uint32_t value = BlockValue::WithoutInk(change.id);
    // Read before the change, because the effects need the block that was there.
    const uint32_t existing = terrain.GetBlock(change.pos);
    if (!terrain.materials->TypeOf(value).SetOrRemove(terrain, change.pos, value != BlockValue::kAir)) {
        Log::Info("Chunk with index  : {} not in memory. What to do?", ChunkTerrain::GetIndexByPosition(change.pos));
        return;
    }
    // Also without ink, since placing gives some types a colour of their own.
    if (BlockValue::InkOf(change.id) != BlockValue::InkOf(terrain.GetBlockFull(change.pos))) {
        terrain.SetBlock(change.pos, change.id);
    }
    if (withEffects) {
        hub.DoBlockFX(change.pos - kCornerToCenter, value, existing);
    }
}

} // namespace

// Each missing chunk counts once, however many changes fall in it. Unsound changes are passed
// over, as Apply ignores them, and a count equal to the limit still passes.
bool IsPlausible(const BulkBlockChangeMessage& message, const ChunkTerrain& terrain) {
    std::set<int64_t> missing;
    for (const auto& change : message.modifiedBlocks) {
        if (IsSound(change) && !terrain.GetChunkByPos(change.pos)) {
            missing.insert(ChunkTerrain::GetIndexByPosition(change.pos));
        }
        if (missing.size() > kMostMissingChunks) {
            return false;
        }
    }
    return true;
}

bool IsSound(const BulkBlockChangeMessage::ChangedBlockData& change) {
    return BlockValue::WithoutInk(change.id) < Materials::MAXMATERIALS && IsInWorld(change.pos);
}

bool IsSound(const PlayerActionMessage& action) {
    return IsSound(BulkBlockChangeMessage::ChangedBlockData{action.pos, action.blockID}) &&
           IsInWorld(action.ray.origin) && IsFinite(action.ray.direction) && IsSound(action.hit) &&
           IsSound(action.hitSub);
}

void Apply(const BulkBlockChangeMessage& message, GameLogic& hub) {
    for (const auto& change : message.modifiedBlocks) {
        if (IsSound(change)) {
            // The size of the whole batch decides: of 5 changes with 2 unsound, the other 3 are
            // applied without effects.
            ApplyChange(change, hub, message.modifiedBlocks.size() <= kMostChangesWithEffects);
        }
    }
}

void Apply(const PlayerActionMessage& action, GameLogic& hub) {
    // Unlike a batch, an action is dropped whole if one part is unsound, its ray and hits
    // included.
    if (IsSound(action)) {
        hub.terrain->LoadForEditing(action.pos);
        hub.SetBlock(action.pos, action.blockID, action.ray, RaycastHit(action.hit), RaycastHit(action.hitSub));
    }
}

} // namespace Brickvale::RemoteEdits
