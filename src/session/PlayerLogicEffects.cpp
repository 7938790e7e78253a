/*
 * Derives the sounds, dust, fog and camera motion of walking from the blocks last probed and the
 * distance covered since the previous frame. `UpdateWalkFX` spends that distance on footsteps and
 * on the head bob, whose phase `PlaceCamera` turns into height. `PlaceCamera` also fades out the
 * lag that `MoveBody` adds when the controller climbs a step.
 */
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "input/vr/VRManager.h"
#include "presentation/KVEnvironment.h"
#include "session/GameLogic.h"
#include "session/PlayerLogic.h"
#include "world/materials/BlockBase.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr float kGroundProbeDepth = 0.5f;
constexpr float kDustHeight = 0.2f;

constexpr float kMaxBobStep = 0.25f;
constexpr float kBobHeight = 0.05f;
constexpr float kBobRollDegrees = 0.5f;
/// The head is level again after standing still for the inverse of this, in seconds.
constexpr float kBobSettleRate = 5.0f;
/// The eyes make up this share of a step in a second.
constexpr float kStepCatchUpRate = 14.0f;

} // namespace

void PlayerLogic::UpdateCameraFX() {
    if (KVEnvironment* environment = KVEnvironment::Instance()) {
        const bool underWater = IsFluid(mBlockCamera);
        environment->modifier = underWater ? KVEnvironment::FogModifier::Water : KVEnvironment::FogModifier::Air;
        environment->SetDust(!underWater);
    }
}

void PlayerLogic::UpdateWalkFX() {
    if (!mBlockBase || (IsLocalPlayerExt() && Hub().IsTableTopMode())) {
        return;
    }
    const Vector3 feet = GetNode().Position();
    // `mInFluid` still holds the previous frame's state here, so the splash sounds on entering and
    // not on each frame in the fluid.
    if (IsFluid(mBlockBase) && !mInFluid) {
        Audio::PlayAt("splash", feet);
    }
    mInFluid = IsFluid(mBlockBase);

    // `mLastPos` moves on before the return below, so distance covered above blocks without a
    // collider is not added to the stride on landing.
    const float distance = Distance(std::exchange(mLastPos, feet), feet);
    const BlockBase& ground = Hub().terrain->GetBlockBase(feet + Vector3::Down() * kGroundProbeDepth);
    if (!ground.IsCollider) {
        return;
    }
    mAccumulatedWalkDistance += distance;
    if (mAccumulatedWalkDistance > footThreshold) {
        // The remainder counts towards the next stride: 1.4 + 0.3 = 1.7 gives a step and leaves
        // 0.2. A leap to 4.7 also gives just one step.
        mAccumulatedWalkDistance = std::fmod(mAccumulatedWalkDistance, footThreshold);
        PlayFootstep(ground);
    }
    if (playerCam && !VRManager::IsVREnabled()) {
        UpdateHeadBob(distance);
    }
}

void PlayerLogic::PlayFootstep(const BlockBase& ground) {
    const Vector3 feet = GetNode().Position();
    const std::string& sound = mInFluid ? mBlockBase->walkSound : ground.walkSound;
    if (!sound.empty()) {
        Audio::PlayAt(sound, feet + (mFootRight ? Vector3::Right() : Vector3::Left()));
    }
    if (!mInFluid) {
        Hub().AddDust(feet + Vector3::Up() * kDustHeight);
    }
    mFootRight = !mFootRight;
}

void PlayerLogic::UpdateHeadBob(float distance) {
    mHeadBobPhase += std::min(distance, kMaxBobStep) * footThreshold * 2.0f;
    // The roll uses half the phase and so repeats after 4 pi, not 2 pi. Wrapping any earlier would
    // make the head jerk.
    mHeadBobPhase = Repeat(mHeadBobPhase, 4.0f * kPi);
    mHeadBobStillTime = distance == 0.0f ? mHeadBobStillTime + Time::Delta() : 0.0f;

    const Quaternion roll = Quaternion::FromEuler(0, 0, std::cos(mHeadBobPhase / 2.0f) * kBobRollDegrees);
    playerCam->GetNode().SetLocalRotation(Lerp(roll, Quaternion::Identity(), mHeadBobStillTime * kBobSettleRate));
}

void PlayerLogic::PlaceCamera() {
    // The cap keeps quick successive steps from sinking the eyes by more than one step. The
    // exponential fades equally at any frame rate.
    mStepLag = std::min(mStepLag, characterController->stepOffset) * std::exp(-kStepCatchUpRate * Time::Delta());
    if (playerCam && !VRManager::IsVREnabled() && !Hub().IsTableTopMode()) {
        playerCam->GetNode().SetLocalPosition(Vector3::Up() * (std::sin(mHeadBobPhase) * kBobHeight - mStepLag));
    }
}

} // namespace Brickvale
