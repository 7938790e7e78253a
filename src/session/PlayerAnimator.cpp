/*
 * Eases a walking blend and a body twist towards the current direction and speed, then poses the
 * limbs from two running phases. Only direction and speed are packed; phases and easing stay local
 * to each copy.
 */
#include "session/PlayerAnimator.h"

#include "engine/core/Time.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr uint32_t kDirectionCount = 4;
/// The packed speed counts sixteenths, up to twice the walking speed.
constexpr float kSpeedSteps = 16.0f;
constexpr float kMaxSpeed = 2.0f;

constexpr float kFullCycle = 2.0f * kPi;
constexpr float kStridesPerSecond = 1.7f;
constexpr float kBreathsPerSecond = 0.3f;
constexpr float kBlendsPerSecond = 7.0f;
constexpr float kBounceHeight = 0.045f;

// In degrees.
constexpr float kLegSwing = 38.0f;
constexpr float kArmSwing = 46.0f;
constexpr float kArmSpread = 7.0f;
constexpr float kBreathSway = 2.0f;
constexpr float kSidewaysTwist = 55.0f;

float TwistFor(PlayerAnimator::Direction direction) {
    using enum PlayerAnimator::Direction;
    return direction == Left ? -kSidewaysTwist : (direction == Right ? kSidewaysTwist : 0.0f);
}

} // namespace

int32_t PlayerAnimator::PackedState() const {
    // Walking right at speed 1 gives 16 * 4 + 3 = 67, which unpacks as 67 % 4 = 3 and 67 / 4 = 16
    // steps.
    const int32_t steps = RoundToInt(Clamp(speed, 0.0f, kMaxSpeed) * kSpeedSteps);
    return steps * static_cast<int32_t>(kDirectionCount) + static_cast<int32_t>(direction);
}

void PlayerAnimator::SetPackedState(int32_t state) {
    // Unsigned arithmetic keeps the remainder within 0 to 3 for negative numbers too: -1 gives
    // direction 3 and a speed capped at 2.
    const auto bits = static_cast<uint32_t>(state);
    direction = static_cast<Direction>(bits % kDirectionCount);
    const uint32_t steps = bits / kDirectionCount;
    speed = std::min(static_cast<float>(steps) / kSpeedSteps, kMaxSpeed);
}

void PlayerAnimator::OnLateUpdate() {
    const float seconds = Time::Delta();
    const float effort = direction == Direction::Idle ? 0.0f : Clamp01(speed);
    // A full change takes a seventh of a second, as does a full twist from straight ahead.
    mBlend = MoveTowards(mBlend, effort, kBlendsPerSecond * seconds);
    mTwist = MoveTowards(mTwist, TwistFor(direction), kSidewaysTwist * kBlendsPerSecond * seconds);
    // Speeds above 1 quicken the stride but do not widen the swing, because the blend stops at 1.
    mStride = Repeat(mStride + kFullCycle * kStridesPerSecond * speed * seconds, kFullCycle);
    mBreath = Repeat(mBreath + kFullCycle * kBreathsPerSecond * seconds, kFullCycle);

    const float swing = std::sin(mStride) * mBlend;
    const float sway = std::sin(mBreath) * kBreathSway;
    leftLeg->SetLocalRotation(Quaternion::FromEuler(swing * kLegSwing, 0, 0));
    rightLeg->SetLocalRotation(Quaternion::FromEuler(-swing * kLegSwing, 0, 0));
    leftArm->SetLocalRotation(Quaternion::FromEuler(-swing * kArmSwing, 0, -kArmSpread - sway));
    rightArm->SetLocalRotation(Quaternion::FromEuler(swing * kArmSwing, 0, kArmSpread + sway));
    // The head turns against the body's twist, so that it goes on facing ahead.
    head->SetLocalRotation(Quaternion::FromEuler(sway * 0.5f, -mTwist, swing * kBreathSway));
    GetNode().SetLocalRotation(Quaternion::FromEuler(0, mTwist, 0));
    // The body is highest twice in a cycle, as the legs pass each other and their swing is zero.
    GetNode().SetLocalPosition(Vector3::Up() * (std::abs(std::cos(mStride)) * mBlend * kBounceHeight));
}

} // namespace Brickvale
