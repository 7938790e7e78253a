#pragma once

#include "engine/math/SeededRandom.h"

#include <iterator>

namespace Testing {

class Dice : public Engine::SeededRandom {
public:
    using SeededRandom::SeededRandom;

    bool OneIn(int count) { return Range(0, count) == 0; }
    /// From `-reach` to `reach`.
    float Spread(float reach) { return Range(-reach, reach); }

    /// There must be at least one.
    const auto& Pick(const auto& items) {
        return *std::next(std::begin(items), Range(0, static_cast<int>(std::size(items))));
    }
};

} // namespace Testing
