#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"

#include <array>
#include <vector>

namespace Engine {
struct XrHand;
}

namespace Brickvale {

/// Knows which hand is the main one, and follows the hands where the headset tracks them: a tracked hand points with
/// its index finger, pinches its thumb and index finger together, drags by moving while it pinches, and makes a fist by
/// bending its fingers. Without such a headset it sees no hand and raises no gesture, and the controllers do all the
/// pointing.
class HandManagerQuest final : public Engine::Component {
public:
    /// Each carries true for the right hand.
    Engine::Event<bool> PinchStart;
    Engine::Event<bool> PinchEnd;
    Engine::Event<bool> DragStart;
    Engine::Event<bool> DragEnd;
    /// `handsActive` has changed to this.
    Engine::Event<bool> HandsActivated;

    /// Change it through `VRManager::SwitchMainHand`.
    bool rightDominatingHand = true;

    /// Tracked hands are in use in place of the controllers.
    bool handsActive = false;
    /// From 0, open, to 1, where the tips touch: how firmly a tracked hand pinches before it counts.
    float pinchStrengthThreshhold = 0.6f;
    /// Metres beyond the index finger's tip at which a tracked hand points.
    float markerOffset = 0.03f;
    /// A hand makes a fist while each of its bones is bent.
    std::vector<Engine::Ref<Engine::Node>> leftHandBoneTransforms;
    std::vector<Engine::Ref<Engine::Node>> rightHandBoneTransforms;
    /// A menu trigger held by that hand. Until it is let go, `PinchEnd` is raised every frame.
    Engine::Ref<Engine::Node> leftGrabbed;
    Engine::Ref<Engine::Node> rightGrabbed;

    bool IsLeftFist() const { return mLeftFist; }
    bool IsRightFist() const { return mRightFist; }

    bool IsLeftTracked() const { return mHands[0].tracked; }
    bool IsRightTracked() const { return mHands[1].tracked; }
    bool IsLeftPinch() const { return mHands[0].pinching; }
    bool IsRightPinch() const { return mHands[1].pinching; }
    bool IsLeftDrag() const { return mHands[0].dragging; }
    bool IsRightDrag() const { return mHands[1].dragging; }
    bool IsSystemGestureInProgress() const { return false; }

    /// Lets go of the trigger that the hand holds.
    void ReleaseGrabbed(bool rightHand);

protected:
    void OnUpdate() override;

private:
    /// What a tracked hand did in the last frame.
    struct Gesture {
        bool tracked = false;
        bool pinching = false;
        bool dragging = false;
        /// In the play area, where the pinch began.
        Engine::Vector3 pinchStart;
    };

    void FollowTracking(const std::array<Engine::XrHand, 2>& hands);
    void GenerateHandEvents(bool rightHand, const Engine::XrHand& hand);
    void UpdateMarker(bool rightHand, const Engine::XrHand& hand);
    void BendBones(std::vector<Engine::Ref<Engine::Node>>& bones, const Engine::XrHand& hand, const char* side);

    std::array<Gesture, 2> mHands;
    bool mLeftFist = false;
    bool mRightFist = false;
    bool mLastHandsActive = false;
};

} // namespace Brickvale
