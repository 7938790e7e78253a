/*
 * Moves a body by one of two paths, chosen by whether `OnCreate` found an engine controller on the
 * node. The engine path lets that controller move and then lifts the body out of a solid block.
 * The block path cuts the motion into short steps, and at each one the spheres report their
 * contacts and a push. Both leave their result in `cf`, `grounded` and `headed`, which stay
 * readable until the next move.
 */
#include "session/BlockCharacterController.h"

#include "engine/core/Log.h"
#include "foundation/Gizmos.h"
#include "world/materials/BlockBase.h"
#include "world/terrain/ChunkTerrain.h"

#include <cmath>

using namespace Engine;
using KVZorozOrodur::BlockSphereCollider;

namespace Brickvale {
namespace {

/// The height of the first-generation terrain's columns, up to which a body is lifted out of blocks.
constexpr float kFreeHeight = 64.0f;
/// Where the engine path stops lifting a body out of blocks.
constexpr float kRescueHeight = 66.0f;
constexpr float kRescueProbeHeight = 0.5f;
/// A longer move is split into steps of at most this many radii, so that it cannot pass through a block.
constexpr float kMaxStepRadii = 0.5f;
constexpr Color kCapsuleColor{1, 0, 1};

// The cast relies on the sphere collider's bits having the same values as the engine's flags.
CollisionFlags FlagsOf(int32_t bits) {
    return static_cast<CollisionFlags>(bits);
}

} // namespace

CollisionFlags BlockCharacterController::Move(Vector3 motion) {
    cf = CollisionFlags::None;
    if (!IsActiveAndEnabled()) {
        return cf;
    }
    return cc ? MoveEngineController(motion) : MoveThroughBlocks(motion);
}

Vector3 BlockCharacterController::GetFreePosition(Vector3 position) const {
    position.y = std::max(position.y, 0.0f);
    // Only this one point is tested, and the fraction of y survives: 10.3 inside a solid collider
    // with air above becomes 11.3. Without a terrain only the floor at 0 applies.
    while (terrain && position.y < kFreeHeight) {
        const BlockBase& type = terrain->GetBlockBase(position);
        if (!type.IsCollider || !type.Solid) {
            break;
        }
        position.y += 1.0f;
    }
    return position;
}

Vector3 BlockCharacterController::SnapPos(Vector3 position, float snapValue) {
    // With a `snapValue` of 0.5, 2.7 becomes 2.5 and -2.7 becomes -2.5.
    const auto snap = [snapValue](float value) { return std::trunc(value / snapValue) * snapValue; };
    return {snap(position.x), snap(position.y), snap(position.z)};
}

void BlockCharacterController::DrawGizmos(KVCommon::Gizmos& gizmos) const {
    const Vector3 middle = GetNode().Position() + center;
    const Vector3 half(radius, height * 0.5f, radius);
    gizmos.WireCube(middle - half, middle + half, kCapsuleColor);
    for (const auto* sphere : {&upperSphere, &lowerSphere}) {
        if (*sphere) {
            (*sphere)->DrawGizmos(gizmos);
        }
    }
}

void BlockCharacterController::OnCreate() {
    cc = GetNode().GetComponent<CharacterController>();
    if (!cc) {
        Log::Warning("No character controller found in entity : {}", GetNode().name);
    }
}

CollisionFlags BlockCharacterController::MoveEngineController(Vector3 motion) {
    cf = cc->Move(motion);
    grounded = cc->IsGrounded();
    headed = HasFlag(cf, CollisionFlags::Above);
    RiseOutOfSolidBlock();
    return cf;
}

/// The engine's controller cannot get out of a block that was put where it stands.
void BlockCharacterController::RiseOutOfSolidBlock() {
    // Probing half a unit above the origin keeps the block underfoot from counting as one the body
    // is stuck in.
    Vector3 point = GetNode().Position() + Vector3::Up() * kRescueProbeHeight;
    if (!terrain || !terrain->GetChunkByPos(point) || !terrain->GetBlockBase(point).Solid) {
        return;
    }
    grounded = true;
    Log::Info("Solid like a rock!  ({:.2f}, {:.2f}, {:.2f})", point.x, point.y, point.z);
    while (point.y < kRescueHeight && terrain->GetBlockBase(point).IsCollider) {
        point.y += 1.0f;
    }
    GetNode().SetPosition(point);
}

/// With `lowerCollisionPrecision`, every second move goes unchecked, unless it is so long that it might pass through
/// a block.
CollisionFlags BlockCharacterController::MoveThroughBlocks(Vector3 motion) {
    Node& node = GetNode();
    grounded = false;
    if (!detectCollisions) {
        node.SetPosition(node.Position() + motion);
        return cf;
    }
    if (!terrain || !terrain->IsInitialized()) {
        return cf;
    }
    const float maxStep = radius * kMaxStepRadii;
    // The exchange stands first so that the flag flips at each move that gets here, even with
    // `lowerCollisionPrecision` off.
    const bool unchecked = std::exchange(checkThisRound, !checkThisRound) && lowerCollisionPrecision;
    if (unchecked && Length(motion) <= maxStep) {
        const Vector3 free = GetFreePosition(node.Position() + center + motion);
        feetPos = free - Vector3::Up() * (height * 0.5f);
        node.SetPosition(free - center);
        return cf;
    }
    if (!lowerSphere) {
        upperSphere.emplace(*terrain);
        lowerSphere.emplace(*terrain);
    }
    upperSphere->pushBackSteps = lowerSphere->pushBackSteps = pushBackSteps;
    headed = false;
    // With a radius of 0.5 a step is at most 0.25 long, so a motion of 0.6 takes three steps of
    // 0.2. A zero motion still takes one, which keeps contacts up to date.
    const int steps = std::max(1, static_cast<int>(std::ceil(Length(motion) / maxStep)));
    for (int step = 0; step < steps; ++step) {
        // The node's position is read again at each step, so a push from one step carries into the
        // next.
        Vector3 free = GetFreePosition(node.Position() + center + motion / static_cast<float>(steps));
        cf = cf | CollideSpheres(free);
        node.SetPosition(free - center);
    }
    return cf;
}

CollisionFlags BlockCharacterController::CollideSpheres(Vector3& free) {
    feetPos = free - Vector3::Up() * (height * 0.5f);
    // At height 2 and radius 0.5, a centre at y = 10 puts the feet at 9, the lower sphere at 9.5
    // and the upper at 10.5.
    int32_t flags = lowerSphere->Set(feetPos + Vector3::Up() * radius, radius);
    Vector3 push = lowerSphere->RepulseVec();
    if (height > 1.0f) {
        flags |= upperSphere->Set(free + Vector3::Up() * (height * 0.5f - radius), radius);
        push += upperSphere->RepulseVec();
    }
    // Contacts add up over the steps of a move, which is why `MoveThroughBlocks` clears both
    // fields first.
    grounded |= (flags & BlockSphereCollider::kBelow) != 0;
    headed |= (flags & BlockSphereCollider::kAbove) != 0;
    if (correct) {
        free += push * (1.0f - skinWidth);
    }
    return FlagsOf(flags);
}

} // namespace Brickvale
