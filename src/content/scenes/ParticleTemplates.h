#pragma once

#include "engine/core/Node.h"

namespace Brickvale {

/// Chips of a broken block. Their texture sheet is the block atlas.
Engine::Template DestroyBlockParticles();
/// The puff round a block that has just been placed.
Engine::Template BuildBlockParticles();
/// What a footstep kicks up.
Engine::Template DustParticles();

} // namespace Brickvale
