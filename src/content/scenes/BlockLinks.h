#pragma once

namespace Brickvale {

class GameLogic;

/// Gives the hub's terrain its circuits, and lets blocks and their objects reach the hub and the sound.
void BuildBlockLinks(GameLogic& hub);

} // namespace Brickvale
