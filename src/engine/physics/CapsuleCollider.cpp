/*
 * A capsule is reduced to a world-space axis and a radius, and closest point, surface and bounds
 * are all derived from these two, so that they agree with each other.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace Engine {

float CapsuleCollider::WorldRadius() const {
    const Vector3 scale = Abs(GetNode().WorldScale());
    return mRadius * std::max(scale.x, scale.z);
}

Segment CapsuleCollider::WorldAxis() const {
    const Node& node = GetNode();
    // Radius 0.5 and height 2 at scale 1 give 1 - 0.5 = 0.5. A capsule no taller than it is wide
    // gets 0 and becomes a sphere.
    const float halfLength = std::max(mHeight * 0.5f * std::abs(node.WorldScale().y) - WorldRadius(), 0.0f);
    const Vector3 center = node.TransformPoint(mCenter);
    return {center - node.Up() * halfLength, center + node.Up() * halfLength};
}

Vector3 CapsuleCollider::ClosestPoint(Vector3 point) const {
    const Vector3 onAxis = WorldAxis().ClosestPoint(point);
    return onAxis + ClampLength(point - onAxis, WorldRadius());
}

void CapsuleCollider::CollectSurfaces(const Bounds&, std::vector<Surface>& surfaces) const {
    surfaces.push_back(Surface::Capsule(WorldAxis(), WorldRadius()));
}

Bounds CapsuleCollider::ComputeWorldBounds() const {
    return WorldAxis().GetBounds().Grown(WorldRadius());
}

} // namespace Engine
