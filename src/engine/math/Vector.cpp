/*
 * Splits vectors along an axis and measures angles, with a zero result where a zero length would
 * mean dividing by zero.
 */
#include "engine/math/Vector.h"

namespace Engine {

Vector3 Project(Vector3 vector, Vector3 axis) {
    const float lengthSquared = LengthSquared(axis);
    return lengthSquared > 0.0f ? axis * (Dot(vector, axis) / lengthSquared) : Vector3();
}

Vector3 ProjectOnPlane(Vector3 vector, Vector3 normal) {
    return vector - Project(vector, normal);
}

float Angle(Vector3 from, Vector3 to) {
    const float lengths = Length(from) * Length(to);
    // Rounding can push the cosine just past 1, where acos gives NaN.
    return lengths > 0.0f ? std::acos(Clamp(Dot(from, to) / lengths, -1.0f, 1.0f)) * kRadiansToDegrees : 0.0f;
}

float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // Parallel vectors have no cross product, and Sign counts zero as positive, so opposite ones
    // give 180.
    return Angle(from, to) * Sign(Dot(axis, Cross(from, to)));
}

} // namespace Engine
