#pragma once

#include <cstdint>

/// The block values that the generators place whatever their settings.
namespace TerrainGenerators::GeneratedBlocks {

inline constexpr uint32_t kGrass = 2;
inline constexpr uint32_t kSoil = 3;
inline constexpr uint32_t kRock = 4;
inline constexpr uint32_t kSand = 12;
inline constexpr uint32_t kSnow = 1026;

inline constexpr uint32_t kWater = 9;
inline constexpr uint32_t kWaterSurface = 1033;
inline constexpr uint32_t kIce = 79;

inline constexpr uint32_t kCommonPlant = 543;
inline constexpr uint32_t kRarerPlant = 1567;
/// Grows in the desert and in the cold.
inline constexpr uint32_t kHardyPlant = 544;

} // namespace TerrainGenerators::GeneratedBlocks
