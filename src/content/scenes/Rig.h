#pragma once

namespace Brickvale {

class GameLogic;

/// Adds the view rig with the eye camera and `VRManager`, the table-top board, the input hub and the touch overlay, and
/// wires the hub to them. The terrain must exist.
void BuildRig(GameLogic& hub);

} // namespace Brickvale
