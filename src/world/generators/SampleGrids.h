#pragma once

/// Tiles of 256 x 256 columns in which evenly scattered columns are marked, at several densities. The index of a column
/// is x + 256 y. Each tile is made when it is first asked for. Main thread only.
namespace TerrainGenerators::SampleGrids {

inline constexpr int kSize = 256;

/// `density` runs from 0 (32 columns apart) to 4 (8 apart). The tile repeats endlessly.
bool IsTreeSample(int x, int y, int density);
bool IsTreeSample(int index, int density);

/// `density` runs from 0 (24 columns apart) to 3 (2 apart).
bool IsGrassSample(int index, int density);

bool IsDecoSample(int index);

} // namespace TerrainGenerators::SampleGrids
