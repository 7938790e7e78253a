/*
 * Turns forces into changes of velocity, and registers the body with `Physics` on enabling and
 * takes it out on disabling.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace Engine {

void RigidBody::AddForce(Vector3 force, ForceMode mode) {
    const bool lastsAStep = mode == ForceMode::Force || mode == ForceMode::Acceleration;
    const bool feelsMass = mode == ForceMode::Force || mode == ForceMode::Impulse;
    // A `Force` of 10 on a mass of 2, with a step of 0.02, adds 10 * 0.02 / 2 = 0.1.
    velocity += force * (lastsAStep ? Time::FixedDelta() : 1.0f) / (feelsMass ? mass : 1.0f);
}

void RigidBody::OnEnable() {
    mPhysics = FindDevice<Physics>();
    if (mPhysics) {
        mPhysics->Add(*this);
    }
}

void RigidBody::OnDisable() {
    if (mPhysics) {
        mPhysics->Remove(*this);
    }
}

} // namespace Engine
