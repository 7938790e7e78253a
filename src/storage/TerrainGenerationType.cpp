/*
 * Pairs the names of the terrain kinds with their numbers in a static table, so the returned
 * reference stays valid after the call.
 */
#include "storage/TerrainGenerationType.h"

namespace Brickvale {

const TypeUtilities::EnumType& DescribeEnum(TerrainGenerationType) {
    static constexpr TypeUtilities::EnumType::Member kMembers[] = {
        {"TG_Basic", 0}, {"TG_Extended", 1}, {"TG_FlatLand", 2}, {"TG_Continental", 3}, {"TG_Biome", 4},
    };
    static constexpr TypeUtilities::EnumType kType{"TerrainGenerationType", kMembers};
    return kType;
}

} // namespace Brickvale
