#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/physics/CharacterController.h"
#include "session/JumpScript.h"

#include <string>
#include <vector>

namespace Engine {
class Drawable;
}

namespace Brickvale {

class PlayerAnimator;

/// The first figure motor: it walks, falls, jumps and looks with the sticks of all pads together, on an engine
/// `CharacterController`, and raises fire events from the right bumper. A jump pad launches it. Its head's forward
/// points backwards, as the rig that it was made for had it. Main thread only.
class PlayerModelMotor final : public Engine::Component, public JumpReceiver {
public:
    enum class CharacterState : int32_t { Undefined, Spectator, Active, Death };
    using FireDelegate = Engine::Event<>;

    /// Off: the frame does nothing.
    bool hasControl = true;
    /// Off: no input, gravity or turning.
    bool activated = true;
    /// Blocks a second.
    float speed = 3.0f;
    bool flyMode = false;
    Engine::Ref<PlayerAnimator> animator;
    Engine::Ref<Engine::CharacterController> charController;
    /// From gravity and jumps, in blocks a second.
    Engine::Vector3 verticalSpeed;
    /// Degrees.
    float _yaw = 0.0f;
    float _pitch = 0.0f;
    bool vrMode = false;
    /// Turned by the yaw.
    Engine::Ref<Engine::Node> mainTransform;
    /// Pitched; it faces backwards.
    Engine::Ref<Engine::Node> headTransform;
    /// Kept upright under the animation, when set.
    Engine::Ref<Engine::Node> bodyTransform;
    float MOUSE_SENSITIVITY = 1.0f;
    /// Of an attached camera, in the head's space; degrees.
    Engine::Vector3 CamAttachOffset{-0.4f, 0, 0};
    Engine::Vector3 CamAttachRotation{180, 0, 90};
    /// Both come when the right bumper is let go, in this order.
    FireDelegate FirePressed;
    FireDelegate FireReleased;
    std::string touchState;

    CharacterState CurrentState() const { return currentState; }
    /// Spectators and the dead are hidden, and collide with nothing.
    void SetCurrentState(CharacterState state);
    bool IsGrounded() const { return isGrounded; }

    void Init();
    void SetRotation(Engine::Quaternion rotation);
    Engine::Quaternion GetRotation() const;
    void AttachCamera(Engine::Node& camera);
    /// From a jump pad: a jump three times as fast as the figure's own.
    void OnJump() override;
    void Jump();

private:
    void OnStart() override { Init(); }
    void OnUpdate() override;
    void OnLateUpdate() override;

    void Animate(Engine::Vector2 stick);
    void ReadButtons(Engine::Vector3& forward);
    void Turn(Engine::Vector2 stick);
    void MoveBody(Engine::Vector3 forward, Engine::Vector2 stick);

    CharacterState currentState = CharacterState::Active;
    CharacterState oldState = CharacterState::Undefined;
    std::vector<Engine::Ref<Engine::Drawable>> rendererComponents;
    bool isGrounded = false;
    Engine::CollisionFlags cf = Engine::CollisionFlags::None;
};

} // namespace Brickvale
