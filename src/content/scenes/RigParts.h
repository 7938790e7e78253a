#pragma once

#include "engine/core/Node.h"

/// The pieces that `BuildRig` puts together.
namespace Brickvale {

class GameLogic;

/// Sets the hub's `boardManager` and `terrainProxy`.
void BuildBoard(GameLogic& hub);

/// Sets the hub's `touchController`.
void BuildTouchOverlay(GameLogic& hub);

} // namespace Brickvale
