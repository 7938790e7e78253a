#pragma once

#include <cstdint>

/// What newer code needs to know of the first-generation column terrain, to read the worlds that it left behind.
namespace Brickvale {

/// Files hold these by name, and a world's generator index has the same numbering.
enum class TerrainGenerationType : int32_t {
    TG_Basic = 0,
    TG_Extended = 1,
    TG_FlatLand = 2,
    TG_Continental = 3,
    TG_Biome = 4,
};

/// Index strides of a first-generation chunk's 18 x 66 x 18 cell array. The y stride is 1.
namespace LegacyChunk {
inline constexpr int32_t kXOffset = 66;
inline constexpr int32_t kZOffset = 18 * kXOffset;
} // namespace LegacyChunk

} // namespace Brickvale
