/*
 * Draws integers, fractions and centred vectors from two streams that keep separate state, where
 * ranged and vector draws all go through the fraction of their own stream, and holds one further
 * generator per thread.
 */
#include "foundation/noise/KVRandom.h"

namespace KVCommon {

using namespace Engine;

namespace {

/// `unit` is in [0, 1). The span is taken in 64 bits, where it cannot overflow.
int ScaleInto(double unit, int min, int max) {
    // The cast drops the fraction towards zero, so a reversed range counts down from `min`: 0 to
    // -3 yields 0, -1 or -2.
    return static_cast<int>(min + static_cast<int64_t>(unit * static_cast<double>(int64_t{max} - min)));
}

float Centred(double unit) {
    return static_cast<float>(unit - 0.5);
}

} // namespace

KVRandom::KVRandom() : mRandom(SeededRandom::Unpredictable()) {}

uint32_t KVRandom::GetUint() {
    return static_cast<uint32_t>(mRandom.NextInt());
}

double KVRandom::NextDouble() {
    return mRandom.NextDouble();
}

Vector3 KVRandom::NextVector() {
    // Braces evaluate from left to right, which fixes the order of the draws as x, y, z.
    return Vector3{Centred(NextDouble()), Centred(NextDouble()), Centred(NextDouble())};
}

int KVRandom::Next(int range) {
    return Next(0, range);
}

int KVRandom::Next(int min, int max) {
    return ScaleInto(NextDouble(), min, max);
}

void KVRandom::SetSeedLegacy(uint32_t seed) {
    mW = kLegacyW + seed;
    mZ = kLegacyZ + seed;
}

uint32_t KVRandom::GetUintLegacy() {
    // The low half times its multiplier, plus the carry in the high half, stays below 2^32, so no
    // carry is lost.
    mZ = 36969 * (mZ & 0xFFFF) + (mZ >> 16);
    mW = 18000 * (mW & 0xFFFF) + (mW >> 16);
    return (mZ << 16) + mW;
}

double KVRandom::NextDoubleLegacy() {
    constexpr double kOpenUnitScale = 2.328306435454494e-10; // 1 / (2^32 + 2)
    // Adding 1.0 as a double keeps the largest draw from wrapping to 0.
    return (GetUintLegacy() + 1.0) * kOpenUnitScale;
}

Vector3 KVRandom::NextVectorLegacy() {
    return Vector3{Centred(NextDoubleLegacy()), Centred(NextDoubleLegacy()), Centred(NextDoubleLegacy())};
}

int KVRandom::NextLegacy(int range) {
    return NextLegacy(0, range);
}

int KVRandom::NextLegacy(int min, int max) {
    return ScaleInto(NextDoubleLegacy(), min, max);
}

SeededRandom& RandomHelper::Random() {
    thread_local SeededRandom random(0);
    return random;
}

void RandomHelper::Reset() {
    // Assigns in place, so references already taken from `Random` see the restarted sequence.
    Random() = SeededRandom(0);
}

} // namespace KVCommon
