#pragma once

namespace Brickvale {

class GameLogic;
struct GameSetup;

/// Adds the clients of the web service and the gallery on a node that is always active. Call it before `BuildMenus`.
void BuildOnline(GameLogic& hub, const GameSetup& setup);

} // namespace Brickvale
