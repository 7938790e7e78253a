#pragma once

#include "engine/math/Vector.h"

#include <array>

namespace Engine {

/// Knuth's subtractive generator. Saved worlds depend on every bit that it gives. A seed and its negative give the
/// same sequence. One thread at a time.
class SeededRandom {
public:
    explicit SeededRandom(int32_t seed);

    /// Seeded differently at each call. Not for secrets.
    static SeededRandom Unpredictable();
    /// The main thread's generator for effects that nobody needs to repeat.
    static SeededRandom& Shared();

    /// 0 to 2,147,483,646.
    int32_t NextInt();
    /// From 0 up to, but never, 1.
    double NextDouble();
    /// From `min` up to, but never, `max`.
    int32_t Range(int32_t min, int32_t max);
    float Range(float min, float max);
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();

private:
    static constexpr int kLongLag = 55;

    std::array<int32_t, kLongLag> mState{};
    int mCursor = 0;
};

} // namespace Engine
