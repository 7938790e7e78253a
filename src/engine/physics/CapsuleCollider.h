#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

/// A capsule along its node's y axis. It stays round under an uneven scale.
class CapsuleCollider : public Collider {
public:
    /// In the node's space; `height` includes both caps.
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, Vector3 center = {})
        : mRadius(radius), mHeight(height), mCenter(center) {}

    float Radius() const { return mRadius; }
    float Height() const { return mHeight; }
    Vector3 Center() const { return mCenter; }

    float WorldRadius() const;
    /// From the centre of the lower cap to that of the upper.
    Segment WorldAxis() const;

    Vector3 ClosestPoint(Vector3 point) const override;
    void CollectSurfaces(const Bounds& region, std::vector<Surface>& surfaces) const override;

protected:
    Bounds ComputeWorldBounds() const override;

private:
    float mRadius;
    float mHeight;
    Vector3 mCenter;
};

} // namespace Engine
