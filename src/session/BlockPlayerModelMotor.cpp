/*
 * Drives a player's figure. Each update reads the controls, samples the blocks around the body,
 * adds gravity to `verticalSpeed`, turns stick and mouse into `_yaw` and `_pitch`, and hands
 * walking and falling to the `BlockCharacterController` as one motion. What that motion touched,
 * kept in `cf` and `groundedBackup`, steers jumping and falling in the next frame. The neck is
 * posed after the move and the head in `OnLateUpdate`, from the same two angles. A spawned figure
 * without authority takes its head pose from `packedHeadRotation` instead.
 */
#include "session/BlockPlayerModelMotor.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "foundation/TransformExtension.h"
#include "input/InputSimplifier.h"
#include "presentation/KVAudioController.h"
#include "session/BlockCharacterController.h"
#include "session/PlayerAnimator.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/BlockBase.h"
#include "world/terrain/ChunkTerrain.h"

#include <cmath>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr float kJumpSpeed = 4.5f;
constexpr float kMaxPitch = 85.0f;
// Degrees per second at full stick and a `lookSensitivity` of 1.
constexpr float kTurnRate = 50.0f;
/// A block of this value sets the vertical speed to its own gravity when the body enters it.
constexpr uint32_t kLaunchBlock = 768;
constexpr float kMinDirection = 0.01f;
constexpr float kStandingStillSquared = 0.001f;
// A standing body is pressed down by this much at each move, so that it keeps touching the ground
// and goes on being reported as grounded.
constexpr float kGroundPush = 0.001f;
constexpr float kVRGroundPush = 0.1f;
/// Falling faster than this in VR without `vrFall` becomes a slow descent at this share of gravity.
constexpr float kVRFallLimit = 0.1f;
constexpr float kVRFallShare = 0.1f;
constexpr float kVRStickThreshold = 0.5f;
constexpr float kMinTiltSpeed = 0.1f;
constexpr float kTiltRate = 50.0f;
constexpr float kMinTurn = 0.01f;

Vector3 Level(Vector3 direction) {
    const Vector3 level(direction.x, 0, direction.z);
    // A direction straight up or down has no level part to normalise, so it gives zero.
    return Length(level) > 1e-5f ? Normalized(level) : Vector3::Zero();
}

float Digital(float axis) {
    return axis > kVRStickThreshold ? 1.0f : (axis < -kVRStickThreshold ? -1.0f : 0.0f);
}

bool IsA(const BlockBase& type, BlockBase::Category category) {
    return type.category == category;
}

} // namespace

void BlockPlayerModelMotor::SetVrMode(bool enabled) {
    vrMode = enabled;
    if (enabled) {
        if (mainTransform) {
            mainTransform->SetLocalRotation({});
        }
        if (neckTransform) {
            neckTransform->SetLocalRotation({});
        }
        if (camAttachTransform) {
            camAttachTransform->SetLocalPosition({0, -CamAttachOffset.y, 0});
        }
        // `Turn` changes the pitch only outside VR, so a pitch left over from before would
        // otherwise stay.
        _pitch = 0;
        return;
    }
    if (armatureTransform) {
        armatureTransform->SetLocalRotation(armatureStart);
    }
    if (camAttachTransform) {
        camAttachTransform->SetLocalPosition({0, 0.3f, 0});
        if (Node* proxy = camAttachTransform->Find("CamProxy")) {
            proxy->SetLocalRotation({});
        }
    }
}

void BlockPlayerModelMotor::SetCurrentState(CharacterState state) {
    currentState = state;
    // Setting the same state again does nothing. `Undefined` is remembered, but leaves visibility
    // and collisions as they were. Any state other than `Active` hides the figure and, on the
    // controller's block path, lets it pass through blocks.
    if (state == oldState) {
        return;
    }
    oldState = state;
    if (state == CharacterState::Undefined) {
        return;
    }
    const bool shown = state == CharacterState::Active;
    for (Drawable* renderer : rendererComponents) {
        renderer->SetEnabled(shown);
    }
    if (charController) {
        charController->detectCollisions = shown;
    }
}

bool BlockPlayerModelMotor::IsGrounded() const {
    return (charController && charController->grounded) || groundedBackup;
}

bool BlockPlayerModelMotor::IsHeaded() const {
    return charController && charController->headed;
}

float BlockPlayerModelMotor::MotionSicknessFactor() const {
    // Either 1 or 0: whether the view has turned or the body has changed height noticeably.
    // `yDelta` comes from the last `StayInBounds`.
    return std::abs(yawDelta) + std::abs(yDelta) > kMinTurn ? 1.0f : 0.0f;
}

