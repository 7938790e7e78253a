#pragma once

#include "net/GameMessages.h"

namespace Brickvale {

class ChunkTerrain;
class GameLogic;

/// Checks and applies the block edits that other peers have made.
namespace RemoteEdits {

/// One frame of play, a chain of explosions included, stays well below this.
inline constexpr size_t kMostMissingChunks = 32;

/// False if applying it would force in more than `kMostMissingChunks` chunks.
bool IsPlausible(const BrickvaleNetwork::BulkBlockChangeMessage& message, const ChunkTerrain& terrain);
/// Its value is within the table of block types, and its position within the world.
bool IsSound(const BrickvaleNetwork::BulkBlockChangeMessage::ChangedBlockData& change);
bool IsSound(const BrickvaleNetwork::PlayerActionMessage& action);

/// Skips what is not sound, and loads the chunks that are missing. Call it outside an `EditCapture`.
void Apply(const BrickvaleNetwork::BulkBlockChangeMessage& message, GameLogic& hub);
void Apply(const BrickvaleNetwork::PlayerActionMessage& action, GameLogic& hub);

} // namespace RemoteEdits
} // namespace Brickvale
