/*
 * Moves and turns the body, reacts to the blocks around it and picks its animation. `ProbeBlocks`
 * stores the block types at feet, chest and eyes, on which swimming, gravity and the rescue from
 * solid ground depend, so it must run before them. `MoveBody` combines the input vectors with
 * `mVertical`, the vertical speed that jumps, gravity and collisions change from frame to frame.
 * `SetPositionDirect` bypasses this path and resets what would otherwise carry over.
 */
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "input/BrickvaleTouchController.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "session/PlayerAnimator.h"
#include "session/PlayerLogic.h"
#include "world/materials/BlockBase.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {
namespace {

// Above the feet.
constexpr float kBaseProbeHeight = 0.25f;
constexpr float kUpperProbeHeight = 1.25f;

constexpr float kMaxPitch = 89.0f;
/// So high that the view is never behind.
constexpr float kInstantAdaptSpeed = 10000.0f;

// In blocks a second.
constexpr float kJumpSpeed = 6.0f;
constexpr float kGroundPush = 0.1f;

/// A fluid takes away this share of the vertical speed in a second. Without it a swimmer would bob for ever.
constexpr float kFluidDrag = 3.5f;
constexpr float kStandingStillSquared = 0.001f;

// Normalizing keeps the walking speed independent of the pitch: looking 60 degrees down leaves a
// level part of 0.5, which becomes 1 again. The direction must not be vertical.
Vector3 Level(Vector3 direction) {
    return Normalized(Vector3(direction.x, 0.0f, direction.z));
}

} // namespace

void PlayerLogic::SetPositionDirect(Vector3 position) {
    SetPositionDirect(position, Hub().IsTableTopMode() ? Quaternion::Identity() : GetNode().Rotation());
}

void PlayerLogic::SetPositionDirect(Vector3 position, Quaternion rotation) {
    if (!IsFinite(position) || !IsFinite(rotation)) {
        return;
    }
    GetNode().SetPose(position, Normalized(rotation));
    // `UpdateView` turns the body towards `yaw`, so with the old value it would undo the new
    // rotation.
    yaw = GetNode().Rotation().ToEuler().y;
    mVertical = {};
    // With the old position, `UpdateWalkFX` would take the jump in place for walking.
    mLastPos = position;
    mAccumulatedWalkDistance = 0.0f;
}

void PlayerLogic::Jump() {
    if (!IsSwimming() && IsGrounded()) {
        mVertical = Vector3::Up() * kJumpSpeed;
        Log::Info("jump");
    }
}

bool PlayerLogic::IsGrounded() const {
    return characterController->IsGrounded();
}

bool PlayerLogic::IsSwimming() const {
    // Goes by the chest: a player who wades with only the feet in a fluid does not swim and can
    // still jump.
    return IsFluid(mBlockUpper);
}

bool PlayerLogic::IsFluid(const BlockBase* type) {
    return type && type->category == BlockBase::Category::Fluid;
}

void PlayerLogic::MoveTerrainTarget() {
    const GameLogic& hub = Hub();
    // The terrain has one target but there are several players, so only the hub's main player may
    // move it.
    if (hub.mainPlayerLogic != this || !hub.terrain->target) {
        return;
    }
    Node& target = *hub.terrain->target;
    if (hub.IsTableTopMode()) {
        FollowBoard();
    } else {
        target.SetPosition(GetNode().Position());
    }
    const Vector3 position = target.Position();
    target.SetPosition({position.x, static_cast<float>(hub.terrain->GetXZHeight(position)), position.z});
}

void PlayerLogic::ProbeBlocks() {
    const ChunkTerrain& terrain = *Hub().terrain;
    const Vector3 feet = GetNode().Position();
    // Probing a little above the feet finds the cell that the player stands in, not the ground:
    // feet that have sunk to 4.98 on a top at 5 give 5.23, in cell 5.
    mBlockBase = terrain.GetBlockBase(feet + Vector3::Up() * kBaseProbeHeight);
    mBlockUpper = terrain.GetBlockBase(feet + Vector3::Up() * kUpperProbeHeight);
    mBlockCamera = terrain.GetBlockBase(VRManager::Instance()->centerEyeCam->GetNode().Position());
}

void PlayerLogic::RescueFromTerrain() {
    const GameLogic& hub = Hub();
    const Vector3 feet = GetNode().Position();
    if (feet.y < 0.0f && !flyModeFlag && !hub.IsTableTopMode() && hub.InGame()) {
        SetPositionDirect({feet.x, static_cast<float>(hub.terrain->GetXZHeight(feet)), feet.z});
    } else if (mBlockBase->Solid && characterController->IsEnabled()) {
        SetPositionDirect(feet + Vector3::Up());
    }
}

void PlayerLogic::UpdateView() {
    // Straight up or down, the view would have no level direction left for `MoveBody` to walk in.
    pitch = Clamp(pitch, -kMaxPitch, kMaxPitch);
    Node& body = GetNode();
    const Quaternion heading = Quaternion::FromAngleAxis(yaw, Vector3::Up());
    if (VRManager::IsVREnabled()) {
        body.SetLocalRotation(heading);
        return;
    }
    const bool swipes = Hub().touchController && Hub().touchController->IsInUse();
    // At 60 frames a second a swipe closes 50 / 60, about 0.83, of the remaining angle in each
    // frame.
    const float share = (swipes ? rotAdaptSpeed : kInstantAdaptSpeed) * Time::Delta();
    Node& rig = *Hub().cameraProxy;
    body.SetLocalRotation(Slerp(body.LocalRotation(), heading, share));
    rig.SetLocalRotation(Slerp(rig.LocalRotation(), Quaternion::FromAngleAxis(pitch, Vector3::Right()), share));
}

