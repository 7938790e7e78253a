#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Shapes.h"
#include "engine/network/NetworkBehaviour.h"
#include "engine/physics/CharacterController.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Engine {
class Drawable;
}

namespace Brickvale {

class BlockCharacterController;
class KVGamePadProxy;
class PlayerAnimator;

/// Walks and flies a figure through the block world with a `BlockCharacterController` on its node: the sticks of a pad
/// slot of `InputSimplifier` and its mouse move and turn it, the blocks it is in pull at it, it jumps and steps up by
/// itself, bobs its head with footsteps, and stays in a box. It stands apart from `PlayerLogic`, for scenes of their
/// own. Spawned in a session, only its owner moves it, and the others see its head turn where the owner looks. Main
/// thread only.
class BlockPlayerModelMotor final : public Engine::NetworkBehaviour {
public:
    enum class VRRotationType : int32_t { Snap, SmoothSnap, Smooth };
    enum class CharacterState : int32_t { Undefined, Spectator, Active, Death };
    using FireDelegate = Engine::Event<>;

    /// Per second; in VR a stick is either pushed or not.
    inline static float vrMoveSpeed = 0.25f;
    inline static VRRotationType vrRotationType = VRRotationType::Snap;
    /// Whether jumping, and falling freely, are allowed in VR.
    inline static bool vrJump = false;
    inline static bool vrFall = false;

    /// A pad slot of `InputSimplifier`, or all its input for a negative index.
    int controllerIndex = -1;
    /// Off: nothing moves.
    bool hasControl = true;
    /// Off: input is ignored, but the body still falls.
    bool activated = true;
    /// Blocks a second.
    float speed = 3.0f;
    bool flyMode = false;
    /// Jumps onto a block in the way when it is walked against.
    bool autoJump = true;
    Engine::Ref<PlayerAnimator> animator;
    Engine::Ref<BlockCharacterController> charController;
    /// From gravity, jumps and flying up and down, in blocks a second.
    Engine::Vector3 verticalSpeed;
    /// Degrees.
    float _yaw = 0.0f;
    float _pitch = 0.0f;
    /// This frame's move.
    Engine::Vector3 finalMoveVec;
    /// Where the head looks, facing back as `SetRotation` takes it: the owner's, for the other peers.
    Engine::SyncVar<Engine::Quaternion> packedHeadRotation{*this};
    /// From the owner, once a frame in which its look has changed.
    Engine::Command<Engine::Quaternion> CmdUpdateAnimationModifier{*this, &BlockPlayerModelMotor::StoreHeadRotation,
                                                                   Engine::Channel::Unreliable};
    /// The body is kept inside; when unset, anywhere.
    std::optional<Engine::Bounds> limitingBounds;
    /// Turned by the yaw.
    Engine::Ref<Engine::Node> mainTransform;
    /// Pitched by the view.
    Engine::Ref<Engine::Node> headTransform;
    /// Gives the directions of walking; the head's when unset.
    Engine::Ref<Engine::Node> fwdTransform;
    /// Where a camera is hung.
    Engine::Ref<Engine::Node> camAttachTransform;
    Engine::Ref<Engine::Node> neckTransform;
    Engine::Ref<Engine::Node> armatureTransform;
    float lookSensitivity = 1.0f;
    /// Scales the pitch from the right stick.
    float yFactor = 1.0f;
    /// The neck's place under its parent.
    Engine::Vector3 CamAttachOffset{0, 0.3f, 0};
    /// Degrees, of an attached camera.
    Engine::Vector3 CamAttachRotation;
    /// Seconds between two checks for a step to jump onto, and how far the body may have moved since the last one
    /// for it to count as stuck.
    float mJumpCheckTimer = 0.1f;
    float mJumpThreshold = 0.5f;
    float mHeadBobAmount = 0.05f;
    /// Half cycles per block walked.
    float mHeadBobFrequency = 0.5f;
    /// Degrees of sideways tilt at full speed.
    float mHeadShakeAmount = 1.0f;
    bool enableHeadShake = true;
    /// Degrees of one turn in VR.
    float vrRotAngle = 45.0f;
    /// Above the feet's cell, where the check for a step to jump onto looks.
    float jumpTestOffset = 1.0f;

