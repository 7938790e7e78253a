#pragma once

#include "engine/core/Node.h"

/// The pieces that `BuildRig` puts together.
namespace Brickvale {

class GameLogic;

/// The panel that plays the tutorial's clips, fixed in the play area.
void AddTutorialPanel(Engine::Node& rig);

/// The few switches that ride on the off hand's controller during a game.
void AddQuickMenu(Engine::Node& rig, GameLogic& hub);

/// Sets the hub's `boardManager` and `terrainProxy`.
void BuildBoard(GameLogic& hub);

/// Sets the hub's `touchController`.
void BuildTouchOverlay(GameLogic& hub);

} // namespace Brickvale
