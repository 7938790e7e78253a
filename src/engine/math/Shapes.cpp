/*
 * Intersects rays with boxes and planes, and refits boxes after a transform. Bounds::Raycast only
 * interprets what RaySpan finds, and a miss is an empty optional throughout.
 */
#include "engine/math/Shapes.h"

#include "engine/math/Matrix4.h"

#include <algorithm>

namespace Engine {

std::optional<float> Bounds::Raycast(const Ray& ray) const {
    const std::optional<std::pair<float, float>> span = RaySpan(ray);
    if (!span) {
        return std::nullopt;
    }
    // The entry stays infinite when a zero direction starts inside the box; that counts as a hit
    // at 0.
    return std::isfinite(span->first) ? span->first : 0.0f;
}

std::optional<std::pair<float, float>> Bounds::RaySpan(const Ray& ray) const {
    float entry = -kInfinity;
    float exit = kInfinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float start = ray.origin[axis];
        const float step = ray.direction[axis];
        if (step != 0.0f) {
            const float toMin = (min[axis] - start) / step;
            const float toMax = (max[axis] - start) / step;
            // The line is inside the box where its spans on the three axes overlap, from the
            // latest entry to the earliest exit. Spans of 1..5 and 2..4 leave 2..4.
            entry = std::max(entry, std::min(toMin, toMax));
            // A ray that runs parallel to these two faces is between them everywhere or nowhere,
            // and there is no step to divide by.
            exit = std::min(exit, std::max(toMin, toMax));
        } else if (start < min[axis] || start > max[axis]) {
            return std::nullopt;
        }
    }
    if (entry > exit || exit < 0.0f) {
        return std::nullopt;
    }
    return std::pair(entry, exit);
}

Bounds Bounds::Transformed(const Matrix4& transform) const {
    const Vector3 center = transform.TransformPoint(Center());
    const Vector3 extents = Extents();
    Vector3 reach;
    for (int axis = 0; axis < 3; ++axis) {
        // Absolute values add up the worst case over the eight corners. A box with extents of 1,
        // turned 45 degrees about z, reaches 0.707 + 0.707 = 1.414 along x.
        reach += Abs(transform.columns[axis].XYZ()) * extents[axis];
    }
    return {center - reach, center + reach};
}

Plane Plane::FromNormalAndPoint(Vector3 normal, Vector3 point) {
    normal = Normalized(normal);
    return {normal, -Dot(normal, point)};
}

Plane Plane::FromTriangle(Vector3 p0, Vector3 p1, Vector3 p2) {
    return FromNormalAndPoint(Cross(p1 - p0, p2 - p0), p0);
}

std::optional<float> Plane::Raycast(const Ray& ray) const {
    const float approach = -Dot(normal, ray.direction);
    if (approach == 0.0f) {
        return std::nullopt;
    }
    // Distance and approach have the same sign when the ray heads for the plane, from either side.
    // An origin on the plane gives 0, which is no hit.
    const float hit = SignedDistance(ray.origin) / approach;
    return hit > 0.0f ? std::optional(hit) : std::nullopt;
}

} // namespace Engine
