#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegreesToRadians = kPi / 180.0f;
inline constexpr float kRadiansToDegrees = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// The one way from a real number to an integer: towards zero, and the lowest int32 for NaN or anything out of range.
constexpr int32_t TruncateToInt(double value) {
    const bool fits = value > -2147483649.0 && value < 2147483648.0;
    return fits ? static_cast<int32_t>(value) : std::numeric_limits<int32_t>::min();
}

constexpr int32_t FloorToInt(double value) {
    const int32_t whole = TruncateToInt(value);
    return value < whole && whole != std::numeric_limits<int32_t>::min() ? whole - 1 : whole;
}

inline int32_t CeilToInt(double value) {
    return TruncateToInt(std::ceil(value));
}

/// Halves go to the even neighbour.
inline float Round(float value) {
    return std::rint(value);
}

/// Halves go to the even neighbour.
inline int32_t RoundToInt(double value) {
    return TruncateToInt(std::rint(value));
}

/// Unlike `std::clamp`, defined when `low` exceeds `high`. NaN passes through.
template <class T>
constexpr T Clamp(T value, T low, T high) {
    return value < low ? low : (value > high ? high : value);
}

constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

/// 1 for zero and above, -1 below.
constexpr float Sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

/// For floats, vectors and colours.
template <class T>
constexpr T LerpUnclamped(const T& from, const T& to, float t) {
    return from + (to - from) * t;
}

constexpr float Lerp(float from, float to, float t) {
    return LerpUnclamped(from, to, Clamp01(t));
}

/// Where `value` lies between the ends, clamped to 0..1; 0 when the ends coincide.
constexpr float InverseLerp(float from, float to, float value) {
    return from == to ? 0.0f : Clamp01((value - from) / (to - from));
}

/// Like `Lerp`, easing in and out.
constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    return LerpUnclamped(from, to, t * t * (3.0f - 2.0f * t));
}

inline float MoveTowards(float current, float target, float maxStep) {
    return std::abs(target - current) <= maxStep ? target : current + Sign(target - current) * maxStep;
}

/// Wraps `value` into 0..length.
inline float Repeat(float value, float length) {
    return Clamp(value - std::floor(value / length) * length, 0.0f, length);
}

/// Runs from 0 to `length` and back as `value` grows.
inline float PingPong(float value, float length) {
    return length - std::abs(Repeat(value, 2.0f * length) - length);
}

/// The shortest turn between two headings, in -180..180 degrees.
inline float DeltaAngle(float from, float to) {
    const float turn = Repeat(to - from, 360.0f);
    return turn > 180.0f ? turn - 360.0f : turn;
}

/// Equal but for rounding in the last few bits.
inline bool Approximately(float a, float b) {
    return a == b || std::abs(a - b) < 1e-6f * std::fmax(std::abs(a), std::abs(b));
}

} // namespace Engine
