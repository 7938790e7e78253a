#pragma once

#include "engine/math/Vector.h"

#include <optional>
#include <utility>

namespace Engine {

struct Matrix4;

struct Ray {
    Vector3 origin;
    /// Of unit length, or zero.
    Vector3 direction;

    constexpr Ray() = default;
    Ray(Vector3 origin, Vector3 towards) : origin(origin), direction(Normalized(towards)) {}

    constexpr Vector3 PointAt(float distance) const { return origin + direction * distance; }
};

/// An axis-aligned box. Its surface counts as inside.
struct Bounds {
    Vector3 min;
    Vector3 max;

    static constexpr Bounds FromCenterSize(Vector3 center, Vector3 size) {
        return {center - size * 0.5f, center + size * 0.5f};
    }

    constexpr Vector3 Center() const { return (min + max) * 0.5f; }
    constexpr Vector3 Size() const { return max - min; }
    /// Half the size.
    constexpr Vector3 Extents() const { return Size() * 0.5f; }

    constexpr bool Intersects(const Bounds& other) const {
        return min.x <= other.max.x && max.x >= other.min.x && min.y <= other.max.y && max.y >= other.min.y &&
               min.z <= other.max.z && max.z >= other.min.z;
    }
    constexpr bool Contains(Vector3 point) const { return Intersects({point, point}); }
    constexpr Vector3 ClosestPoint(Vector3 point) const { return Min(Max(point, min), max); }
    /// The distance at which the ray enters; not positive when it starts inside.
    std::optional<float> Raycast(const Ray& ray) const;
    /// The distances along the ray's line at which it enters and leaves, unless it misses or leaves behind the origin;
    /// the first is negative, or minus infinity, when the ray starts inside.
    std::optional<std::pair<float, float>> RaySpan(const Ray& ray) const;

    constexpr void Include(const Bounds& other) { *this = {Min(min, other.min), Max(max, other.max)}; }
    constexpr void Include(Vector3 point) { Include(Bounds{point, point}); }
    /// Grown by `margin` on every side.
    constexpr Bounds Grown(float margin) const {
        return {min - Vector3::One() * margin, max + Vector3::One() * margin};
    }
    /// The smallest axis-aligned box around this one after the transform.
    Bounds Transformed(const Matrix4& transform) const;

    constexpr bool operator==(const Bounds&) const = default;
};

/// The points p with `Dot(normal, p) + distance == 0`.
struct Plane {
    Vector3 normal;
    float distance = 0.0f;

    static Plane FromNormalAndPoint(Vector3 normal, Vector3 point);
    /// Faces the way the triangle's front does.
    static Plane FromTriangle(Vector3 p0, Vector3 p1, Vector3 p2);

    /// Positive on the side that the normal points to.
    constexpr float SignedDistance(Vector3 point) const { return Dot(normal, point) + distance; }
    constexpr Vector3 ClosestPoint(Vector3 point) const { return point - normal * SignedDistance(point); }
    /// The distance to a hit ahead of the ray's origin, from either side.
    std::optional<float> Raycast(const Ray& ray) const;
};

/// A rectangle by its lowest corner and its size. The far edges count as outside.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return Min() + Size() * 0.5f; }
    constexpr bool Contains(Vector2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }

    constexpr bool operator==(const Rect&) const = default;
};

} // namespace Engine
