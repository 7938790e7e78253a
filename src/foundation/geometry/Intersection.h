#pragma once

#include "engine/math/Shapes.h"
#include "foundation/geometry/Shapes.h"

#include <optional>
#include <span>

namespace Geometry {

/// Exact overlap tests. Touching counts as overlap.
namespace Intersection {

/// The ray counts as its whole line here: a box behind its origin is hit too.
bool Intersects(const Ray& ray, const AABB& box);
/// Both sides of the triangle are hit, but only ahead of the ray's origin.
bool Intersects(const Ray& ray, const Triangle& triangle);
bool Intersects(const Triangle& triangle, const AABB& box);
bool Intersects(const Plane& plane, const AABB& box);

inline bool Intersects(const AABB& box, const Ray& ray) {
    return Intersects(ray, box);
}

inline bool Intersects(const Triangle& triangle, const Ray& ray) {
    return Intersects(ray, triangle);
}

inline bool Intersects(const AABB& box, const Triangle& triangle) {
    return Intersects(triangle, box);
}

inline bool Intersects(const AABB& box, const Plane& plane) {
    return Intersects(plane, box);
}

} // namespace Intersection

namespace RayTriangleIntersection {

struct Hit {
    float t; ///< Along the ray, in lengths of its direction.
    float u; ///< The weight of corner b.
    float v; ///< The weight of corner c.
    Engine::Vector3 point;
};

/// Both sides of the triangle are hit, but only ahead of the ray's origin.
std::optional<Hit> Intersect(const Engine::Ray& ray, Engine::Vector3 a, Engine::Vector3 b, Engine::Vector3 c);

} // namespace RayTriangleIntersection

/// A cheaper triangle and box test along four axes only. It misses no overlap, but may report one where there is none.
namespace TriangleIntersection {

struct Interval {
    float min;
    float max;
};

/// The extent of a shape's corners along an axis.
Interval Project(Engine::Vector3 axis, std::span<const Engine::Vector3> corners);

bool Intersects(const Engine::Bounds& bounds, Engine::Vector3 a, Engine::Vector3 b, Engine::Vector3 c);
bool TriangleIntersectsBox(Engine::Vector3 a, Engine::Vector3 b, Engine::Vector3 c, Engine::Vector3 min,
                           Engine::Vector3 max);

} // namespace TriangleIntersection

} // namespace Geometry
