#pragma once

namespace Brickvale {

/// The sun's angle on its orbit in radians, at an hour from 0 to 24: 0 at sunrise (06:00) and pi at sunset (22:00).
float SunAngleAt(float hour);

} // namespace Brickvale