void PlayerLogic::MoveBody() {
    Node& body = GetNode();
    const Node& eyes = playerCam ? playerCam->GetNode() : body;
    const bool inVR = VRManager::IsVREnabled();
    // Swimmers, and flyers outside VR, go where they look, up and down included. In VR a flyer
    // moves level and climbs with the look stick.
    const bool followsView = flyModeFlag ? !inVR : IsSwimming();
    const Vector3 forward = followsView ? eyes.Forward() : Level(eyes.Forward());
    Vector3 move = forward * mMoveVector.z + Level(eyes.Right()) * mMoveVector.x;
    move = Length(move) < deathZone ? Vector3::Zero() : move;

    if (flyModeFlag) {
        // `Look` has already squared the stick, so a dead zone of 0.2 is passed at a deflection of
        // about 0.45. Beyond it the climb is at full speed.
        const bool climbs = inVR && std::abs(mLookVector.y) >= deathZone;
        mVertical = Vector3::Up() * (climbs ? speed * Sign(mLookVector.y) : 0.0f);
    } else {
        ApplyGravity();
    }

    // Speeds are in blocks, so the body's scale converts them: at scale 1 and speed 5, a frame of
    // 1/60 second covers about 0.083.
    const Vector3 displacement = (move * speed + mVertical) * (body.WorldScale().x * Time::Delta());
    if (!characterController->IsEnabled()) {
        body.SetPosition(body.Position() + displacement);
        return;
    }
    // The next frame lifts a player who was put inside a block straight up; moving now might squeeze them out sideways.
    if (Hub().terrain->GetBlockBase(body.Position() + Vector3::Up() * kBaseProbeHeight).Solid) {
        return;
    }
    const float heightBefore = body.Position().y;
    const CollisionFlags touched = characterController->Move(displacement);
    mStepLag += characterController->SteppedHeight();
    StandOnNewBlock(heightBefore);
    if (IsGrounded()) {
        // Replaces the speed that gravity has gathered; otherwise it would keep growing while the
        // player stands and be released at the next edge.
        mVertical = Vector3::Down() * (kGroundPush * Time::Delta());
    } else if (HasFlag(touched, CollisionFlags::Above)) {
        // A ceiling ends the rise at once but leaves a fall alone: 4 becomes 0, -2 stays -2.
        mVertical.y = std::min(mVertical.y, 0.0f);
    }

    // There is no jumping while afloat, so swimming against a bank is what lifts the player out.
    const bool atSurface = mInFluid && !IsFluid(mBlockCamera);
    // Comes after the cases above, so that they do not overwrite the lift.
    if (atSurface && move != Vector3::Zero() && HasFlag(touched, CollisionFlags::Sides)) {
        mVertical.y = kJumpSpeed;
    }
}

/// A cell takes its block at once, but the block's collider comes only with the chunk's next mesh. Until then the top
/// of a full block holds up a player who came down onto it, or one who was lifted out of it would fall back in, be
/// lifted again and so on.
void PlayerLogic::StandOnNewBlock(float heightBefore) {
    Node& body = GetNode();
    const Vector3 feet = body.Position();
    const float top = std::floor(feet.y) + 1.0f;
    const BlockBase& below = Hub().terrain->GetBlockBase(feet);
    // Only a crossing from above counts. From 5.02 to 4.9 the top is 5, so the feet go back to 5;
    // from 4.95 to 4.9 they were already inside and stay.
    if (feet.y < top && heightBefore >= top && below.Solid && below.IsCollider) {
        body.SetPosition({feet.x, top, feet.z});
        mVertical = {};
    }
}

void PlayerLogic::ApplyGravity() {
    if (!characterController->IsEnabled()) {
        mVertical = {};
    } else if (mBlockUpper && mBlockBase) {
        // Chest and feet each add the gravity of their own block, so a player half in a fluid gets
        // a mixture. Before the first probe there is none.
        mVertical += (mBlockUpper->gravity + mBlockBase->gravity) * Time::Delta();
        mVertical *= IsSwimming() ? std::exp(-kFluidDrag * Time::Delta()) : 1.0f;
    }
}

void PlayerLogic::UpdateAnimation(Vector3 input) {
    using enum PlayerAnimator::Direction;
    // Taken before the direction changes: the frame that starts a movement sets just the
    // direction, and the speed follows from the next frame on.
    const bool wasMoving = animator->direction != Idle;
    // On an exact diagonal such as (0.5, 0, 0.5) the sideways direction wins.
    if (std::abs(input.z) > std::abs(input.x)) {
        animator->direction = Straight;
    } else if (input.x != 0.0f) {
        animator->direction = input.x < 0.0f ? Left : Right;
    }
    if (wasMoving) {
        animator->speed = Length(input);
    }
    // The limit is squared, so an input shorter than about 0.03 counts as standing. In the air the
    // last direction stays until landing, except in fly mode, which is always idle.
    if (flyModeFlag || (wasMoving && LengthSquared(input) < kStandingStillSquared && IsGrounded())) {
        animator->direction = Idle;
        animator->speed = 1.0f;
    }
}

} // namespace Brickvale
