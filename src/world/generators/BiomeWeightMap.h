#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace TerrainGenerators {

/// For each pixel of a biome map, how much of each biome lies near it. Read-only once built.
class BiomeWeightMap {
public:
    struct Weight {
        int biome = 0;
        float weight = 0;
    };

    BiomeWeightMap() = default;

    /// `biomes` holds the biome of each pixel of a square map, row by row, or -1 for none. Each biome's area is blurred
    /// by a Gaussian of `deviation` pixels.
    BiomeWeightMap(std::span<const int> biomes, int side, int biomeCount, int deviation);

    /// The biomes whose weight is worth counting, in ascending order.
    std::span<const Weight> At(int pixel) const {
        return std::span(mWeights).subspan(mStarts[pixel], mStarts[pixel + 1] - mStarts[pixel]);
    }

private:
    std::vector<Weight> mWeights;
    std::vector<uint32_t> mStarts;
};

} // namespace TerrainGenerators
