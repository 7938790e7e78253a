#pragma once

#include "engine/math/Vector.h"

namespace Brickvale {

class ChunkTerrain;

/// A place for a newcomer to stand: `wish`, moved along x and z to the nearest loaded dry land that has no tree over it
/// or close by. Where there is none within a short walk, `wish` itself.
Engine::Vector3 NearestOpenGround(const ChunkTerrain& terrain, Engine::Vector3 wish);

} // namespace Brickvale
