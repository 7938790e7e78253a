/*
 * A box-shaped collider that keeps only a size and a centre in its node's space and leaves caching
 * and registration to its base class.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider final : public Collider {
public:
    /// In the node's space.
    explicit BoxCollider(Vector3 size = Vector3::One(), Vector3 center = {}) : mSize(size), mCenter(center) {}

    Vector3 Size() const { return mSize; }
    Vector3 Center() const { return mCenter; }
    void SetSize(Vector3 size);

    Vector3 ClosestPoint(Vector3 point) const override;
    void CollectSurfaces(const Bounds& region, std::vector<Surface>& surfaces) const override;

protected:
    Bounds ComputeWorldBounds() const override;

private:
    // May have negative components; bounds and closest point use the absolute value.
    Vector3 mSize;
    Vector3 mCenter;
};

} // namespace Engine
