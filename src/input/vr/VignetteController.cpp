/*
 * Eases a sprite's scale between a wide and a narrow hole, and derives its opacity from that
 * scale. Mode, VR and table-top changes decide through `UpdateVignetteStatus` whether the node is
 * active at all; `OnUpdate` works only while it is, and feeds the player's turning and falling to
 * `Ease`.
 */
#include "input/vr/VignetteController.h"

#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/SpriteRenderer.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "session/PlayerLogic.h"

namespace Brickvale {

using namespace Engine;

namespace {

/// Blocks a second.
constexpr float kFastFall = 6;
/// Degrees in one frame. A snap turn upsets nobody.
constexpr float kSnapTurn = 10;
// Easing nears its target without quite reaching it, so below this strength the sprite is simply
// disabled.
constexpr float kFaintestStrength = 0.01f;

} // namespace

void VignetteController::SetMode(OperationMode mode) {
    mMode = mode;
    UpdateVignetteStatus();
}

void VignetteController::UpdateVignetteStatus() {
    const GameLogic& hub = *GameLogic::Instance();
    const bool isOn = mMode != OperationMode::Off;
    const bool isWanted = isOn && VRManager::IsVREnabled() && hub.InGame() && !hub.IsTableTopMode();
    if (isWanted != vignette->GetNode().IsActive()) {
        Log::Info("Vignette : {} - Mode : {}", Text::FromBool(isWanted), isOn ? "Full" : "Off");
        vignette->GetNode().SetActive(isWanted);
    }
}

void VignetteController::OnStart() {
    // Kept so that each frame scales the original size and not the last result.
    mStartScale = vignette->GetNode().LocalScale();
    VRManager::Instance()->VRModeChanged.Subscribe(*this, &VignetteController::UpdateVignetteStatus);
    GameLogic::Instance()->TableTopChanged.Subscribe(*this, &VignetteController::UpdateVignetteStatus);
    UpdateVignetteStatus();
}

void VignetteController::OnUpdate() {
    const PlayerLogic* player = GameLogic::Instance()->mainPlayerLogic;
    if (!player || !vignette->GetNode().IsActive()) {
        return;
    }
    const Quaternion rotation = player->GetNode().LocalRotation();
    // The last rotation isn't kept up while the vignette is hidden, so the first frame afterwards
    // measures the whole turn in between.
    const float turn = Angle(rotation, std::exchange(mLastRotation, rotation));
    Ease((turn > 0 && turn < kSnapTurn) || player->characterController->Velocity().y < -kFastFall);

    // The range runs downwards: by default scale 1.5 gives 0, 1.25 gives 0.25 and so half opacity,
    // and 1 or less is opaque.
    const float strength = InverseLerp(minVignette, maxVignette, mScale);
    vignette->GetNode().SetLocalScale(mStartScale * mScale);
    vignette->color.a = std::min(1.0f, strength / alphaStart);
    vignette->SetEnabled(strength > kFaintestStrength);
}

void VignetteController::Ease(bool isUneasy) {
    // Each uneasy frame refills the timer, so short pauses in a turn don't make the vignette
    // flicker.
    mCoolDownTimer = isUneasy ? coolDown : mCoolDownTimer - Time::Delta();
    if (isUneasy) {
        mTargetScale = maxVignette;
    } else if (mCoolDownTimer < 0) {
        mTargetScale = minVignette;
    }
    // At the default speed, a frame of 0.02 seconds covers a fifth of the remaining way: from 1.5
    // towards 0.5, the first step reaches 1.3.
    mScale = Lerp(mScale, mTargetScale, Time::Delta() * vignetteAdaptionSpeed);
}

} // namespace Brickvale