void BlockPlayerModelMotor::Init() {
    Node& node = GetNode();
    animator = node.GetComponentInChildren<PlayerAnimator>(Inactive::Include);
    charController = node.GetComponent<BlockCharacterController>();
    rendererComponents.clear();
    for (Drawable* renderer : node.GetComponentsInChildren<Drawable>(Inactive::Include)) {
        rendererComponents.emplace_back(renderer);
    }
    // Without a forward transform of its own, the figure walks where its head points. The poses
    // stored below are the ones that `SetVrMode` and `OnLateUpdate` go back to, so this has to run
    // while the figure is still in its rest pose.
    fwdTransform = fwdTransform ? fwdTransform : headTransform;
    fwdStart = fwdTransform ? fwdTransform->LocalRotation() : Quaternion();
    armatureStart = armatureTransform ? armatureTransform->LocalRotation() : Quaternion();
    initialHeadPosition = headTransform ? headTransform->LocalPosition() : Vector3();
    mHeadBobAngle = 0;
    mLastHeadBobSign = 0;
    mLastPosition = node.Position();
}

void BlockPlayerModelMotor::Jump() {
    if (IsGrounded() || mInWaterHeadAir) {
        // Replaces the whole vector, so sideways speed gained from a block's gravity is lost as
        // well.
        verticalSpeed = Vector3::Up() * kJumpSpeed;
    }
}

bool BlockPlayerModelMotor::JumpPossible(Vector3 direction) const {
    if (Length(direction) < kMinDirection || !charController || !charController->terrain) {
        return false;
    }
    const ChunkTerrain& terrain = *charController->terrain;
    const Vector3 body = Floor(GetNode().Position());
    // Starting from the middle of the body's column, a step of length 1 along an axis ends in the
    // middle of the next one. First the space over the body must be free, then the two blocks
    // ahead at heights 1 and 2. A place ahead that has no chunk rules the jump out.
    Vector3 probe(body.x + 0.5f, body.y + jumpTestOffset, body.z + 0.5f);
    const auto isCollider = [&](float above) { return terrain.GetBlockBase(probe + Vector3::Up() * above).IsCollider; };
    if (isCollider(2)) {
        return false;
    }
    probe += Normalized(direction);
    return terrain.GetChunkByPos(probe) && !isCollider(2) && !isCollider(1);
}

void BlockPlayerModelMotor::SetRotation(Quaternion rotation) {
    const Vector3 angles = rotation.ToEuler();
    // Euler angles above 180 stand for negative ones: a pitch of 350 is read as -10 and stored as
    // 10. A yaw of 270 is stored as 90.
    _pitch = -(angles.x > 180.0f ? angles.x - 360.0f : angles.x);
    _yaw = angles.y - 180.0f;
}

Quaternion BlockPlayerModelMotor::GetRotation() const {
    return headTransform ? headTransform->Rotation() : GetNode().Rotation();
}

void BlockPlayerModelMotor::AttachCamera(Node& camera) {
    if (camAttachTransform) {
        camera.SetParent(*camAttachTransform, Keep::LocalPose);
        camera.SetLocalPosition({});
        camera.SetLocalRotation(Quaternion::FromEuler(CamAttachRotation));
    }
}

void BlockPlayerModelMotor::OnStart() {
    Init();
}

void BlockPlayerModelMotor::OnUpdate() {
    yawDelta = pitchDelta = 0;
    finalMoveVec = {};
    // Another peer's figure is moved by its owner alone, and its pose comes with its network transform.
    if (!hasControl || (IsSpawned() && !IsLocalPlayer()) || !charController || !charController->terrain ||
        !IsTerrainReady()) {
        return;
    }
    const std::optional<Controls> input = ReadInput();
    // The order matters: `ProbeBlocks` sets the gravity that `ApplyGravity` uses. The directions
    // are taken before `Turn`, so a turn affects the walking direction from the next frame on.
    ProbeBlocks();
    const Node& forwardNode = fwdTransform ? *fwdTransform : GetNode();
    Vector3 forward = forwardNode.Forward();
    const Vector3 right = forwardNode.Right();
    ApplyGravity();

    Vector3 move;
    // Without input, or while not activated, `move` stays zero and only the vertical speed still
    // moves the body.
    if (activated && input) {
        move = input->move;
        Animate(move);
        ApplyStateRules(*input, forward);
        Turn(*input, move);
        FollowHeadset();
        StepJump(move);
        BobHead();
    }
    // Checked after gravity has been added, so the fall cannot build up: at a gravity of -10 the
    // body sinks at 1 unit per second.
    if (vrMode && !vrFall && !flyMode && verticalSpeed.y < -kVRFallLimit) {
        verticalSpeed.y = kVRFallShare * smoothedGravity.y;
    }
    MoveBody(forward, right, move);
    PoseNeck();
}

