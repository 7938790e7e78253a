/*
 * Each late update first carries the node along with its carrier, then settles the target point,
 * glides towards it, and finally notes the resulting place in the carrier's space for the next
 * frame. The target point is either taken afresh or, for a level follower in VR, held until it has
 * drifted too far. The rotation is worked out from fields that the position step fills, so the
 * position must come first.
 */
#include "ui/FollowSmooth.h"

#include "engine/core/Time.h"
#include "input/vr/VRManager.h"

using namespace Engine;

namespace Brickvale {
namespace {

/// How far the target point may drift, in the viewer's scale, before the follower comes after it.
constexpr float kMaxHeightDrift = 0.1f;
constexpr float kMaxDrift = 0.2f;
/// The cosine from which the follower counts as in front of the viewer again.
constexpr float kCentred = 0.99f;
/// Tilts a panel on the hand up towards the eyes.
constexpr float kHandTilt = -0.3f;

// The direction needs a horizontal part. For example, (0.6, 0.8, 0) becomes (1, 0, 0).
Vector3 Level(Vector3 direction) {
    return Normalized(Vector3(direction.x, 0.0f, direction.z));
}

} // namespace

Vector3 FollowSmooth::GetTargetPos() {
    const Vector3 offset = offsetVec * ViewerScale();
    const Vector3 right = sameHeight ? Level(target->Right()) : target->Right();
    const Vector3 forward = sameHeight ? Level(target->Forward()) : target->Forward();

    // Kept in a field because `RotationForViewer` reads it later. With the default offset and a
    // scale of 1 this point lies 5 units behind the target, and the result lies 2 above it.
    mTargetPosNoYOffset = target->Position() + right * offset.x + forward * offset.z;
    if (sameHeight) {
        mTargetPosNoYOffset.y = facing->Position().y;
    }
    return mTargetPosNoYOffset + (sameHeight ? Vector3::Up() : target->Up()) * offset.y;
}

Quaternion FollowSmooth::GetTargetRot() const {
    if (sameHeight) {
        // Looks at the held point rather than the live one, so the panel does not turn while the
        // target drifts within its limits. Only the yaw is kept.
        const float yaw = Quaternion::LookRotation(mLastTargetPos - facing->Position()).ToEuler().y;
        return Quaternion::FromEuler(0.0f, yaw, 0.0f) * additionRot;
    }
    if (facing) {
        return RotationForViewer() * additionRot;
    }
    if (noZRoll) {
        return target->Rotation() * additionRot;
    }
    const Vector3 angles = target->Rotation().ToEuler();
    return Quaternion::FromEuler(angles.x, angles.y, 0.0f) * additionRot;
}

void FollowSmooth::OnEnable() {
    if (!target) {
        return;
    }
    // Jumps to the goal, so that the node does not glide in from where it was when last disabled.
    mLastTargetPos = GetTargetPos();
    GetNode().SetPosition(mLastTargetPos);
    if (rotAdaptionSpeed > 0.0f) {
        GetNode().SetRotation(GetTargetRot());
    }
    RememberPlaceOnCarrier();
}

void FollowSmooth::OnLateUpdate() {
    if (!target) {
        return;
    }
    // Must come before the drift test, which would otherwise take the carrier's own movement for
    // drift.
    MoveWithCarrier();
    if (sameHeight && VRManager::IsVREnabled()) {
        RecentreWhenDrifted();
    } else {
        mLastTargetPos = GetTargetPos();
    }

    Node& node = GetNode();
    // A share of the remaining way: speed 3 and a frame of 0.02 s give 0.06, so the glide slows
    // down near the goal.
    const float move = Time::Delta() * adaptionSpeed;
    const float turn = Time::Delta() * rotAdaptionSpeed;
    if (localMode) {
        // Here the offset runs along the parent's axes, not the target's, and the held point is
        // not used.
        node.SetLocalPosition(Lerp(node.LocalPosition(), target->LocalPosition() + offsetVec * ViewerScale(), move));
    } else {
        node.SetPosition(Lerp(node.Position(), mLastTargetPos, move));
    }
    if (rotAdaptionSpeed > 0.0f && localMode) {
        node.SetLocalRotation(Slerp(node.LocalRotation(), GetTargetRot(), turn));
    } else if (rotAdaptionSpeed > 0.0f) {
        node.SetRotation(Slerp(node.Rotation(), GetTargetRot(), turn));
    }
    RememberPlaceOnCarrier();
}

void FollowSmooth::MoveWithCarrier() {
    // A place noted for another carrier is useless. After a change of carrier the node is not
    // carried for one frame, until the new place has been noted.
    if (!carrier || localMode || !mPlaceOnCarrier || mPlaceOnCarrier->carrier != carrier.Get()) {
        return;
    }
    GetNode().SetPose(carrier->TransformPoint(mPlaceOnCarrier->position),
                      carrier->Rotation() * mPlaceOnCarrier->rotation);
    // The held point rides along too. If the carrier moves by 5 without turning, node and point
    // both move by 5 and the gap between them stays.
    mLastTargetPos = carrier->TransformPoint(mPlaceOnCarrier->lastTargetPos);
}

void FollowSmooth::RememberPlaceOnCarrier() {
    if (!carrier) {
        mPlaceOnCarrier.reset();
        return;
    }
    const Node& node = GetNode();
    mPlaceOnCarrier = {carrier.Get(), carrier->InverseTransformPoint(node.Position()),
                       Inverse(carrier->Rotation()) * node.Rotation(), carrier->InverseTransformPoint(mLastTargetPos)};
}

float FollowSmooth::ViewerScale() const {
    return facing ? facing->WorldScale().x : 1.0f;
}

Quaternion FollowSmooth::RotationForViewer() const {
    if (!VRManager::IsVREnabled()) {
        return facing->Rotation();
    }
    const Vector3 away = Level(mTargetPosNoYOffset - facing->Position() + target->Up() * offsetVec.y);
    // The levelled direction has length 1, so the tilt of -0.3 points the panel's forward axis
    // about 17 degrees down. Its up axis is straight up, or straight down when the viewer is
    // upside down.
    return Quaternion::LookRotation(Normalized(Vector3(away.x, kHandTilt, away.z)),
                                    Normalized(Vector3(0.0f, facing->Up().y, 0.0f)));
}

void FollowSmooth::RecentreWhenDrifted() {
    const Vector3 wanted = GetTargetPos();
    const Vector3 viewer = facing->Position();
    const float alignment = Dot(Level(wanted - viewer), Level(GetNode().Position() - viewer));
    const float drift = Distance(mLastTargetPos, wanted);

    // An angle of 60 degrees gives a cosine of 0.5. At a viewer scale of 2 the limits are 0.2 in
    // height and 0.4 in distance.
    if (mThresholdTriggered || alignment < std::cos(angleThreshold * kDegreesToRadians) ||
        std::abs(wanted.y - mLastTargetPos.y) > kMaxHeightDrift * ViewerScale() || drift > kMaxDrift * ViewerScale()) {
        mLastTargetPos = wanted;
        // Once set, this keeps the point following each frame until the node is within about 8
        // degrees of the wanted direction. Without it the follower would stop right at the
        // threshold.
        mThresholdTriggered = alignment <= kCentred;
    }
}

} // namespace Brickvale
