#pragma once

#include "foundation/LegacyTerrainFormat.h"
#include "storage/EnumType.h"

namespace Brickvale {

/// First-edition headers store the kind of terrain by name.
const TypeUtilities::EnumType& DescribeEnum(TerrainGenerationType);

} // namespace Brickvale
