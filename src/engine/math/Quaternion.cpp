/*
 * Wraps glm for products, axis-angle turns, matrix conversion and spherical blending, with degrees
 * outside and radians inside. Directions are normalised first, and one too short to normalise
 * leads to a fallback instead of NaN. Values cross to glm and back through the small helpers at
 * the top, so the order of components matters only there.
 */
#include "engine/math/Quaternion.h"

#include <glm/gtc/quaternion.hpp>

namespace Engine {

namespace {

// This constructor takes w first, while Quaternion keeps it last.
glm::quat ToGlm(Quaternion rotation) {
    return {rotation.w, rotation.x, rotation.y, rotation.z};
}

glm::vec3 ToGlm(Vector3 vector) {
    return {vector.x, vector.y, vector.z};
}

Quaternion FromGlm(glm::quat rotation) {
    return {rotation.x, rotation.y, rotation.z, rotation.w};
}

// Maps the -180..180 of atan2 to a full turn: -90 becomes 270, while -0.00005 becomes 0.
float ToFullTurn(double radians) {
    // Rounding must not turn an angle of 0 into 359.99999.
    constexpr double kNoise = 1e-4;
    const double degrees = glm::degrees(radians);
    return static_cast<float>(degrees < -kNoise ? degrees + 360.0 : std::max(degrees, 0.0));
}

} // namespace

// ToEuler relies on this order of factors to take the angles apart, so the two must change
// together.
Quaternion Quaternion::FromEuler(float pitch, float yaw, float roll) {
    return FromAngleAxis(yaw, Vector3::Up()) * FromAngleAxis(pitch, Vector3::Right()) *
           FromAngleAxis(roll, Vector3::Forward());
}

Quaternion Quaternion::FromAngleAxis(float degrees, Vector3 axis) {
    axis = Normalized(axis);
    return axis == Vector3() ? Identity() : FromGlm(glm::angleAxis(degrees * kDegreesToRadians, ToGlm(axis)));
}

Quaternion Quaternion::FromTo(Vector3 from, Vector3 to) {
    from = Normalized(from);
    to = Normalized(to);
    Vector3 axis = Cross(from, to);
    // Opposite directions leave neither a cross product nor a w to normalise, so a perpendicular
    // axis is made up. For a level `from` it is vertical: forward to back becomes a half turn
    // about y. Near the vertical that helper shrinks to nothing, so Right takes over.
    if (Dot(from, to) < 0.0f && Length(axis) <= kMinDirectionLength) {
        axis = Cross(from, std::abs(from.y) < 0.9f ? Vector3::Forward() * from.x - Vector3::Right() * from.z
                                                   : Vector3::Right());
        return FromAngleAxis(180.0f, axis);
    }
    // The cross product holds the sine and w holds 1 plus the cosine, which normalises to the half
    // angle without trigonometry. From x to y gives (0, 0, 1, 1), a 90 degree turn about z. A zero
    // direction gives the identity.
    return Normalized(Quaternion(axis.x, axis.y, axis.z, 1.0f + Dot(from, to)));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    forward = Normalized(forward);
    const Vector3 right = Normalized(Cross(up, forward));
    if (right == Vector3()) {
        return FromTo(Vector3::Forward(), forward);
    }
    // Up is rebuilt from the other two axes, so the matrix stays orthogonal when `up` is not
    // square to `forward`.
    return FromGlm(glm::quat_cast(glm::mat3(ToGlm(right), ToGlm(Cross(forward, right)), ToGlm(forward))));
}

Vector3 Quaternion::ToEuler() const {
    const glm::dmat3 axes = glm::mat3_cast(glm::normalize(glm::dquat(w, x, y, z)));
    const glm::dvec3 forward = axes[2];
    const double level = std::hypot(forward.x, forward.z);
    // `level` is never negative, so pitch stays within 90 degrees of the horizon and the other
    // angles make up for it: (100, 0, 0) comes back as about (80, 180, 180).
    const float pitch = ToFullTurn(std::atan2(-forward.y, level));

    // Straight up or down, yaw and roll are the same turn: all of it is reported as yaw.
    constexpr double kVertical = 1e-5;
    if (level < kVertical) {
        return {pitch, ToFullTurn(std::atan2(-axes[0].z, axes[0].x)), 0.0f};
    }
    // Both y parts carry the cosine of the pitch as a factor, which cancels in atan2.
    return {pitch, ToFullTurn(std::atan2(forward.x, forward.z)), ToFullTurn(std::atan2(axes[0].y, axes[1].y))};
}

Quaternion Quaternion::operator*(Quaternion first) const {
    return FromGlm(ToGlm(*this) * ToGlm(first));
}

Quaternion Normalized(Quaternion rotation) {
    return FromGlm(glm::normalize(ToGlm(rotation)));
}

float Angle(Quaternion a, Quaternion b) {
    const Quaternion turn = Inverse(a) * b;
    // A quaternion and its negative are the same rotation, so the sign of w is dropped and the
    // result stays in 0..180.
    return 2.0f * std::atan2(Length(Vector3(turn.x, turn.y, turn.z)), std::abs(turn.w)) * kRadiansToDegrees;
}

Quaternion Lerp(Quaternion from, Quaternion to, float t) {
    t = Clamp01(t);
    // Flipping the sign of `to` when the dot product is negative makes the blend take the shorter
    // way round.
    return Normalized(FromGlm(ToGlm(from) * (1.0f - t) + ToGlm(to) * (t * Sign(Dot(from, to)))));
}

Quaternion Slerp(Quaternion from, Quaternion to, float t) {
    return Normalized(FromGlm(glm::slerp(ToGlm(from), ToGlm(to), Clamp01(t))));
}

Vector3 Slerp(Vector3 from, Vector3 to, float t) {
    if (Length(from) <= kMinDirectionLength || Length(to) <= kMinDirectionLength) {
        return Lerp(from, to, t);
    }
    const Quaternion turn = Slerp(Quaternion::Identity(), Quaternion::FromTo(from, to), t);
    return turn * Normalized(from) * Lerp(Length(from), Length(to), t);
}

} // namespace Engine
