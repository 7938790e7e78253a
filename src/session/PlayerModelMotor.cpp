/*
 * Moves, turns and animates a figure from pad, keyboard and mouse input. OnUpdate handles
 * animation, buttons and turning before it makes a single controller move; OnLateUpdate then poses
 * the head and body. The parts share verticalSpeed: gravity and jumps change it, and MoveBody
 * applies it and clears its height part on the ground or under a ceiling.
 */
#include "session/PlayerModelMotor.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Drawable.h"
#include "input/InputSimplifier.h"
#include "session/PlayerAnimator.h"

#include <cmath>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr float kJumpSpeed = 5.0f;
constexpr float kPadJumpSpeed = 15.0f;
constexpr float kTurnRate = 50.0f;
constexpr float kMaxPitch = 85.0f;
constexpr float kMinLength = 1e-5f;
constexpr float kStandingStillSquared = 0.01f;
/// Below this a figure is put back at the other height, above the same place.
constexpr float kLowest = -100.0f;
constexpr float kRespawnHeight = 100.0f;

// Gives zero for a vector too short to have a direction, such as that of a centred stick.
Vector3 NormalizedOrZero(Vector3 v) {
    return Length(v) > kMinLength ? Normalized(v) : Vector3::Zero();
}

} // namespace

// Init has to come first, as it fills the list of renderers switched here. Undefined switches
// nothing but is still remembered, so going from Active to Undefined and back applies Active
// afresh.
void PlayerModelMotor::SetCurrentState(CharacterState state) {
    currentState = state;
    if (state != oldState && state != CharacterState::Undefined) {
        const bool shown = state == CharacterState::Active;
        for (Drawable* renderer : rendererComponents) {
            renderer->SetEnabled(shown);
        }
        if (charController) {
            charController->SetEnabled(shown);
        }
    }
    oldState = state;
}

void PlayerModelMotor::Init() {
    animator = GetNode().GetComponentInChildren<PlayerAnimator>(Inactive::Include);
    charController = GetNode().GetComponent<CharacterController>();
    // Init is public and also runs from OnStart; without this a second call would list each
    // renderer twice.
    rendererComponents.clear();
    for (Drawable* renderer : GetNode().GetComponentsInChildren<Drawable>(Inactive::Include)) {
        rendererComponents.emplace_back(renderer);
    }
}

void PlayerModelMotor::SetRotation(Quaternion rotation) {
    const Vector3 angles = rotation.ToEuler();
    // Angles above 180 are folded to negative ones and the sign is flipped: 350 becomes -10, then
    // a pitch of 10. The half turn taken off the yaw matches the one that OnLateUpdate gives the
    // head.
    _pitch = -(angles.x > 180.0f ? angles.x - 360.0f : angles.x);
    _yaw = angles.y - 180.0f;
}

Quaternion PlayerModelMotor::GetRotation() const {
    return headTransform ? headTransform->Rotation() : GetNode().Rotation();
}

void PlayerModelMotor::AttachCamera(Node& camera) {
    if (headTransform) {
        camera.SetParent(*headTransform, Keep::LocalPose);
        camera.SetLocalPosition(CamAttachOffset);
        camera.SetLocalRotation(Quaternion::FromEuler(CamAttachRotation));
    }
}

void PlayerModelMotor::OnJump() {
    // Unlike Jump, this needs no ground under the figure, and it leaves x and z as they are.
    verticalSpeed.y = kPadJumpSpeed;
}

void PlayerModelMotor::Jump() {
    if (isGrounded) {
        verticalSpeed = Vector3::Up() * kJumpSpeed;
    }
}

void PlayerModelMotor::OnUpdate() {
    const InputSimplifier* hub = InputSimplifier::Instance();
    if (!hasControl || !charController || !hub) {
        return;
    }
    // Still holds the pitch, so that in fly mode a forward push also climbs or dives; ReadButtons
    // flattens it otherwise.
    Vector3 forward = headTransform ? -headTransform->Forward() : GetNode().Forward();
    const KVGamePadProxy& pad = hub->allInput;
    Vector2 stick;
    if (activated) {
        stick = pad.leftStick;
        verticalSpeed.y = flyMode ? 0.0f : verticalSpeed.y;
        // Gravity comes before the buttons, so a jump made in this frame starts at its full 5.
        verticalSpeed += flyMode ? Vector3::Zero() : Physics::kGravity * Time::Delta();
        Animate(stick);
        if (currentState == CharacterState::Active) {
            ReadButtons(forward);
        }
        Turn(pad.rightStick);
    }
    // Runs even when not activated: the stick is then zero, but verticalSpeed left from before
    // still moves the figure.
    MoveBody(forward, stick);
}

