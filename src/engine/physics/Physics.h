#pragma once

#include "engine/core/Device.h"
#include "engine/core/Node.h"
#include "engine/physics/ColliderGrid.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Surface.h"

#include <memory>
#include <optional>
#include <vector>

namespace Engine {

class Collider;
class Dynamics;
class RigidBody;

/// Knows the scene's colliders, answers queries about them, and in each fixed step moves the rigid bodies and raises
/// the triggers. Add it before the scene is built. With no rigid body and no trigger in use a step costs next to
/// nothing. A query looks only at the colliders whose world bounds lie near it. Main thread only.
class Physics final : public Device {
public:
    static constexpr Vector3 kGravity{0.0f, -9.81f, 0.0f};

    Physics();
    ~Physics() override;

    /// The nearest solid collider along the ray. One that the ray starts in is not hit.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, LayerMask layers = kAllLayers) const;
    std::optional<RaycastHit> SphereCast(const Ray& ray, float radius, float maxDistance,
                                         LayerMask layers = kAllLayers) const;

    /// Appends the surfaces around `region` that block a character: those of all solid colliders but characters.
    void CollectObstacles(const Bounds& region, LayerMask layers, std::vector<Surface>& surfaces) const;

    void FixedStep() override;

private:
    friend class Collider;
    friend class RigidBody;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    /// It has become a trigger, or stopped being one.
    void TriggerChanged(Collider& collider);
    /// Its world bounds may have changed. It must not read the scene, as it may be called while a node moves.
    void Moved(Collider& collider);
    /// Lists the bounds of those that moved again, before a query.
    void ListMoved() const;
    void Add(RigidBody& body);
    void Remove(RigidBody& body);
    void CollectScenery(const Bounds& region, std::vector<Surface>& surfaces) const;
    void RaiseTriggers();

    /// Those that are triggers, in the order in which they came.
    std::vector<Collider*> mTriggers;
    uint64_t mNextOrder = 1;
    mutable ColliderGrid mGrid;
    mutable std::vector<Collider*> mMoved;
    /// Made for the first rigid body.
    std::unique_ptr<Dynamics> mDynamics;
};

} // namespace Engine
