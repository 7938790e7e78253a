/*
 * Turns a wanted motion into a walk of the scaled capsule and writes the outcome to the node.
 * Surfaces are gathered relative to the node's position, so the feet at the end of the walk are
 * the displacement itself. The flags kept from one move tell the next whether it starts on the
 * ground.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleWalk.h"
#include "engine/physics/Physics.h"

namespace Engine {

CollisionFlags CharacterController::Move(Vector3 motion) {
    if (!IsActiveAndEnabled() || !IsFinite(motion)) {
        return mCollisions;
    }
    Node& node = GetNode();
    const float scale = node.WorldScale().y;
    const CapsuleWalk::Shape shape{.radius = WorldRadius(),
                                   .height = Height() * scale,
                                   .stepHeight = stepOffset * scale,
                                   .minGroundNormalY = std::cos(slopeLimit * kDegreesToRadians)};

    CollectNearby(shape.Reach(motion));
    CapsuleWalk walk(shape, mNearby);
    if (!walk.LeaveShallowOverlaps()) {
        // Escape searches up to a whole height away, so more surfaces are needed. The walk only
        // views mNearby, so it has to be made anew once that is refilled.
        CollectNearby(shape.Reach(motion).Grown(shape.height));
        walk = CapsuleWalk(shape, mNearby);
        walk.Escape();
    }
    walk.Move(motion, IsGrounded());

    node.SetPosition(node.Position() + walk.Feet());
    mVelocity = Time::Delta() > 0.0f ? walk.Feet() / Time::Delta() : Vector3::Zero();
    mSteppedHeight = walk.SteppedHeight();
    // Set after the walk, because IsGrounded above still has to read the flags of the previous
    // move.
    mCollisions = walk.Collisions();
    return mCollisions;
}

void CharacterController::OnDisable() {
    mCollisions = CollisionFlags::None;
    mVelocity = Vector3::Zero();
    mSteppedHeight = 0.0f;
    CapsuleCollider::OnDisable();
}

void CharacterController::CollectNearby(const Bounds& region) {
    const Vector3 feet = GetNode().Position();
    mNearby.clear();
    GetDevice<Physics>().CollectObstacles({region.min + feet, region.max + feet}, collisionMask, mNearby);
    for (Surface& surface : mNearby) {
        surface.Translate(-feet);
    }
}

} // namespace Engine
