#pragma once

#include "engine/math/Color.h"

#include <initializer_list>
#include <vector>

namespace Engine {

/// Colours blended linearly between keys, and held beyond the first and the last. White without keys.
class Gradient {
public:
    struct Key {
        float time = 0.0f;
        Color color;
    };

    Gradient() = default;
    Gradient(std::initializer_list<Key> keys);

    void AddKey(Key key);
    Color Evaluate(float time) const;

private:
    std::vector<Key> mKeys;
};

} // namespace Engine
