#pragma once

#include "engine/core/Component.h"

namespace Brickvale {

class ChunkTerrain;

/// Marks what a player has set down in the running world, a firework or lit TNT, on the peer that owns the game.
class WorldObject final : public Engine::Component {};

/// Empties the terrain and destroys every `WorldObject`, so that nothing of one world reaches the next.
void ClearWorld(ChunkTerrain& terrain);

} // namespace Brickvale
