#include "tools/FreeFlyCamera.h"

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "presentation/FadeLogic.h"

#include <algorithm>

namespace Brickvale {

using namespace Engine;

namespace {

constexpr float kPitchLimit = 89;

float Axis(const Input& input, Key positive, Key negative) {
    return (input.IsHeld(positive) ? 1.0f : 0.0f) - (input.IsHeld(negative) ? 1.0f : 0.0f);
}

/// A picture that covers the view takes the mouse for itself.
bool IsPointerCaught() {
    const FadeLogic* fade = FadeLogic::Instance();
    return fade && fade->CatchesPointer();
}

} // namespace

void FreeFlyCamera::OnStart() {
    const Vector3 euler = GetNode().Rotation().ToEuler();
    mPitch = euler.x > 180 ? euler.x - 360 : euler.x;
    mYaw = euler.y;
}

void FreeFlyCamera::OnUpdate() {
    const Input* input = FindDevice<Input>();
    if (!input) {
        return;
    }
    const float delta = Time::UnscaledDelta();
    if (input->IsHeld(MouseButton::Right) && !IsPointerCaught()) {
        mYaw += input->MouseDelta().x * mouseDegrees;
        mPitch -= input->MouseDelta().y * mouseDegrees;
    }
    mYaw += Axis(*input, Key::Right, Key::Left) * keyDegreesPerSecond * delta;
    mPitch += Axis(*input, Key::Down, Key::Up) * keyDegreesPerSecond * delta;
    mPitch = std::clamp(mPitch, -kPitchLimit, kPitchLimit);
    Node& node = GetNode();
    node.SetRotation(Quaternion::FromEuler(mPitch, mYaw, 0));

    const Vector3 move = node.Forward() * Axis(*input, Key::W, Key::S) + node.Right() * Axis(*input, Key::D, Key::A) +
                         Vector3::Up() * Axis(*input, Key::E, Key::Q);
    const bool fast = input->IsHeld(Key::LeftShift) || input->IsHeld(Key::RightShift);
    node.SetPosition(node.Position() + move * speed * (fast ? fastFactor : 1.0f) * delta);
}

} // namespace Brickvale
