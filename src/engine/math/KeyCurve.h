#pragma once

#include <initializer_list>
#include <span>
#include <vector>

namespace Engine {

/// A cubic Hermite curve through keys; 0 without any. Saved worlds depend on the exact values of `Evaluate`.
class KeyCurve {
public:
    /// Tangents are slopes, in value per unit of time.
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;
        float outTangent = 0.0f;
    };

    /// What lies before the first key and after the last.
    enum class Wrap { Clamp, Cycle };

    Wrap wrap = Wrap::Clamp;

    KeyCurve() = default;
    KeyCurve(std::initializer_list<Key> keys, Wrap wrap = Wrap::Clamp);

    static KeyCurve Constant(float value);
    static KeyCurve Linear(float startTime, float startValue, float endTime, float endValue);
    static KeyCurve EaseInOut(float startTime, float startValue, float endTime, float endValue);

    /// Inserts in time order, after any key of the same time.
    void AddKey(Key key);
    /// Gives each key the slope of the line through its neighbours.
    void SmoothTangents();

    std::span<const Key> Keys() const { return mKeys; }
    float Evaluate(float time) const;

private:
    std::vector<Key> mKeys;
};

} // namespace Engine
