#pragma once

#include "engine/math/Vector.h"

#include <array>
#include <cstdint>
#include <vector>

namespace KVCommon {

/// Seeded gradient noise. Once initialised it is only read, so generator threads may share one.
class Perlin {
public:
    /// `Initialize` must follow before use.
    Perlin() = default;
    explicit Perlin(int32_t seed) { Initialize(seed); }

    void Initialize(int32_t seed);

    /// Zero at whole numbers; not scaled to a fixed range.
    float Noise1(float x) const;
    /// In [-1, 1]. The seed only shifts the window onto one fixed plane of noise.
    float Noise2(float x, float y) const;
    /// Zero at whole coordinates; not scaled to a fixed range.
    float Noise3(float x, float y, float z) const;

private:
    static constexpr int kSize = 256;

    /// Wraps its argument onto the lattice.
    uint32_t Permute(uint32_t index) const { return mPermutation[index % kSize]; }

    std::array<uint8_t, kSize> mPermutation{};
    std::array<Engine::Vector3, kSize> mGradients{};
    float mPlaneOffset = 0;
};

/// The first lattice cell of a `Perlin` noise sampled 256 times along each axis, so that a lookup is one read.
/// It takes 64 MiB and the better part of a second to build.
class CachedNoise {
public:
    explicit CachedNoise(int32_t seed);

    /// Repeats every unit along each axis, also below zero.
    float Noise3(float x, float y, float z) const;

private:
    static constexpr uint32_t kDim = 256;

    std::vector<float> mNoiseField;
};

} // namespace KVCommon