/// Nothing moves until the ground below has its geometry.
bool BlockPlayerModelMotor::IsTerrainReady() const {
    // Looks one unit down, so that a body at the bottom of a chunk asks for the chunk that holds
    // its ground. The comparison relies on the order of the states.
    const Chunk3D* chunk = charController->terrain->GetChunkByPos(GetNode().Position() + Vector3::Down());
    return chunk && chunk->chunkState >= Chunk3D::ChunkState::FinishGeometryBuild;
}

void BlockPlayerModelMotor::ProbeBlocks() {
    const ChunkTerrain& terrain = *charController->terrain;
    const Vector3 body = GetNode().Position();
    const BlockBase& at = terrain.GetBlockBase(body);
    const BlockBase& above = terrain.GetBlockBase(body + Vector3::Up());
    // Acts only when the value changes, so a launch block kicks once on entry and not in each
    // frame spent inside it.
    if (const uint32_t value = terrain.GetBlock(body); value != lastBlockType) {
        lastBlockType = value;
        if (value == kLaunchBlock) {
            verticalSpeed = at.gravity;
        }
    }
    mInWater = IsA(at, BlockBase::Category::Fluid);
    mInWaterHeadAir = mInWater && IsA(above, BlockBase::Category::Air);
    // Blends the two gravities by how far the body has risen within its block. At y = 20.25 the
    // lower block counts for 0.75 and the upper for 0.25, so -10 and 2 give -7, and there is no
    // jolt at the border.
    const float share = body.y - std::floor(body.y);
    smoothedGravity = at.gravity * (1 - share) + above.gravity * share;
}

void BlockPlayerModelMotor::ApplyGravity() {
    if (flyMode || paused) {
        verticalSpeed.y = 0;
    } else {
        verticalSpeed += smoothedGravity * Time::Delta();
    }
}

/// The keyboard has no pad buttons, so its space bar jumps too.
std::optional<BlockPlayerModelMotor::Controls> BlockPlayerModelMotor::ReadInput() const {
    const InputSimplifier* hub = InputSimplifier::Instance();
    if (!hub || controllerIndex >= static_cast<int>(InputSimplifier::kPlayerSlotCount)) {
        return std::nullopt;
    }
    const KVGamePadProxy& device = hub->Controller(controllerIndex);
    const Vector2 stick = device.leftStick + hub->mouse.leftStick;
    // The two sources are added and then limited to length 1, so using both gives no extra speed,
    // and a diagonal of (1, 1) becomes about (0.71, 0.71).
    return Controls{
        .move = ClampLength(Vector3(stick.x, 0, stick.y), 1.0f), .mouseDelta = hub->mouse.moveDelta, .device = &device};
}

void BlockPlayerModelMotor::Animate(Vector3 move) {
    if (!animator) {
        return;
    }
    using enum PlayerAnimator::Direction;
    // Taken before the direction changes, so the stick sets the animation speed from the second
    // frame of a walk. If the stick is released in the air, the direction stays and the speed
    // drops to 0, and `Idle` waits for the landing.
    const bool wasMoving = animator->direction != Idle;
    if (std::abs(move.z) > std::abs(move.x)) {
        animator->direction = Straight;
    } else if (move.x != 0) {
        animator->direction = move.x < 0 ? Left : Right;
    }
    if (wasMoving) {
        animator->speed = Length(move);
    }
    if (flyMode || (LengthSquared(move) < kStandingStillSquared && wasMoving && IsGrounded())) {
        animator->direction = Idle;
        animator->speed = 1;
    }
}

