#pragma once

namespace Brickvale {

class GameLogic;

/// Adds "StartRoom", the floating island behind the menus, and the places on it where players wait in the lobby.
void BuildStartRoom(GameLogic& hub);

} // namespace Brickvale
