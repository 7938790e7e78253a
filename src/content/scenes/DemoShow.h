#pragma once

namespace Brickvale {

class GameLogic;

/// The show of the start mode Demo, as `assets/scenes/demo.json` lays it out: N shows the next stop, R the present
/// one again, P restarts its walkers and H hides or shows the interface.
void BuildDemoShow(GameLogic& hub);

} // namespace Brickvale
