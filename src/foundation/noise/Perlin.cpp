/*
 * Provides seeded gradient noise in one, two and three dimensions, and a table of precomputed 3D
 * values. `Initialize` fills the permutation, the gradients and the plane offset from one seed.
 * The 1D and 3D noise blend the gradients at the surrounding lattice points, while the 2D noise
 * uses only the offset. `CachedNoise` builds a temporary `Perlin` and keeps nothing but its
 * samples.
 */
#include "foundation/noise/Perlin.h"

#include "engine/math/PerlinNoise.h"
#include "engine/math/Scalar.h"
#include "foundation/noise/KVRandom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace KVCommon {

using namespace Engine;

namespace {

/// A coordinate split into its lattice cell, which wraps, and its place within the cell.
struct LatticeCoordinate {
    explicit LatticeCoordinate(float value) {
        const int floor = FloorToInt(value);
        // Unsigned cells make later additions wrap without overflow. At -0.25 the floor is -1, the
        // cell modulo 256 is 255 and the fraction is 0.75.
        cell = static_cast<uint32_t>(floor);
        fraction = value - static_cast<float>(floor);
        weight = fraction * fraction * (3 - 2 * fraction);
    }

    float Blend(float low, float high) const { return low + weight * (high - low); }

    uint32_t cell;
    float fraction;
    float weight;
};

} // namespace

void Perlin::Initialize(int32_t seed) {
    constexpr int kFullRange = std::numeric_limits<int32_t>::max();
    KVRandom random(seed);
    // The offset, the shuffle and the gradients draw from one stream in this order. Reordering
    // them would change the noise of every seed.
    mPlaneOffset = static_cast<float>(random.Next(100, 10100));

    std::iota(mPermutation.begin(), mPermutation.end(), 0);
    for (uint8_t& entry : mPermutation) {
        // Entries are only swapped, so each value from 0 to 255 stays present exactly once.
        std::swap(entry, mPermutation[random.Next(kFullRange) % kSize]);
    }

    // Scales a draw by 2^-30 and shifts it, which maps the range onto -1 to 1. The gradients are
    // not normalised.
    const auto component = [&] { return static_cast<float>(random.Next(kFullRange)) * 0x1p-30f - 1; };
    for (Vector3& gradient : mGradients) {
        gradient = Vector3{component(), component(), component()};
    }
}

float Perlin::Noise1(float x) const {
    const LatticeCoordinate at(x);
    return at.Blend(at.fraction * mGradients[at.cell % kSize].x,
                    (at.fraction - 1) * mGradients[(at.cell + 1) % kSize].x);
}

float Perlin::Noise2(float x, float y) const {
    // The clamp guarantees the range before it is stretched: 0.75 becomes 0.5, and 0 becomes -1.
    return std::clamp(PerlinNoise(mPlaneOffset + x, mPlaneOffset + y), 0.0f, 1.0f) * 2 - 1;
}

float Perlin::Noise3(float x, float y, float z) const {
    const LatticeCoordinate atX(x);
    const LatticeCoordinate atY(y);
    const LatticeCoordinate atZ(z);
    const auto corner = [&](uint32_t dx, uint32_t dy, uint32_t dz) {
        const Vector3& gradient = mGradients[Permute(Permute(Permute(atX.cell + dx) + atY.cell + dy) + atZ.cell + dz)];
        return gradient.x * (atX.fraction - static_cast<float>(dx)) +
               gradient.y * (atY.fraction - static_cast<float>(dy)) +
               gradient.z * (atZ.fraction - static_cast<float>(dz));
    };
    const float front =
        atY.Blend(atX.Blend(corner(0, 0, 0), corner(1, 0, 0)), atX.Blend(corner(0, 1, 0), corner(1, 1, 0)));
    const float back =
        atY.Blend(atX.Blend(corner(0, 0, 1), corner(1, 0, 1)), atX.Blend(corner(0, 1, 1), corner(1, 1, 1)));
    return atZ.Blend(front, back);
}

CachedNoise::CachedNoise(int32_t seed) {
    const Perlin noise(seed);
    const auto coordinate = [](uint32_t index) { return static_cast<float>(index % kDim) / kDim; };
    mNoiseField.reserve(size_t{kDim} * kDim * kDim);
    // x varies fastest, then y, then z, and `Noise3` must index the same way. Index 65794 is 2 +
    // 256 * (1 + 256 * 1), so it holds the noise at 2/256, 1/256, 1/256.
    for (uint32_t index = 0; index < kDim * kDim * kDim; ++index) {
        mNoiseField.push_back(
            noise.Noise3(coordinate(index), coordinate(index / kDim), coordinate(index / kDim / kDim)));
    }
}

float CachedNoise::Noise3(float x, float y, float z) const {
    // Takes the sample at or below the value, without interpolation. -0.25 gives -64, which wraps
    // to 192, the same sample as 0.75.
    const auto sample = [](float value) { return static_cast<uint32_t>(FloorToInt(value * kDim)) % kDim; };
    return mNoiseField[sample(x) + kDim * (sample(y) + kDim * sample(z))];
}

} // namespace KVCommon
