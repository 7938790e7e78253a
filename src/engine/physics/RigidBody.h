#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Engine {

class Physics;

enum class ForceMode {
    Force,         ///< Acts through the next fixed step, divided by the mass.
    Impulse,       ///< Acts at once, divided by the mass.
    Acceleration,  ///< Acts through the next fixed step, whatever the mass.
    VelocityChange ///< Acts at once, whatever the mass.
};

/// Lets `Physics` move its node, in the shape of the node's box, sphere or capsule collider; without one, or with a
/// trigger, it passes through everything. It strikes solid colliders and other bodies, but not characters. Setting the
/// node's pose moves the body. Shape, mass, friction and bounciness are read in the first fixed step after it is
/// enabled. Main thread only.
class RigidBody final : public Component {
public:
    float mass = 1.0f;
    float friction = 0.6f;
    /// The share of its speed that it keeps in a bounce.
    float bounciness = 0.0f;
    /// The share of its speed that it loses in a second.
    float drag = 0.0f;
    bool useGravity = true;
    bool freezeRotation = false;
    /// Stands where its node is put, and is not simulated.
    bool isKinematic = false;

    /// Units a second, in world space.
    Vector3 velocity;
    /// Radians a second, in world space.
    Vector3 angularVelocity;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Physics> mPhysics;
};

} // namespace Engine
