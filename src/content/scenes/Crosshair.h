#pragma once

namespace Brickvale {

class GameLogic;

/// Marks the middle of the flat screen while the player can aim. Needs the hub's `uiCanvas`.
void BuildCrosshair(GameLogic& hub);

} // namespace Brickvale
