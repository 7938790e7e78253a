#pragma once

#include <cstdint>

/// Simplex noise in about -1..1, on one table that the whole program shares. Any thread may sample it, but never while
/// `Init` runs. Saved worlds depend on its exact values.
namespace TerrainGenerators::SimplexNoise {

/// Seed 0 restores the reference table. `legacy` draws the table from the generator that old worlds were made with.
void Init(int32_t seed, bool legacy);

float GetNoise(double x, double y);
float GetNoise(double x, double y, double z);

} // namespace TerrainGenerators::SimplexNoise
