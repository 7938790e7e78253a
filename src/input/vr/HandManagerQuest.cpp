#include "input/vr/HandManagerQuest.h"

#include "ui/TriggerLogic.h"

#include <algorithm>

namespace Brickvale {

using namespace Engine;

namespace {

bool IsFist(std::span<const Ref<Node>> bones) {
    // A hair under 45 degrees, so that rounding cannot straighten a bone that is bent by exactly that.
    constexpr float kBentDegrees = 44.999f;
    return !bones.empty() && std::ranges::all_of(bones, [](const Node* bone) {
        return bone && std::abs(DeltaAngle(0, bone->LocalRotation().ToEuler().x)) >= kBentDegrees;
    });
}

} // namespace

void HandManagerQuest::ReleaseGrabbed(bool rightHand) {
    const Node* grabbed = std::exchange(rightHand ? rightGrabbed : leftGrabbed, nullptr);
    if (TriggerLogic* trigger = grabbed ? grabbed->GetComponent<TriggerLogic>() : nullptr) {
        trigger->Reset();
    }
}

void HandManagerQuest::OnUpdate() {
    if (std::exchange(mLastHandsActive, handsActive) != handsActive) {
        HandsActivated.Raise(handsActive);
    }
    if (leftGrabbed) {
        PinchEnd.Raise(false);
    }
    if (rightGrabbed) {
        PinchEnd.Raise(true);
    }
    mLeftFist = handsActive && IsFist(leftHandBoneTransforms);
    mRightFist = handsActive && IsFist(rightHandBoneTransforms);
}

} // namespace Brickvale
