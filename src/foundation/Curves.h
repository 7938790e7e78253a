#pragma once

#include "engine/math/Color.h"
#include "engine/math/KeyCurve.h"
#include "engine/math/Scalar.h"
#include "engine/math/Vector.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace KVCommon {

class Gizmos;

/// A curve over the times 0 to 1, sampled once into a table. It never changes afterwards, so any thread may read it.
class AnimationCurveCached {
public:
    AnimationCurveCached(Engine::KeyCurve curve, int size);

    /// The sample at or before `time`, without interpolation; the first or last one outside 0 to 1.
    float EvaluateFast(float time) const {
        const auto size = static_cast<float>(mCache.size());
        const float place = time * size;
        return mCache[place > 0 ? static_cast<size_t>(std::min(place, size - 1)) : 0];
    }

    const Engine::KeyCurve& InternalCurve() const { return mCurve; }

private:
    Engine::KeyCurve mCurve;
    std::vector<float> mCache;
};

/// A cubic curve through keys that repeats before its first key and after its last.
class Curve1D {
public:
    /// Tangents are measured per whole segment, not per unit of time.
    struct Key {
        float time = 0;
        float value = 0;
        float tangentIn = 0;
        float tangentOut = 0;
    };

    /// Adds a flat key in time order, after any key of the same time.
    void AddPoint(float value, float time);

    /// Smooths the curve: each key takes the slope between its neighbours, the outer ones that of their one segment.
    void SetTangents();

    /// Zero for a curve without keys.
    float GetPointOnCurve(float time) const;

    std::span<const Key> Keys() const { return mKeys; }

    static void SetCurveKeyTangent(const Key& previous, Key& current, const Key& next);

private:
    std::vector<Key> mKeys;
};

/// Four `Curve1D`s with keys at the same times: a path, a rotation or a colour.
class Curve4D {
public:
    void AddPoint(Engine::Vector4 point, float time);
    void AddPoint(Engine::Color color, float time);
    void SetTangents();

    Engine::Vector4 GetPointOnCurve(float time) const;
    Engine::Color GetColorOnCurve(float time) const;

    /// 0 to 3 for x, y, z and w.
    const Curve1D& Channel(size_t index) const { return mChannels.at(index); }

    /// Draws x, y and z over the times 0 to 1, with `subDivisions` lines per key.
    void DrawCurve(Gizmos& gizmos, int subDivisions, Engine::Color color) const;

private:
    std::array<Curve1D, 4> mChannels;
};

} // namespace KVCommon
