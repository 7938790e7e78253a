/*
 * Keeps a ring of 55 numbers and makes each new one by subtracting two old ones. The constructor
 * fills the ring from the seed and throws away four rounds of draws. The other results are scaled
 * from NextInt, so the number and order of draws in each method are part of the repeatable
 * sequence.
 */
#include "engine/math/SeededRandom.h"

#include <random>

namespace Engine {

namespace {

constexpr int32_t kModulus = 2147483647;
constexpr int64_t kSeedConstant = 161803398;
constexpr int kLagOffset = 31;
constexpr int kSpreadStep = 21;
constexpr int kWarmUpRounds = 4;

/// Both arguments and the result lie in 0..kModulus - 1.
int32_t Subtract(int32_t a, int32_t b) {
    return a >= b ? a - b : a - b + kModulus;
}

} // namespace

SeededRandom::SeededRandom(int32_t seed) {
    // Worked out in 64 bits because the lowest int32 has no positive counterpart in 32. Adding the
    // modulus keeps the remainder from going negative.
    int32_t previous = static_cast<int32_t>((kSeedConstant - std::abs(int64_t{seed}) + kModulus) % kModulus);
    int32_t current = 1;
    mState.back() = previous;
    for (int i = 1; i < kLongLag; ++i) {
        // 21 and 55 share no factor, so the steps land on slots 20, 41, 7 and so on, filling 0..53
        // once each. The last slot already holds the seed value.
        mState[kSpreadStep * i % kLongLag - 1] = current;
        const int32_t next = Subtract(previous, current);
        previous = current;
        current = next;
    }
    for (int i = 0; i < kWarmUpRounds * kLongLag; ++i) {
        NextInt();
    }
}

SeededRandom SeededRandom::Unpredictable() {
    return SeededRandom(static_cast<int32_t>(std::random_device()()));
}

SeededRandom& SeededRandom::Shared() {
    static SeededRandom shared = Unpredictable();
    return shared;
}

int32_t SeededRandom::NextInt() {
    int32_t& slot = mState[mCursor];
    // The slot holds the draw from 55 steps ago, and the one 31 ahead holds the draw from 24 steps
    // ago.
    slot = Subtract(slot, mState[(mCursor + kLagOffset) % kLongLag]);
    mCursor = (mCursor + 1) % kLongLag;
    return slot;
}

double SeededRandom::NextDouble() {
    return NextInt() * (1.0 / kModulus);
}

int32_t SeededRandom::Range(int32_t min, int32_t max) {
    const double span = static_cast<double>(max) - min;
    // The span can reach 4294967295, too much for int32, hence the 64-bit offset. Equal ends give
    // `min` but still use up a draw.
    return static_cast<int32_t>(min + static_cast<int64_t>(NextDouble() * span));
}

float SeededRandom::Range(float min, float max) {
    return LerpUnclamped(min, max, static_cast<float>(NextDouble()));
}

Vector3 SeededRandom::InsideUnitSphere() {
    while (true) {
        // Braces evaluate from left to right, which fixes the order of the draws; the arguments of
        // a call in parentheses have no such order.
        const Vector3 point{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (LengthSquared(point) <= 1.0f) {
            return point;
        }
    }
}

Vector3 SeededRandom::OnUnitSphere() {
    // Equal bands of height cover equal areas of a sphere, so an even height spreads the points
    // evenly.
    const float height = Range(-1.0f, 1.0f);
    const float heading = Range(0.0f, 2.0f * kPi);
    const float radius = std::sqrt(1.0f - height * height);
    return {radius * std::cos(heading), height, radius * std::sin(heading)};
}

} // namespace Engine
