#pragma once

#include "engine/core/Node.h"

namespace Brickvale {

class MarkerLogic;

/// A participant: `PlayerLogic` with its body, head model, build marker and VR pointers. Needs the `Input` device.
Engine::Template PlayerTemplate();

/// A build marker with its frames, inactive, on a new child of `player`.
MarkerLogic& AddMarker(Engine::Node& player);

} // namespace Brickvale
