#include "world/generators/BiomeWeightMap.h"

#include "engine/core/Error.h"
#include "engine/core/ParallelFor.h"
#include "engine/math/Scalar.h"

#include <algorithm>
#include <array>

namespace TerrainGenerators {

namespace {

constexpr int kBoxCount = 3;
constexpr float kLeastWeight = 0.01f;

/// The radii of the box blurs that, one after the other, come closest to a Gaussian.
std::array<int, kBoxCount> BoxRadii(int deviation) {
    const double spread = 12.0 * deviation * deviation;
    int width = Engine::FloorToInt(std::sqrt(spread / kBoxCount + 1));
    width -= width % 2 == 0 ? 1 : 0;
    const int narrowBoxes =
        Engine::RoundToInt((spread - kBoxCount * (width * width + 4 * width + 3)) / (-4 * width - 4));

    std::array<int, kBoxCount> radii{};
    for (int box = 0; box < kBoxCount; ++box) {
        radii[box] = width / 2 + (box < narrowBoxes ? 0 : 1);
    }
    return radii;
}

/// A running mean along each row, with the edge values extended. It is written transposed, so two calls blur both ways.
/// It goes through plain pointers: checked indexing made the game's start several times slower in checked builds.
void BlurRowsAndTranspose(const std::vector<float>& source, std::vector<float>& target, int side, int radius) {
    BV_ASSERT(source.size() == size_t{1} * side * side && target.size() == source.size());
    const double share = 1.0 / (2 * radius + 1);
    for (int y = 0; y < side; ++y) {
        const float* const row = source.data() + ptrdiff_t{side} * y;
        const auto at = [&](int x) { return row[std::clamp(x, 0, side - 1)]; };
        double sum = 0;
        for (int x = -radius - 1; x < radius; ++x) {
            sum += at(x);
        }
        float* const column = target.data() + y;
        for (int x = 0; x < side; ++x) {
            sum += at(x + radius) - at(x - radius - 1);
            column[ptrdiff_t{side} * x] = static_cast<float>(sum * share);
        }
    }
}

std::vector<float> BlurredMask(std::span<const int> biomes, int side, int biome, int deviation) {
    std::vector<float> mask(biomes.size());
    std::ranges::transform(biomes, mask.begin(), [&](int other) { return other == biome ? 1.0f : 0.0f; });
    std::vector<float> turned(mask.size());
    for (const int radius : BoxRadii(deviation)) {
        BlurRowsAndTranspose(mask, turned, side, radius);
        BlurRowsAndTranspose(turned, mask, side, radius);
    }
    return mask;
}

} // namespace

BiomeWeightMap::BiomeWeightMap(std::span<const int> biomes, int side, int biomeCount, int deviation) {
    std::vector<std::vector<float>> masks(biomeCount);
    Engine::ParallelFor(masks.size(), [&](size_t biome) {
        masks[biome] = BlurredMask(biomes, side, static_cast<int>(biome), deviation);
    });

    // The map is kept for as long as the world is open, so it holds no room to grow.
    mStarts.reserve(biomes.size() + 1);
    mStarts.push_back(0);
    for (size_t pixel = 0; pixel < biomes.size(); ++pixel) {
        for (int biome = 0; biome < biomeCount; ++biome) {
            if (masks[biome][pixel] > kLeastWeight) {
                mWeights.push_back({biome, masks[biome][pixel]});
            }
        }
        mStarts.push_back(static_cast<uint32_t>(mWeights.size()));
    }
    mWeights.shrink_to_fit();
}

} // namespace TerrainGenerators
