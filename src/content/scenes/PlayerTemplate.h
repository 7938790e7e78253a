#pragma once

#include "engine/core/Node.h"

namespace Brickvale {

/// A participant: `PlayerLogic` with its body, head model, build marker and VR pointers. Needs the `Input` device.
Engine::Template PlayerTemplate();

} // namespace Brickvale