void BlockPlayerModelMotor::ApplyStateRules(const Controls& input, Vector3& forward) {
    if (currentState != CharacterState::Active) {
        forward = vrMode ? GetNode().Forward() : -(headTransform ? *headTransform : GetNode()).Forward();
        return;
    }
    // Without this, gravity would pile up while standing, and stepping off an edge would start at
    // full falling speed.
    if (IsGrounded() && verticalSpeed.y < 0) {
        verticalSpeed.y = 0;
    }
    // A ceiling or the top of the box ends a rise at once, instead of holding the body there until
    // gravity has used up the speed.
    const bool aboveBox = limitingBounds && GetNode().Position().y > limitingBounds->max.y;
    if ((IsHeaded() || aboveBox) && verticalSpeed.y > 0) {
        verticalSpeed.y = 0;
    }
    const bool jumpPressed = input.device->Button(static_cast<KVInputIdentifier>(jumpButton)).isTriggered ||
                             GetDevice<Engine::Input>().WasPressed(Key::Space);
    // Comes after the two resets, which could otherwise wipe out the new speed in the same frame.
    if (jumpPressed && (!vrMode || vrJump)) {
        Jump();
    }
    // On foot the pitch must not slow the walk or lift the body. Flying and swimming follow the
    // view up and down.
    if (!flyMode && !mInWater) {
        forward = Level(forward);
    }
}

void BlockPlayerModelMotor::Turn(const Controls& input, Vector3& move) {
    const float k = kTurnRate * Time::Delta() * lookSensitivity;
    const KVGamePadProxy& device = *input.device;
    if (vrMode) {
        TurnInVR(device);
        const Vector3 digital(Digital(move.x), 0, Digital(move.z));
        // A diagonal is normalised too, so VR walking has one speed in all eight directions.
        move = LengthSquared(digital) > 0 ? Normalized(digital) * vrMoveSpeed : Vector3();
        if (flyMode) {
            // `MoveBody` applies `speed` to the walking part only, so it is multiplied in here.
            verticalSpeed.y = Digital(device.rightStick.y) * vrMoveSpeed * speed;
        }
    } else {
        yawDelta = device.rightStick.x;
        pitchDelta = -device.rightStick.y;
        // The stick gives a rate and is scaled by time: full deflection for 0.02 seconds turns 1
        // degree at a sensitivity of 1. The mouse already gives the distance moved, so it is not
        // scaled.
        _yaw += input.mouseDelta.x * lookSensitivity + k * yawDelta;
        _pitch += -lookSensitivity * input.mouseDelta.y + k * pitchDelta * yFactor;
    }
    _yaw = Repeat(_yaw, 360.0f);
    _pitch = Clamp(_pitch, -kMaxPitch, kMaxPitch);
}

void BlockPlayerModelMotor::TurnInVR(const KVGamePadProxy& device) {
    const bool turnsRight = device.Button(KVInputIdentifier::RightStickRight).isTriggered;
    const bool turnsLeft = device.Button(KVInputIdentifier::RightStickLeft).isTriggered;
    const float step = turnsRight ? vrRotAngle : (turnsLeft ? -vrRotAngle : 0.0f);
    const float before = _yaw;
    switch (vrRotationType) {
    case VRRotationType::Snap:
        // Cuts the yaw to a multiple of `vrRotAngle` even in frames without a step: at 45, a yaw
        // of 100 becomes 90, and a step to the right then gives 135. The angle must not be 0.
        _yaw = vrRotAngle * std::trunc((_yaw + step) / vrRotAngle);
        yawDelta = step;
        return;
    case VRRotationType::SmoothSnap:
        if (step != 0) {
            startYaw = _yaw;
            rotationTime = 0;
            // The turn starts from the current yaw, even halfway through an earlier one, and ends
            // on a multiple. With 45, a step right from 350 reaches 395, rounds to 405 and sweeps
            // 55 degrees. At a sensitivity of 1 it takes one second.
            targetYaw = vrRotAngle * Round((_yaw + step) / vrRotAngle);
        }
        rotationTime += Time::Delta() * lookSensitivity;
        _yaw = startYaw + Clamp01(rotationTime) * DeltaAngle(startYaw, targetYaw);
        break;
    case VRRotationType::Smooth: {
        const float x = device.rightStick.x;
        const float sign = x > device.digitalThreshold ? 1.0f : (x < -device.digitalThreshold ? -1.0f : 0.0f);
        _yaw += sign * kTurnRate * Time::Delta() * lookSensitivity;
        break;
    }
    }
    yawDelta = _yaw - before;
}