void PlayerModelMotor::Animate(Vector2 stick) {
    if (!animator) {
        return;
    }
    using enum PlayerAnimator::Direction;
    // Taken before the direction changes, so a figure leaving Idle gets its speed from the stick
    // one frame later.
    const bool wasMoving = animator->direction != Idle;
    if (std::abs(stick.y) > std::abs(stick.x)) {
        animator->direction = Straight;
    } else if (stick.x != 0) {
        animator->direction = stick.x < 0 ? Left : Right;
    }
    if (wasMoving) {
        animator->speed = Length(stick);
        if (LengthSquared(stick) < kStandingStillSquared) {
            animator->direction = Idle;
            animator->speed = 1;
        }
    }
}

/// A keyboard and a mouse have no pad: the space bar jumps as Start does, and the left button fires as the bumper.
void PlayerModelMotor::ReadButtons(Vector3& forward) {
    const KVGamePadProxy& pad = InputSimplifier::Instance()->allInput;
    const Input& keys = GetDevice<Input>();
    if (pad.Button(KVInputIdentifier::Start).isReleased || keys.WasReleased(Key::Space)) {
        Jump();
    }
    if (pad.Button(KVInputIdentifier::RightBumper).isReleased || keys.WasReleased(MouseButton::Left)) {
        FirePressed.Raise();
        FireReleased.Raise();
    }
    if (!flyMode) {
        // Without the flattening, looking up and pushing forward would lift the figure. Restoring
        // length 1 keeps diagonals true: at a pitch of 60 degrees the forward part would otherwise
        // count only half.
        forward = NormalizedOrZero(Vector3(forward.x, 0, forward.z));
    }
}

/// The mouse turns it as well, at a degree for every ten pixels.
void PlayerModelMotor::Turn(Vector2 stick) {
    // The stick sets a rate, 50 degrees a second at full push and sensitivity 1, so it needs the
    // frame time; the mouse gives a distance already moved and does not.
    const float rate = Time::Delta() * kTurnRate * MOUSE_SENSITIVITY;
    const Vector2 mouse = InputSimplifier::Instance()->mouse.moveDelta;
    _yaw = Repeat(_yaw + stick.x * rate + mouse.x * MOUSE_SENSITIVITY, 360.0f);
    _pitch = Clamp(_pitch - stick.y * rate - mouse.y * MOUSE_SENSITIVITY, -kMaxPitch, kMaxPitch);
    if (mainTransform) {
        mainTransform->SetRotation(Quaternion::FromEuler(0, _yaw, 0));
    }
}

void PlayerModelMotor::MoveBody(Vector3 forward, Vector2 stick) {
    // Normalising makes diagonals no faster, and also means that a stick at 0.3 walks as fast as
    // one at 1.
    const Vector3 direction = NormalizedOrZero(forward * stick.y + GetNode().Right() * stick.x);
    cf = charController->Move((direction * speed + verticalSpeed) * Time::Delta());
    isGrounded = charController->IsGrounded();
    if (isGrounded) {
        // Otherwise gravity would pile up while standing, and a step off an edge would begin at
        // that speed.
        verticalSpeed.y = 0;
    } else if (cf == CollisionFlags::Above && verticalSpeed.y > 0) {
        verticalSpeed.y = 0;
    }
    Node& body = GetNode();
    if (const Vector3 position = body.Position(); position.y < kLowest) {
        // Only the place changes: verticalSpeed is kept, so the fall goes on from the new height
        // at the speed it had.
        body.SetPosition({position.x, kRespawnHeight, position.z});
    }
}

/// The head's pivot faces backwards: its turn about y is half a turn, and it pitches about its own x the other way.
void PlayerModelMotor::OnLateUpdate() {
    if (headTransform) {
        headTransform->SetLocalRotation(Quaternion::FromEuler(vrMode ? 0.0f : -_pitch, 180, 0));
    }
    if (bodyTransform) {
        bodyTransform->SetLocalRotation({});
    }
}

} // namespace Brickvale
