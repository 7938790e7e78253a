/*
 * Turns mouse and key input into a head pose, two controllers and a pair of eye views. Each
 * `NextFrame` reads the input into `mStance` and the buttons, and `TakeStance` then derives the
 * public poses from that stance. The stance is the source: a pose written from outside lasts only
 * while `scripted` is set or there is no `Input`. Hands are kept relative to the head, so they
 * travel with it when it turns or stoops.
 */
#include "engine/xr/SimulatedHeadset.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"

namespace Engine {

namespace {

constexpr float kEyeSeparation = 0.064f;
/// A vertical field of view of 90 degrees.
constexpr float kTanHalfHeight = 1;

// A mouse movement of 100 pixels turns the head by 15 degrees.
constexpr float kDegreesPerPixel = 0.15f;
constexpr float kMetresPerPixel = 0.001f;
constexpr float kMetresPerNotch = 0.01f;
constexpr float kStoopMetresPerSecond = 1;
// Stops just short of straight up and straight down, so the view cannot tip over backwards.
constexpr float kMaxPitch = 89;
constexpr float kArmLength = 0.9f;
constexpr float kMinEyeHeight = 0.3f;
constexpr float kMaxEyeHeight = 2;

/// Degrees outwards. A hand at rest has its palm a little downwards.
constexpr float kPalmUpRoll = 90;
constexpr float kRestingRoll = -8;
/// Metres, for the left hand.
constexpr Vector3 kPalmShift(0.2f, 0.02f, -0.03f);

Vector2Int EyeSize() {
    return {Screen::Width() / 2, Screen::Height()};
}

// Only the width follows the window: an eye of 960 by 1080 pixels gets a half-width tangent of
// 0.89. The lower bound of 1 avoids a division by zero when the window has no height.
EyeView Eye(float offset) {
    const Vector2 size = ToFloat(EyeSize());
    const float tanHalfWidth = kTanHalfHeight * size.x / std::max(size.y, 1.0f);
    return {{offset, 0, 0}, {}, -tanHalfWidth, tanHalfWidth, -kTanHalfHeight, kTanHalfHeight};
}

float AxisOf(const Input& input, Key negative, Key positive) {
    return static_cast<float>(input.IsHeld(positive) - input.IsHeld(negative));
}

} // namespace

SimulatedHeadset::SimulatedHeadset() {
    // Gives the poses sensible values before the first frame, and a scripted test a resting
    // posture to start from.
    TakeStance();
}

XrDisplay SimulatedHeadset::Display() const {
    return {.id = "simulated", .deviceName = "Simulated headset", .eyeSize = EyeSize()};
}

XrFrame SimulatedHeadset::NextFrame() {
    if (const Input* input = scripted ? nullptr : FindDevice<Input>()) {
        ReadMovement(*input);
        ReadButtons(*input);
        TakeStance();
    }
    return {head, {Eye(-kEyeSeparation / 2), Eye(kEyeSeparation / 2)}, left, right};
}

void SimulatedHeadset::ReadMovement(const Input& input) {
    // The mouse moves a hand within the plane of the view, and the wheel moves it nearer or
    // farther.
    const Vector3 motion(input.MouseDelta() * kMetresPerPixel, input.Wheel() * kMetresPerNotch);
    const bool movesLeft = input.IsHeld(Key::LeftControl);
    const bool movesRight = input.IsHeld(Key::LeftShift);

    if (movesLeft && movesRight) {
        // Both hands move in opposite directions: the wheel widens or narrows the gap between
        // them, while sideways mouse movement pushes one forward and pulls the other back.
        // Vertical movement has no effect here.
        const Vector3 spread(motion.z, 0, motion.x);
        mStance.leftHand -= spread;
        mStance.rightHand += spread;
    } else if (movesLeft) {
        mStance.leftHand += motion;
    } else if (movesRight || !(input.IsCursorCaptured() || input.IsHeld(MouseButton::Middle))) {
        // Without a modifier key the mouse belongs to the right hand, until the cursor is captured
        // or the middle button is held; then it turns the head.
        mStance.rightHand += motion;
    } else {
        mStance.yaw += input.MouseDelta().x * kDegreesPerPixel;
        mStance.pitch = Clamp(mStance.pitch - input.MouseDelta().y * kDegreesPerPixel, -kMaxPitch, kMaxPitch);
    }
    // Limits the distance from the head in whatever direction the hand was moved, as an arm would.
    mStance.leftHand = ClampLength(mStance.leftHand, kArmLength);
    mStance.rightHand = ClampLength(mStance.rightHand, kArmLength);

    const float rise = AxisOf(input, Key::PageDown, Key::PageUp) * kStoopMetresPerSecond * Time::UnscaledDelta();
    mStance.eyeHeight = Clamp(mStance.eyeHeight + rise, kMinEyeHeight, kMaxEyeHeight);
    // Flips once per key press, so the palm stays turned without holding the key.
    mStance.showsLeftPalm ^= input.WasPressed(Key::X);
    mStance.showsRightPalm ^= input.WasPressed(Key::V);
    // Comes last, so the reset also discards this frame's movement.
    if (input.WasPressed(Key::Home)) {
        mStance = {};
    }
}

void SimulatedHeadset::ReadButtons(const Input& input) {
    left.trigger = input.IsHeld(Key::Q);
    left.grip = input.IsHeld(Key::Z);
    right.trigger = input.IsHeld(Key::E);
    right.grip = input.IsHeld(Key::C);
    right.thumbstick = {AxisOf(input, Key::J, Key::L), AxisOf(input, Key::K, Key::I)};
}

void SimulatedHeadset::TakeStance() {
    head = {{0, mStance.eyeHeight, 0}, Quaternion::FromEuler(mStance.pitch, mStance.yaw, 0)};
    const auto hold = [this](Vector3 offset, bool showsPalm, float outwards) {
        // A shown palm follows only the head's yaw and stays level when the view pitches; a
        // resting hand follows the whole head rotation. `outwards` is 1 for the left hand and -1
        // for the right, which mirrors roll and shift: at rest they roll by -8 and 8 degrees.
        const Quaternion rotation = showsPalm ? Quaternion::FromEuler(0, mStance.yaw, kPalmUpRoll * outwards)
                                              : head.rotation * Quaternion::FromEuler(0, 0, kRestingRoll * outwards);
        // A palm is held up in the middle of the view, where what opens on it can be read.
        const Vector3 shift = showsPalm ? Vector3(kPalmShift.x * outwards, kPalmShift.y, kPalmShift.z) : Vector3();
        return XrPose{head.position + head.rotation * (offset + shift), rotation};
    };
    left.pose = hold(mStance.leftHand, mStance.showsLeftPalm, 1);
    right.pose = hold(mStance.rightHand, mStance.showsRightPalm, -1);
}

} // namespace Engine
