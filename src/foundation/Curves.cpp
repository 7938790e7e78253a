/*
 * Evaluates curves in two ways: from a table sampled once, and by cubic blending between keys that
 * repeat in time. For the keyed curves, add the points first and call SetTangents afterwards,
 * since a key added later has zero tangents and leaves those of its neighbours as they were.
 * Curve4D runs the same steps on four separate curves.
 */
#include "foundation/Curves.h"

#include "engine/core/Error.h"
#include "foundation/Gizmos.h"

#include <cmath>

namespace KVCommon {

using namespace Engine;

AnimationCurveCached::AnimationCurveCached(KeyCurve curve, int size) : mCurve(std::move(curve)) {
    BV_ASSERT(size > 0);
    mCache.resize(size);

    // The time is summed up, with the rounding that brings: generated terrain depends on these exact samples.
    const float step = 1 / static_cast<float>(size);
    float time = 0;
    // Samples lie at the start of each step: a size of 4 gives the times 0, 0.25, 0.5 and 0.75,
    // but not 1.
    for (float& sample : mCache) {
        sample = mCurve.Evaluate(time);
        time += step;
    }
}

void Curve1D::AddPoint(float value, float time) {
    mKeys.insert(std::ranges::upper_bound(mKeys, time, {}, &Key::time), Key{.time = time, .value = value});
}

void Curve1D::SetTangents() {
    for (size_t index = 0; index < mKeys.size(); ++index) {
        // An outer key stands in for its own missing neighbour, which leaves 0 for the tangent on
        // its open side; a lone key gets 0 for both.
        SetCurveKeyTangent(mKeys[index == 0 ? 0 : index - 1], mKeys[index],
                           mKeys[std::min(index + 1, mKeys.size() - 1)]);
    }
}

// Scales the slope between the neighbours by the length of each adjoining segment. Keys at 0, 1
// and 4 with a rise of 8 give 8 * 1 / 4 = 2 in and 8 * 3 / 4 = 6 out.
void Curve1D::SetCurveKeyTangent(const Key& previous, Key& current, const Key& next) {
    const float rise = next.value - previous.value;
    const float span = next.time - previous.time;
    current.tangentIn = span > 0 ? rise * (current.time - previous.time) / span : 0;
    current.tangentOut = span > 0 ? rise * (next.time - current.time) / span : 0;
}

float Curve1D::GetPointOnCurve(float time) const {
    if (mKeys.empty()) {
        return 0;
    }
    const float range = mKeys.back().time - mKeys.front().time;
    if (range <= 0) {
        return mKeys.front().value;
    }
    // With keys from 0 to 1, a time of 2.25 loses two cycles and becomes 0.25; -0.25 becomes -1.25
    // cycles, truncated to -1, and lands on 0.75. The last key's own time is not wrapped, so its
    // value is reached.
    if (time < mKeys.front().time || time > mKeys.back().time) {
        const float cycles = (time - mKeys.front().time) / range;
        time -= std::trunc(cycles < 0 ? cycles - 1 : cycles) * range;
    }

    const auto to = std::ranges::lower_bound(mKeys.begin() + 1, mKeys.end() - 1, time, {}, &Key::time);
    const auto from = to - 1;
    // Two keys of equal time would divide by zero; the earlier one's value is used instead.
    const float s = to->time > from->time ? (time - from->time) / (to->time - from->time) : 0;
    const float square = s * s;
    const float cube = square * s;
    return from->value * (2 * cube - 3 * square + 1) + from->tangentOut * (cube - 2 * square + s) +
           to->value * (3 * square - 2 * cube) + to->tangentIn * (cube - square);
}

void Curve4D::AddPoint(Vector4 point, float time) {
    mChannels[0].AddPoint(point.x, time);
    mChannels[1].AddPoint(point.y, time);
    mChannels[2].AddPoint(point.z, time);
    mChannels[3].AddPoint(point.w, time);
}

void Curve4D::AddPoint(Color color, float time) {
    AddPoint(color.ToVector(), time);
}

void Curve4D::SetTangents() {
    for (Curve1D& channel : mChannels) {
        channel.SetTangents();
    }
}

Vector4 Curve4D::GetPointOnCurve(float time) const {
    return {mChannels[0].GetPointOnCurve(time), mChannels[1].GetPointOnCurve(time), mChannels[2].GetPointOnCurve(time),
            mChannels[3].GetPointOnCurve(time)};
}

Color Curve4D::GetColorOnCurve(float time) const {
    const Vector4 point = GetPointOnCurve(time);
    return {point.x, point.y, point.z, point.w};
}

void Curve4D::DrawCurve(Gizmos& gizmos, int subDivisions, Color color) const {
    const int lines = subDivisions * static_cast<int>(mChannels[0].Keys().size());
    const auto sample = [&](int step) {
        return GetPointOnCurve(static_cast<float>(step) / static_cast<float>(lines)).XYZ();
    };
    for (int step = 0; step < lines; ++step) {
        gizmos.Line(sample(step), sample(step + 1), color);
    }
}

} // namespace KVCommon
