#pragma once

#include "engine/core/Node.h"

#include <optional>

namespace Brickvale {

/// Keeps its node at an offset from a target and turned to a viewer, gliding there after all updates of the frame.
class FollowSmooth final : public Engine::Component {
public:
    /// A speed at which the follower never lags.
    static constexpr float kRigid = 1e6f;

    /// Along the target's axes, and scaled with the viewer.
    Engine::Vector3 offsetVec{0.0f, 2.0f, -5.0f};
    Engine::Quaternion additionRot;
    /// The share of the way that is covered per second. A rotation speed of 0 leaves the rotation alone.
    float adaptionSpeed = 3.0f;
    float rotAdaptionSpeed = 1.0f;
    /// With `sameHeight`: by how many degrees the viewer may turn away before the follower comes after.
    float angleThreshold = 60.0f;
    /// Follows in the parent's space.
    bool localMode = false;
    /// Without one, the follower stands still.
    Engine::Ref<Engine::Node> target;
    /// The viewer; optional unless `sameHeight` is set.
    Engine::Ref<Engine::Node> facing;
    /// Carries the follower along at once, so that it glides only against this node. Optional; for a menu on the
    /// wrist the rig, which would else leave it far behind the hand while the player walks or falls.
    Engine::Ref<Engine::Node> carrier;
    /// Stays upright at the viewer's height and, in VR, moves only once it has drifted out of place.
    bool sameHeight = false;
    /// Without a viewer: takes over the target's roll too.
    bool noZRoll = false;

    /// These need a target.
    Engine::Vector3 GetTargetPos();
    Engine::Quaternion GetTargetRot() const;

protected:
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    float ViewerScale() const;
    Engine::Quaternion RotationForViewer() const;
    void RecentreWhenDrifted();
    void MoveWithCarrier();
    void RememberPlaceOnCarrier();

    Engine::Vector3 mTargetPosNoYOffset;
    Engine::Vector3 mLastTargetPos;
    bool mThresholdTriggered = false;
    /// In the carrier's space, as it was at the end of the last frame.
    struct PlaceOnCarrier {
        const Engine::Node* carrier;
        Engine::Vector3 position;
        Engine::Quaternion rotation;
        Engine::Vector3 lastTargetPos;
    };
    std::optional<PlaceOnCarrier> mPlaceOnCarrier;
};

} // namespace Brickvale