/// In VR the body walks under the headset, whose rig turns about it with the yaw.
void BlockPlayerModelMotor::FollowHeadset() {
    const Camera* camera = camAttachTransform ? camAttachTransform->GetComponentInChildren<Camera>() : nullptr;
    if (!vrMode || !camera || !camera->GetNode().Parent()) {
        return;
    }
    const Node& eye = camera->GetNode();
    Node& rig = *eye.Parent();
    // Turning about the eye and not the rig's own origin keeps the view in place when the player
    // stands away from the rig's centre.
    KVCommon::TransformExtension::SetRotationAround(rig, eye, Vector3::Up(), _yaw);
    const Vector3 offset = eye.Position() - GetNode().Position();
    if (const Vector3 level(offset.x, 0, offset.z); LengthSquared(level) > 0) {
        const Vector3 rigBefore = rig.Position();
        charController->Move(level);
        // A rig that hangs below the body is carried along by the move, and the eye with it, so
        // the gap would never close. Putting x and z back lets the body catch up with the headset,
        // while the height follows the attachment point.
        rig.SetPosition({rigBefore.x, camAttachTransform->Position().y, rigBefore.z});
    }
}

/// A step in the way is jumped onto once the body has been stuck against it for a moment.
void BlockPlayerModelMotor::StepJump(Vector3 move) {
    const bool onFoot = IsGrounded() || mInWaterHeadAir;
    if (!autoJump || !HasFlag(cf, CollisionFlags::Sides) || !onFoot || LengthSquared(move) == 0 || IsHeaded()) {
        return;
    }
    // Time counts only in frames where the body is blocked. If `JumpPossible` refuses, the timer
    // is left running, so the test is repeated in the next blocked frame.
    mLastJumpTest += Time::Delta();
    if (mLastJumpTest <= mJumpCheckTimer || !JumpPossible(move)) {
        return;
    }
    const Vector3 position = GetNode().Position();
    const Vector3 moved = position - mLastJumpPosition;
    // Being stuck means hardly any level movement since the previous test. A body that still
    // slides along only has its position recorded, and waits for the next test.
    if (Length(Vector3(moved.x, 0, moved.z)) <= mJumpThreshold) {
        Jump();
    }
    mLastJumpPosition = position;
    mLastJumpTest = 0;
}

void BlockPlayerModelMotor::BobHead() {
    if (flyMode || !enableHeadShake) {
        mHeadBobOffset = headShake = 0;
        return;
    }
    const Vector3 position = GetNode().Position();
    // `mLastPosition` was taken before the last frame's move, so this is the way covered since,
    // height included.
    const float distance = Length(position - mLastPosition);
    const float seconds = std::max(Time::Delta(), 1e-6f);
    const float s = std::sin(mHeadBobAngle * kDegreesToRadians);
    // The phase grows with distance and not with time, so the bob stops when the body does. At a
    // frequency of 20, one unit adds about 63 degrees, and a full cycle takes some 5.7 units.
    mHeadBobAngle = mHeadBobActive && !vrMode ? Repeat(mHeadBobAngle + distance * mHeadBobFrequency * kPi, 360) : 0;
    if (const int sign = s > 0 ? 1 : (s < 0 ? -1 : 0); sign != mLastHeadBobSign) {
        mLastHeadBobSign = sign;
        // The sine changes sign twice in a cycle, and every second change plays a step, which
        // makes one sound per cycle.
        if (++offsetCounter % 2 == 0 && charController->terrain) {
            const BlockBase& ground = charController->terrain->GetBlockBase(position + Vector3::Down());
            if (!ground.walkSound.empty()) {
                KVAudioController::PlaySoundAt(ground.walkSound, position);
            }
        }
    }
    mHeadBobOffset = s * mHeadBobAmount;
    const float pace = distance / seconds;
    // Half the phase runs from 0 to 180 degrees, so its sine is back at 0 where the phase wraps,
    // and the tilt does not jump.
    const float tilt = pace > kMinTiltSpeed ? std::min(1.0f, pace) * mHeadShakeAmount *
                                                  std::sin(mHeadBobAngle * 0.5f * kDegreesToRadians)
                                            : 0.0f;
    headShake = MoveTowards(headShake, tilt, std::min(1.0f, kTiltRate * Time::Delta()));
}

void BlockPlayerModelMotor::MoveBody(Vector3 forward, Vector3 right, Vector3 move) {
    const float seconds = Time::Delta();
    // With a speed of 5, full forward and a vertical speed of -2, a frame of 0.02 seconds moves
    // 0.1 ahead and 0.04 down.
    finalMoveVec = ((forward * move.z + right * move.x) * speed + verticalSpeed) * seconds;
    const bool keepsContact = verticalSpeed.y <= 0 && (charController->grounded || groundedBackup);
    if (keepsContact && !flyMode && !mInWater) {
        finalMoveVec.y -= vrMode ? kVRGroundPush : kGroundPush;
    }
    Node& body = GetNode();
    mLastPosition = body.Position();
    cf = charController->Move(finalMoveVec);
    // Kept apart from the controller's own flag, which `FollowHeadset` may overwrite with a move
    // of its own before the next `MoveBody`.
    groundedBackup = charController->grounded;
    StayInBounds(mLastPosition.y);
}

