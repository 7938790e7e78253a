#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"

#include <vector>

namespace Brickvale {

/// Knows which hand is the main one, and is where a source of hand tracking would report. The game has no such source:
/// left to itself this sees no hand and raises no gesture, and the controllers do all the pointing.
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
    /// A hand makes a fist while each of its bones is bent.
    std::vector<Engine::Ref<Engine::Node>> leftHandBoneTransforms;
    std::vector<Engine::Ref<Engine::Node>> rightHandBoneTransforms;
    /// A menu trigger held by that hand. Until it is let go, `PinchEnd` is raised every frame.
    Engine::Ref<Engine::Node> leftGrabbed;
    Engine::Ref<Engine::Node> rightGrabbed;

    bool IsLeftFist() const { return mLeftFist; }
    bool IsRightFist() const { return mRightFist; }

    bool IsLeftTracked() const { return false; }
    bool IsRightTracked() const { return false; }
    bool IsLeftPinch() const { return false; }
    bool IsRightPinch() const { return false; }
    bool IsLeftDrag() const { return false; }
    bool IsRightDrag() const { return false; }
    bool IsSystemGestureInProgress() const { return false; }

    /// Lets go of the trigger that the hand holds.
    void ReleaseGrabbed(bool rightHand);

protected:
    void OnUpdate() override;

private:
    bool mLeftFist = false;
    bool mRightFist = false;
    bool mLastHandsActive = false;
};

} // namespace Brickvale
