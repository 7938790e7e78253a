/*
 * Keeps the keys sorted by time as they are added, so that `Evaluate` can find the neighbours of a
 * time by binary search and blend them.
 */
#include "engine/math/Gradient.h"

#include <algorithm>

namespace Engine {

Gradient::Gradient(std::initializer_list<Key> keys) {
    for (const Key& key : keys) {
        AddKey(key);
    }
}

void Gradient::AddKey(Key key) {
    mKeys.insert(std::ranges::upper_bound(mKeys, key.time, {}, &Key::time), key);
}

Color Gradient::Evaluate(float time) const {
    if (mKeys.empty()) {
        return Color::White();
    }
    const auto next = std::ranges::upper_bound(mKeys, time, {}, &Key::time);
    if (next == mKeys.begin()) {
        return next->color;
    }
    const Key& previous = next[-1];
    if (next == mKeys.end()) {
        return previous.color;
    }
    // Here `previous.time <= time < next->time`, so the span is never zero.
    return Lerp(previous.color, next->color, InverseLerp(previous.time, next->time, time));
}

} // namespace Engine
