/*
 * Finds the grid cell around a point, hashes its four corners to gradients, dots each gradient
 * with the offset from its corner and blends the four results. The quintic fade has zero slope at
 * both ends, so neighbouring cells join without a crease. The table is built at compile time and
 * calls only read it.
 */
#include "engine/math/PerlinNoise.h"

#include "engine/math/Vector.h"

#include <array>
#include <utility>

namespace Engine {

namespace {

constexpr uint32_t kPeriod = 256;

/// Stretches the raw noise, which stays within about +-0.7, over 0..1.
constexpr float kSpread = 0.7071f;

// A Fisher-Yates shuffle from a fixed seed: each of 0..255 ends up in the table exactly once.
// Changing the constants or the order of the swaps changes the noise.
constexpr std::array<uint8_t, kPeriod> kPermutation = [] {
    std::array<uint8_t, kPeriod> table{};
    for (uint32_t i = 0; i < kPeriod; ++i) {
        table[i] = static_cast<uint8_t>(i);
    }
    uint32_t state = 0xB21C4A1E;
    for (uint32_t i = kPeriod - 1; i > 0; --i) {
        // The low bits of such a generator repeat after short cycles, so the index comes from the
        // high half.
        state = state * 1664525u + 1013904223u;
        std::swap(table[i], table[(state >> 16) % (i + 1)]);
    }
    return table;
}();

/// Eight unit directions, turned off the axes so that ridges do not line up with the block grid.
constexpr float kLong = 0.92387953f;
constexpr float kShort = 0.38268343f;
constexpr Vector2 kGradients[] = {{kLong, kShort},   {kShort, kLong},   {-kShort, kLong}, {-kLong, kShort},
                                  {-kLong, -kShort}, {-kShort, -kLong}, {kShort, -kLong}, {kLong, -kShort}};

float Corner(uint32_t cellX, uint32_t cellY, float x, float y) {
    const uint8_t hash = kPermutation[(kPermutation[cellX % kPeriod] + cellY) % kPeriod];
    return Dot(kGradients[hash % std::size(kGradients)], Vector2(x, y));
}

float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

} // namespace

float PerlinNoise(float x, float y) {
    const int32_t wholeX = FloorToInt(x);
    const int32_t wholeY = FloorToInt(y);
    x -= static_cast<float>(wholeX);
    y -= static_cast<float>(wholeY);
    // Unsigned, so that the remainder works below zero: cell -1 becomes 4294967295, and modulo 256
    // that is 255, the neighbour of 0.
    const auto cellX = static_cast<uint32_t>(wholeX);
    const auto cellY = static_cast<uint32_t>(wholeY);

    const float across = Fade(x);
    const float near = LerpUnclamped(Corner(cellX, cellY, x, y), Corner(cellX + 1, cellY, x - 1.0f, y), across);
    const float far =
        LerpUnclamped(Corner(cellX, cellY + 1, x, y - 1.0f), Corner(cellX + 1, cellY + 1, x - 1.0f, y - 1.0f), across);
    return 0.5f + kSpread * LerpUnclamped(near, far, Fade(y));
}

} // namespace Engine
