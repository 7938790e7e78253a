#pragma once

#include "engine/math/Vector.h"

namespace Engine {

/// A rotation; the identity by default. All angles are degrees. `a * b` applies `b` first.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static constexpr Quaternion Identity() { return {}; }
    /// Turns about z, then x, then y. Positive yaw turns right, positive pitch looks down.
    static Quaternion FromEuler(float pitch, float yaw, float roll);
    static Quaternion FromEuler(Vector3 angles) { return FromEuler(angles.x, angles.y, angles.z); }
    static Quaternion FromAngleAxis(float degrees, Vector3 axis);
    /// The shortest turn that takes one direction to another.
    static Quaternion FromTo(Vector3 from, Vector3 to);
    /// Points +z along `forward` and +y as near to `up` as it can. The identity for a zero `forward`.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());

    /// Pitch, yaw and roll, each in 0..360.
    Vector3 ToEuler() const;

    constexpr bool operator==(const Quaternion&) const = default;
    Quaternion operator*(Quaternion first) const;
    Quaternion& operator*=(Quaternion first) { return *this = *this * first; }

    constexpr Vector3 operator*(Vector3 vector) const {
        const Vector3 axis(x, y, z);
        const Vector3 twice = Cross(axis, vector) * 2.0f;
        return vector + twice * w + Cross(axis, twice);
    }
};

constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

/// For a quaternion of unit length.
constexpr Quaternion Inverse(Quaternion rotation) {
    return {-rotation.x, -rotation.y, -rotation.z, rotation.w};
}

inline bool IsFinite(Quaternion rotation) {
    return std::isfinite(Dot(rotation, rotation));
}

/// The identity for a quaternion of no length.
Quaternion Normalized(Quaternion rotation);
float Angle(Quaternion a, Quaternion b);
Quaternion Lerp(Quaternion from, Quaternion to, float t);
Quaternion Slerp(Quaternion from, Quaternion to, float t);
/// Turns the direction evenly and blends the length.
Vector3 Slerp(Vector3 from, Vector3 to, float t);

} // namespace Engine
