#include "input/vr/HandManagerQuest.h"

#include "engine/core/Application.h"
#include "engine/xr/Xr.h"
#include "input/vr/VRManager.h"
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

/// Metres between the tips of the thumb and the index finger at which a pinch has not begun.
constexpr float kOpenPinchMetres = 0.05f;
/// Metres that a pinching hand moves before the pinch becomes a drag.
constexpr float kDragMetres = 0.05f;
/// A bone is never turned all the way to 90 degrees, where its angles could not be read back.
constexpr float kMaxBoneDegrees = 85;
constexpr std::array<const char*, 4> kFingers = {"Index", "Middle", "Ring", "Little"};

} // namespace

void HandManagerQuest::FollowTracking(const std::array<XrHand, 2>& hands) {
    handsActive = hands[0].tracked || hands[1].tracked;
    for (const bool rightHand : {false, true}) {
        const XrHand& hand = hands[rightHand ? 1 : 0];
        GenerateHandEvents(rightHand, hand);
        if (hand.tracked) {
            UpdateMarker(rightHand, hand);
        }
    }
    if (handsActive) {
        BendBones(leftHandBoneTransforms, hands[0], "Left");
        BendBones(rightHandBoneTransforms, hands[1], "Right");
    }
}

void HandManagerQuest::GenerateHandEvents(bool rightHand, const XrHand& hand) {
    Gesture& gesture = mHands[rightHand ? 1 : 0];
    gesture.tracked = hand.tracked;
    const float strength = hand.tracked ? Clamp(1 - hand.pinchDistance / kOpenPinchMetres, 0.0f, 1.0f) : 0.0f;
    const bool pinching = strength >= pinchStrengthThreshhold;
    if (pinching && !gesture.pinching) {
        gesture = {true, true, false, hand.indexTip.position};
        PinchStart.Raise(rightHand);
    } else if (pinching && !gesture.dragging && Distance(hand.indexTip.position, gesture.pinchStart) > kDragMetres) {
        gesture.dragging = true;
        DragStart.Raise(rightHand);
    } else if (!pinching && gesture.pinching) {
        // A pinch that became a drag ends as a drag, so that it does not also count as a pinch.
        const bool dragged = std::exchange(gesture.dragging, false);
        gesture.pinching = false;
        (dragged ? DragEnd : PinchEnd).Raise(rightHand);
    }
}

void HandManagerQuest::UpdateMarker(bool rightHand, const XrHand& hand) {
    VRManager* vr = VRManager::Instance();
    const Node* playArea = vr ? vr->Proxy(rightHand).Parent() : nullptr;
    if (!playArea || vr->GetPointingDevice() != VRManager::PointingDevice::Hand) {
        return;
    }
    const Vector3 tip = hand.indexTip.position + hand.indexTip.rotation * Vector3::Forward() * markerOffset;
    vr->IndexMarker(rightHand).SetPose(playArea->TransformPoint(tip), playArea->Rotation() * hand.indexTip.rotation);
}

void HandManagerQuest::BendBones(std::vector<Ref<Node>>& bones, const XrHand& hand, const char* side) {
    if (bones.empty()) {
        for (const char* finger : kFingers) {
            bones.emplace_back(GetNode().AddChild(fmt::format("{}{}Bone", side, finger)));
        }
    }
    for (size_t finger = 0; finger < bones.size() && finger < hand.fingerBends.size(); ++finger) {
        if (bones[finger]) {
            const float bend = hand.tracked ? std::min(hand.fingerBends[finger], kMaxBoneDegrees) : 0.0f;
            bones[finger]->SetLocalRotation(Quaternion::FromEuler(bend, 0, 0));
        }
    }
}

void HandManagerQuest::ReleaseGrabbed(bool rightHand) {
    const Node* grabbed = std::exchange(rightHand ? rightGrabbed : leftGrabbed, nullptr);
    if (TriggerLogic* trigger = grabbed ? grabbed->GetComponent<TriggerLogic>() : nullptr) {
        trigger->Reset();
    }
}

void HandManagerQuest::OnUpdate() {
    // Only a headset that sees hands takes over; until then whatever else set the hands' state keeps it.
    const Xr* xr = FindDevice<Xr>();
    const std::array<XrHand, 2> hands = xr && xr->Frame() ? xr->Frame()->hands : std::array<XrHand, 2>();
    if (hands[0].tracked || hands[1].tracked || mHands[0].tracked || mHands[1].tracked) {
        FollowTracking(hands);
    }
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
