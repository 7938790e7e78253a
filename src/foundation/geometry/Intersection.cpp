/*
 * Tests rays, planes, triangles and boxes for overlap. Both ray and triangle entry points go
 * through CastAtTriangle, which solves for the distance and the corner weights together. A box is
 * compared by its extent along the ray, along a plane's normal, or along the few axes that
 * TriangleIntersectsBox hands to Project; the other triangle and box test is left to KVMathHelper.
 */
#include "foundation/geometry/Intersection.h"

#include "foundation/KVMathHelper.h"

namespace Geometry {

using Engine::kInfinity;
using Engine::Vector3;
using RayTriangleIntersection::Hit;
using TriangleIntersection::Interval;

namespace {

std::optional<Hit> CastAtTriangle(Vector3 origin, Vector3 direction, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 edge1 = b - a;
    const Vector3 edge2 = c - a;
    const Vector3 p = Cross(direction, edge2);
    const float determinant = Dot(edge1, p);
    // Zero when the ray runs parallel to the triangle's plane or the triangle has no area.
    // Otherwise its sign tells which side is faced, and dividing by it makes u, v and t come out
    // alike for both.
    if (determinant == 0) {
        return std::nullopt;
    }
    const float inverse = 1 / determinant;
    const Vector3 q = Cross(origin - a, edge1);
    const float u = inverse * Dot(origin - a, p);
    const float v = inverse * Dot(direction, q);
    const float t = inverse * Dot(edge2, q);
    if (u >= 0 && v >= 0 && u + v <= 1 && t > 0) {
        return Hit{t, u, v, a * (1 - u - v) + b * u + c * v};
    }
    return std::nullopt;
}

} // namespace

bool Intersection::Intersects(const Ray& ray, const AABB& box) {
    Interval inside{-kInfinity, kInfinity};
    for (int axis = 0; axis < 3; ++axis) {
        const float toMin = box.Min()[axis] - ray.Point()[axis];
        const float toMax = box.Max()[axis] - ray.Point()[axis];
        // A line parallel to these two faces is between them all along or nowhere, and an infinite
        // inverse times zero would be NaN.
        if (ray.Dir()[axis] == 0) {
            if (toMin > 0 || toMax < 0) {
                return false;
            }
            continue;
        }
        const auto [enter, leave] = std::minmax({toMin * ray.InvDir()[axis], toMax * ray.InvDir()[axis]});
        // Narrows the shared span: 2 to 4 on x and 5 to 6 on y leave 5 to 4, which is empty, so
        // the box is missed.
        inside = {std::max(inside.min, enter), std::min(inside.max, leave)};
    }
    return inside.min <= inside.max;
}

bool Intersection::Intersects(const Ray& ray, const Triangle& triangle) {
    return CastAtTriangle(ray.Point(), ray.Dir(), triangle.A(), triangle.B(), triangle.C()).has_value();
}

bool Intersection::Intersects(const Triangle& triangle, const AABB& box) {
    return KVCommon::KVMathHelper::IntersectsBox(triangle.A(), triangle.B(), triangle.C(), box.Center(),
                                                 box.Max() - box.Center());
}

bool Intersection::Intersects(const Plane& plane, const AABB& box) {
    // Half the box's extent along the normal: half sizes (1, 2, 3) and normal (0, 1, 0) give 2, so
    // a centre up to 2 from the plane overlaps.
    const float radius = Dot(box.Max() - box.Center(), KVCommon::KVMathHelper::Abs2(plane.Normal()));
    return std::abs(Dot(plane.Normal(), box.Center()) - plane.Distance()) <= radius;
}

std::optional<Hit> RayTriangleIntersection::Intersect(const Engine::Ray& ray, Vector3 a, Vector3 b, Vector3 c) {
    return CastAtTriangle(ray.origin, ray.direction, a, b, c);
}

Interval TriangleIntersection::Project(Vector3 axis, std::span<const Vector3> corners) {
    // Starts inside out so that the first corner sets both ends.
    Interval extent{kInfinity, -kInfinity};
    for (const Vector3 corner : corners) {
        const float along = Dot(axis, corner);
        extent = {std::min(extent.min, along), std::max(extent.max, along)};
    }
    return extent;
}

bool TriangleIntersection::Intersects(const Engine::Bounds& bounds, Vector3 a, Vector3 b, Vector3 c) {
    return TriangleIntersectsBox(a, b, c, bounds.min, bounds.max);
}

bool TriangleIntersection::TriangleIntersectsBox(Vector3 a, Vector3 b, Vector3 c, Vector3 min, Vector3 max) {
    const std::array triangle = {a, b, c};
    const std::array box = AABB(min, max).Corners();
    // A gap along one axis is enough to prove the shapes apart. A triangle without area has a zero
    // normal, on which both extents are 0 and show no gap.
    const std::array axes = {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}, Cross(b - a, c - a)};
    return std::ranges::none_of(axes, [&](Vector3 axis) {
        const Interval ofTriangle = Project(axis, triangle);
        const Interval ofBox = Project(axis, box);
        return ofTriangle.min > ofBox.max || ofBox.min > ofTriangle.max;
    });
}

} // namespace Geometry
