#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Surface.h"

#include <optional>
#include <vector>

namespace Engine {

class Physics;

/// A shape on a node. While it is active and enabled it takes part in the application's `Physics`, if there is one;
/// its own queries work without. All queries are in world space. Main thread only.
class Collider : public Component, private TransformWatcher {
public:
    /// A trigger blocks nothing and scene casts pass through it, but its own `Raycast` works: right for a menu button.
    bool IsTrigger() const { return mIsTrigger; }
    void SetTrigger(bool isTrigger);
    /// For a trigger: a character's or a rigid body's collider has come in. Raised in the fixed step.
    Event<Collider&> TriggerEntered;

    Bounds WorldBounds() const;
    /// Nothing while the collider is switched off, nor from inside it.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;
    /// Like `Raycast`, for a sphere that moves along the ray. The distance is that of its centre.
    std::optional<RaycastHit> SphereCast(const Ray& ray, float radius, float maxDistance) const;
    /// The point itself when it lies inside a box, sphere or capsule.
    virtual Vector3 ClosestPoint(Vector3 point) const = 0;

    /// Appends at least those of its surfaces that reach into `region`.
    virtual void CollectSurfaces(const Bounds& region, std::vector<Surface>& surfaces) const = 0;

protected:
    virtual Bounds ComputeWorldBounds() const = 0;
    /// Call this whenever the shape changes.
    void ForgetBounds();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;

    void OnTransformStale(Node& node) override;

    Ref<Physics> mPhysics;
    /// Its rank among the colliders that `Physics` knows, by when they came; 0 while `Physics` does not know it.
    uint64_t mOrder = 0;
    /// Since `Physics` last listed its bounds.
    bool mMoved = false;
    bool mIsTrigger = false;
    mutable Bounds mWorldBounds;
    mutable std::optional<uint32_t> mBoundsVersion;
    /// What is inside this trigger.
    std::vector<Ref<Collider>> mVisitors;
};

} // namespace Engine