/// A body that falls out of the bottom of the box comes back at its top.
void BlockPlayerModelMotor::StayInBounds(float heightBefore) {
    Node& body = GetNode();
    Vector3 position = body.Position();
    if (limitingBounds) {
        const Bounds& box = *limitingBounds;
        if (position.y < box.min.y || position.y > box.max.y) {
            position.y = box.max.y;
        }
        position.x = Clamp(position.x, box.min.x, box.max.x);
        position.z = Clamp(position.z, box.min.z, box.max.z);
        body.SetPosition(position);
    }
    // Measured after the correction, so a return to the top of the box counts as a change of
    // height.
    yDelta = position.y - heightBefore;
}

void BlockPlayerModelMotor::PoseNeck() {
    if (!vrMode && mainTransform) {
        mainTransform->SetRotation(Quaternion::FromAngleAxis(_yaw, Vector3::Up()));
    }
    if (!vrMode && neckTransform) {
        const Quaternion heading = Quaternion::LookRotation(GetNode().Forward());
        // Set in world space and after the main transform, whose turn would carry along a neck
        // that hangs below it.
        neckTransform->SetRotation(heading * Quaternion::FromEuler(_pitch, 0, headShake));
    }
    if (neckTransform) {
        neckTransform->SetLocalPosition(CamAttachOffset + Vector3::Up() * (enableHeadShake ? mHeadBobOffset : 0.0f));
    }
}

void BlockPlayerModelMotor::OnLateUpdate() {
    if (headTransform) {
        IsSpawned() && !HasAuthority() ? PoseRemoteHead() : PoseOwnHead();
        // Whatever else has moved the head in this frame, it ends at the place under its parent
        // that `Init` stored.
        headTransform->SetLocalPosition(initialHeadPosition);
    }
}

/// What a peer sends is checked: a rotation of another length would skew the head.
void BlockPlayerModelMotor::StoreHeadRotation(const Quaternion& rotation) {
    // A rotation that is not finite or has length zero cannot be normalised. It is dropped, and
    // the last good one stays.
    if (IsFinite(rotation) && Dot(rotation, rotation) > 0) {
        packedHeadRotation = Normalized(rotation);
    }
}

/// The figure's head follows the pitch; `packedHeadRotation` keeps where it looks, facing back as `SetRotation` takes
/// it.
void BlockPlayerModelMotor::PoseOwnHead() {
    const Quaternion heading = Quaternion::FromAngleAxis(_yaw, Vector3::Up());
    const Quaternion packed = heading * Quaternion::FromEuler(_pitch, 180, 0);
    // The new value is stored in any case, but sent only when it differs, so a still head causes
    // no traffic.
    if (std::exchange(mSentHeadRotation, packed) != packed) {
        CmdUpdateAnimationModifier(packed);
    }
    if (vrMode && armatureTransform) {
        armatureTransform->SetLocalRotation(armatureStart);
    } else {
        headTransform->SetRotation(heading * Quaternion::FromEuler(_pitch, 0, 0));
    }
}

/// Until the owner has said where it looks, the head stays as it is.
void BlockPlayerModelMotor::PoseRemoteHead() {
    constexpr float kUnset = 1 - 0.000001f;
    const Quaternion packed = packedHeadRotation;
    // The identity stands for "not yet told". A rotation and its negative are the same, hence the
    // absolute value.
    if (std::abs(Dot(packed, Quaternion())) > kUnset) {
        return;
    }
    const Vector3 angles = packed.ToEuler();
    const float pitch = angles.x > 180.0f ? angles.x - 360.0f : angles.x;
    // Undoes the half turn that `PoseOwnHead` packs in: an owner with yaw 90 and pitch -10 arrives
    // as angles 270 and 350, which become 90 and -10 again.
    const Quaternion heading = Quaternion::FromAngleAxis(angles.y - 180.0f, Vector3::Up());
    if (vrMode && armatureTransform) {
        armatureTransform->SetRotation(heading * armatureStart);
    } else {
        headTransform->SetRotation(heading * Quaternion::FromEuler(pitch, 0, 0));
    }
}

} // namespace Brickvale
