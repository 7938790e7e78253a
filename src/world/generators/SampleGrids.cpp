/*
 * Answers whether a column is marked by looking it up in a tile of Poisson disk samples. Tiles are
 * cached by distance alone, so the densest trees and the decorations, both 8 apart, share one tile
 * and mark the same columns.
 */
#include "world/generators/SampleGrids.h"

#include "foundation/KVMathHelper.h"
#include "foundation/noise/PoissonSampling.h"

#include <array>
#include <bitset>
#include <map>

namespace TerrainGenerators::SampleGrids {

using namespace Engine;
using KVCommon::KVMathHelper::Mod;

namespace {

constexpr std::array<float, 5> kTreeDistances{32, 22, 14, 10, 8};
constexpr std::array<float, 4> kGrassDistances{24, 12, 4, 2};
constexpr float kDecoDistance = 8;

// Wraps coordinates into the tile, so (257, -1) gives 1 + 256 * 255 = 65281. The overloads that
// take an index do not wrap it, and `test` throws for one outside the tile.
int IndexOf(int x, int y) {
    return Mod(x, kSize) + kSize * Mod(y, kSize);
}

bool IsMarked(int index, float distance) {
    static std::map<float, std::bitset<kSize * kSize>> grids;
    const auto [grid, isNew] = grids.try_emplace(distance);
    if (isNew) {
        for (const Vector2 point : KVCommon::UniformPoissonDiskSampler::SampleRectangle({}, {kSize, kSize}, distance)) {
            grid->second.set(IndexOf(TruncateToInt(point.x), TruncateToInt(point.y)));
        }
    }
    return grid->second.test(index);
}

} // namespace

bool IsTreeSample(int x, int y, int density) {
    return IsTreeSample(IndexOf(x, y), density);
}

bool IsTreeSample(int index, int density) {
    return IsMarked(index, kTreeDistances.at(density));
}

bool IsGrassSample(int index, int density) {
    return IsMarked(index, kGrassDistances.at(density));
}

bool IsDecoSample(int index) {
    return IsMarked(index, kDecoDistance);
}

} // namespace TerrainGenerators::SampleGrids
