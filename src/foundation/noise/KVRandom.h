#pragma once

#include "engine/math/SeededRandom.h"
#include "engine/math/Vector.h"

#include <cstdint>

namespace KVCommon {

/// Two independent streams of random numbers: the engine's seeded generator, and the multiply-with-carry generator that
/// keeps old seeds reproducible. Unedited terrain is regenerated from them, so their sequences must never change.
class KVRandom {
public:
    /// Seeded unpredictably.
    KVRandom();
    explicit KVRandom(int32_t seed) : mRandom(seed) {}
    explicit KVRandom(uint32_t seed) : mRandom(static_cast<int32_t>(seed)) {}

    /// 0 to 2,147,483,646.
    uint32_t GetUint();
    /// In [0, 1).
    double NextDouble();
    /// Each component in [-0.5, 0.5).
    Engine::Vector3 NextVector();
    /// From 0 towards `range`, which is excluded.
    int Next(int range);
    /// From `min` towards `max`, which is excluded.
    int Next(int min, int max);

    void SetSeedLegacy(uint32_t seed);
    uint32_t GetUintLegacy();
    /// In (0, 1).
    double NextDoubleLegacy();
    Engine::Vector3 NextVectorLegacy();
    int NextLegacy(int range);
    int NextLegacy(int min, int max);

private:
    static constexpr uint32_t kLegacyW = 6543416;
    static constexpr uint32_t kLegacyZ = 68567;

    Engine::SeededRandom mRandom;
    uint32_t mW = kLegacyW;
    uint32_t mZ = kLegacyZ;
};

namespace RandomHelper {

/// The calling thread's shared generator, which starts from seed 0.
Engine::SeededRandom& Random();
/// Starts its sequence again.
void Reset();

} // namespace RandomHelper

} // namespace KVCommon
