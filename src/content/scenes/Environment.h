#pragma once

namespace Brickvale {

class GameLogic;

/// Adds the sky with its light and fog, and gives the eye camera its fade and post-processing. The rig must exist.
void BuildEnvironment(GameLogic& hub);

} // namespace Brickvale
