/*
 * While enabled, a routine waits, rocks the node about the rotation recorded at creation, and
 * starts over.
 */
#include "ui/widgets/AttentionWobble.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace Brickvale {

void AttentionWobble::OnCreate() {
    mStartRotation = GetNode().LocalRotation();
}

void AttentionWobble::OnEnable() {
    StartRoutine(Wobble());
}

void AttentionWobble::OnDisable() {
    StopAllRoutines();
    // The routine may have been stopped in mid-swing.
    GetNode().SetLocalRotation(mStartRotation);
}

Routine AttentionWobble::Wobble() {
    for (;;) {
        co_await Seconds(interval);
        for (float elapsed = 0.0f; elapsed < wobbleDuration;) {
            elapsed += Time::Delta();
            const float roll = wobbleAngle * std::sin(elapsed * wobbleSpeed * kPi);
            GetNode().SetLocalRotation(mStartRotation * Quaternion::FromEuler(0.0f, 0.0f, roll));
            co_await NextFrame();
        }
        // With the defaults the last swing breaks off after about 2.5 half swings, near the full
        // 15 degrees, so the pose must be put back.
        GetNode().SetLocalRotation(mStartRotation);
    }
}

} // namespace Brickvale
