#pragma once

#include "engine/core/Node.h"

#include <cstdint>

namespace Brickvale {

/// Swings the limbs of the figure on its node as it walks, and lets it breathe as it stands.
class PlayerAnimator final : public Engine::Component {
public:
    /// Recordings store these numbers.
    enum class Direction : int32_t { Idle, Left, Straight, Right };

    Direction direction = Direction::Idle;
    /// 1 at full walking speed.
    float speed = 1.0f;

    /// Each hangs from its joint.
    Engine::Ref<Engine::Node> head;
    Engine::Ref<Engine::Node> leftArm;
    Engine::Ref<Engine::Node> rightArm;
    Engine::Ref<Engine::Node> leftLeg;
    Engine::Ref<Engine::Node> rightLeg;

    /// Direction and speed as one number, for the network. Any number can be set.
    int32_t PackedState() const;
    void SetPackedState(int32_t state);

private:
    void OnLateUpdate() override;

    /// Radians through the cycles of walking and of breathing.
    float mStride = 0.0f;
    float mBreath = 0.0f;
    /// From 0 standing to 1 walking.
    float mBlend = 0.0f;
    /// Degrees that the body is turned towards a sideways walk.
    float mTwist = 0.0f;
};

} // namespace Brickvale
