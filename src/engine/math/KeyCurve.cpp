/*
 * Keeps keys sorted by time and evaluates the cubic between the two around a given time. The
 * factories differ only in tangents: zero ones ease, and `SmoothTangents` turns two keys into a
 * straight line.
 */
#include "engine/math/KeyCurve.h"

#include "engine/math/Scalar.h"

#include <algorithm>

namespace Engine {

namespace {

float Slope(const KeyCurve::Key& from, const KeyCurve::Key& to) {
    return to.time == from.time ? 0.0f : (to.value - from.value) / (to.time - from.time);
}

// The polynomial in t from 0 to 1, with tangents scaled from time to t. `Evaluate` ensures a
// positive span. Regrouping the arithmetic can change the rounding.
float Hermite(const KeyCurve::Key& from, const KeyCurve::Key& to, float time) {
    const float span = to.time - from.time;
    const float t = (time - from.time) / span;
    const float rise = to.value - from.value;
    const float leaving = from.outTangent * span;
    const float arriving = to.inTangent * span;
    const float cubic = leaving + arriving - 2.0f * rise;
    const float square = 3.0f * rise - 2.0f * leaving - arriving;
    return ((cubic * t + square) * t + leaving) * t + from.value;
}

} // namespace

KeyCurve::KeyCurve(std::initializer_list<Key> keys, Wrap wrap) : wrap(wrap) {
    for (const Key& key : keys) {
        AddKey(key);
    }
}

KeyCurve KeyCurve::Constant(float value) {
    return {{0.0f, value}};
}

KeyCurve KeyCurve::Linear(float startTime, float startValue, float endTime, float endValue) {
    KeyCurve curve = EaseInOut(startTime, startValue, endTime, endValue);
    // From (0, 0) to (2, 10) both slopes become 5, the cubic and square terms cancel, and 10t
    // remains.
    curve.SmoothTangents();
    return curve;
}

KeyCurve KeyCurve::EaseInOut(float startTime, float startValue, float endTime, float endValue) {
    return {{startTime, startValue}, {endTime, endValue}};
}

void KeyCurve::AddKey(Key key) {
    mKeys.insert(std::ranges::upper_bound(mKeys, key.time, {}, &Key::time), key);
}

void KeyCurve::SmoothTangents() {
    for (size_t i = 0; i < mKeys.size(); ++i) {
        // The first and last key stand in for their missing neighbour; a lone key gets slope 0.
        const float slope = Slope(mKeys[i == 0 ? 0 : i - 1], mKeys[std::min(i + 1, mKeys.size() - 1)]);
        mKeys[i].inTangent = slope;
        mKeys[i].outTangent = slope;
    }
}

float KeyCurve::Evaluate(float time) const {
    if (mKeys.empty()) {
        return 0.0f;
    }
    const float start = mKeys.front().time;
    const float period = mKeys.back().time - start;
    if (wrap == Wrap::Cycle && period > 0.0f) {
        // With keys from 1 to 4, time 9 becomes 1 + Repeat(8, 3) = 3.
        time = start + Repeat(time - start, period);
    }

    const auto next = std::ranges::upper_bound(mKeys, time, {}, &Key::time);
    if (next == mKeys.begin()) {
        return next->value;
    }
    return next == mKeys.end() ? next[-1].value : Hermite(next[-1], *next, time);
}

} // namespace Engine