    /// Not raised here; a holder of a tool subscribes and raises them.
    FireDelegate FirePressed;
    FireDelegate FireReleased;

    bool Paused() const { return paused; }
    void SetPaused(bool value) { paused = value; }
    bool VrMode() const { return vrMode; }
    void SetVrMode(bool vrMode);
    int JumpButton() const { return jumpButton; }
    void SetJumpButton(int button) { jumpButton = button; }
    CharacterState CurrentState() const { return currentState; }
    /// Spectators and the dead are hidden, and collide with nothing.
    void SetCurrentState(CharacterState state);
    bool IsGrounded() const;
    bool IsHeaded() const;
    bool IsCamAttached() const { return false; }
    /// 1 while the view turns or the body rises or falls.
    float MotionSicknessFactor() const;
    float YawDelta() const { return yawDelta; }

    void Init();
    void Jump();
    /// Whether the body could stand on the block ahead in that direction: it is loaded, and clear above.
    bool JumpPossible(Engine::Vector3 direction) const;
    /// Takes the pitch and the yaw of a rotation that faces the other way, as `GetRotation` gives it.
    void SetRotation(Engine::Quaternion rotation);
    Engine::Quaternion GetRotation() const;
    void AttachCamera(Engine::Node& camera);

private:
    struct Controls {
        Engine::Vector3 move;
        Engine::Vector2 mouseDelta;
        const KVGamePadProxy* device = nullptr;
    };

    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    bool IsTerrainReady() const;
    void ProbeBlocks();
    void ApplyGravity();
    std::optional<Controls> ReadInput() const;
    void Animate(Engine::Vector3 move);
    void ApplyStateRules(const Controls& input, Engine::Vector3& forward);
    void Turn(const Controls& input, Engine::Vector3& move);
    void TurnInVR(const KVGamePadProxy& device);
    void FollowHeadset();
    void StepJump(Engine::Vector3 move);
    void BobHead();
    void MoveBody(Engine::Vector3 forward, Engine::Vector3 right, Engine::Vector3 move);
    void StayInBounds(float heightBefore);
    void PoseNeck();
    void StoreHeadRotation(const Engine::Quaternion& rotation);
    void PoseOwnHead();
    void PoseRemoteHead();

    bool paused = false;
    bool vrMode = false;
    int jumpButton = 0;
    CharacterState currentState = CharacterState::Active;
    CharacterState oldState = CharacterState::Undefined;
    std::vector<Engine::Ref<Engine::Drawable>> rendererComponents;

    Engine::Quaternion fwdStart;
    Engine::Quaternion armatureStart;
    Engine::Vector3 initialHeadPosition;
    Engine::Vector3 mLastPosition;
    Engine::Vector3 mLastJumpPosition;
    float mLastJumpTest = 0.0f;
    bool mInWater = false;
    bool mInWaterHeadAir = false;
    float mHeadBobOffset = 0.0f;
    bool mHeadBobActive = true;
    float mHeadBobAngle = 0.0f;
    int mLastHeadBobSign = 0;
    int64_t offsetCounter = 0;
    float headShake = 0.0f;

    float yawDelta = 0.0f;
    float pitchDelta = 0.0f;
    float yDelta = 0.0f;
    float startYaw = 0.0f;
    float targetYaw = 0.0f;
    float rotationTime = 0.0f;
    uint32_t lastBlockType = 255;
    Engine::CollisionFlags cf = Engine::CollisionFlags::None;
    bool groundedBackup = false;
    Engine::Vector3 smoothedGravity;
    std::optional<Engine::Quaternion> mSentHeadRotation;
};

} // namespace Brickvale
