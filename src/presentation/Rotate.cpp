/*
 * Derives the node's whole rotation from a clock that wraps at 360.
 */
#include "presentation/Rotate.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace Brickvale {

void Rotate::OnUpdate() {
    constexpr float kTiltDegrees = 27.5f;
    time += Time::Delta();
    // Truncation makes the steps: with 0.1, a time of 12.37 gives 12.3 degrees.
    GetNode().SetLocalRotation(Quaternion::FromEuler(kTiltDegrees, timeStep * std::trunc(time / timeStep), 0));
    time = std::fmod(time, 360.0f);
}

} // namespace Brickvale
