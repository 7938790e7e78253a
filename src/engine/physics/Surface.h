#pragma once

#include "engine/math/Shapes.h"

#include <optional>

namespace Engine {

/// The axis of a capsule; a single point for a sphere or a ray.
struct Segment {
    Vector3 from;
    Vector3 to;

    Segment operator+(Vector3 offset) const { return {from + offset, to + offset}; }
    Bounds GetBounds() const { return {Min(from, to), Max(from, to)}; }
    Vector3 ClosestPoint(Vector3 point) const;
};

/// The shortest way from a surface to a segment.
struct Gap {
    /// On the surface.
    Vector3 point;
    /// Of unit length, towards the segment; zero where the segment passes through.
    Vector3 normal;
    float distance = 0.0f;
};

/// A convex piece of a collider, as queries see it: a triangle that blocks from its front only, or a capsule.
class Surface {
public:
    static Surface Triangle(Vector3 p0, Vector3 p1, Vector3 p2);
    static Surface Capsule(Segment axis, float radius);

    bool IsRound() const { return mRadius > 0.0f; }
    float Radius() const { return mRadius; }
    /// A capsule's axis runs from corner 0 to corner 1.
    Vector3 Corner(int index) const { return mCorners[index]; }
    /// Out of a triangle's front; zero for a capsule.
    Vector3 FaceNormal() const { return mNormal; }
    Bounds GetBounds() const;
    void Translate(Vector3 offset);

    Gap GapTo(const Segment& segment) const;

    /// How far the segment travels along the unit `direction` until it is `clearance` away from this surface; nothing
    /// if that is not within `reach`, or if it only moves along or away from the surface.
    std::optional<float> Sweep(const Segment& segment, float clearance, Vector3 direction, float reach) const;

    /// How far along the way from `from` to `to` this triangle is crossed, in either direction, from 0 to 1.
    std::optional<float> Crossing(Vector3 from, Vector3 to) const;

private:
    bool Covers(Vector3 point) const;

    Vector3 mCorners[3];
    Vector3 mNormal;
    float mRadius = 0.0f;
};

} // namespace Engine
