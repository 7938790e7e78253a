#pragma once

#include "engine/core/Node.h"

namespace Engine {
class Collider;
}

namespace Brickvale {

/// Whatever a jump pad launches: a component of the object that comes onto the pad.
class JumpReceiver {
public:
    virtual ~JumpReceiver() = default;
    virtual void OnJump() = 0;
};

/// A jump pad: it tells every `JumpReceiver` of an object that enters the trigger collider on its node to jump.
class JumpScript final : public Engine::Component {
private:
    void OnCreate() override;
    void OnEntered(Engine::Collider& visitor);
};

} // namespace Brickvale
