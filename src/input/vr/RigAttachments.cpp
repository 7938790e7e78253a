/*
 * Fastens things to the rig and shows nodes according to the mode. The belt follows the head every
 * frame, while the quick menu and the node lists wait for events from `VRManager` and `GameLogic`.
 * They also apply the current state themselves, since an event tells them of later changes only.
 */
#include "input/vr/RigAttachments.h"

#include "foundation/KVCommonHelper.h"
#include "input/vr/NodeLists.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"

namespace Brickvale {

using namespace Engine;

void VRBelt::OnLateUpdate() {
    // Pitch and roll are dropped, so nodding doesn't swing the belt.
    const auto heading = Quaternion::FromEuler(0, refPoint->Rotation().ToEuler().y, 0);
    // At a world scale of 2, the default offset becomes 1 down and 0.4 ahead.
    GetNode().SetPose(refPoint->Position() + heading * offset * GetNode().WorldScale().x, heading);
}

void VRQuickMenu::OnStart() {
    VRManager& headset = *VRManager::Instance();
    headset.MainHandChanged.Subscribe(*this, &VRQuickMenu::AttachToOffHand);
    AttachToOffHand(headset.IsRightHandMain());
    for (Node* child : GetNode().Children()) {
        const Vector3 position = child->LocalPosition();
        child->SetLocalPosition({position.x, 0, position.z});
    }
}

void VRQuickMenu::AttachToOffHand(bool rightMain) {
    Node& proxy = VRManager::Instance()->Proxy(!rightMain);
    // Without an anchor the menu rides on the proxy itself.
    Node* anchor = KVCommon::KVCommonHelper::RecursiveFindChild(proxy, "ControllerAnchor");
    GetNode().SetParent(anchor ? *anchor : proxy, Keep::LocalPose);
    GetNode().SetLocalPosition(rightMain ? offset : -offset);
    GetNode().SetLocalRotation({});
    GetNode().SetLocalScale(scale);
}

void VRGameObjectSetup::OnStart() {
    VRManager::Instance()->VRModeChanged.Subscribe(*this, &VRGameObjectSetup::ShowFor);
    ShowFor(VRManager::IsVREnabled());
}

void VRGameObjectSetup::ShowFor(bool vrEnabled) const {
    SetAllActive(vrDisabledObjects, !vrEnabled);
    SetAllActive(vrEnabledObjects, vrEnabled);
}

void VRMenuLogic::OnEnable() {
    mixedRealityToggle->SetActive(GameLogic::Instance()->IsTableTopMode());
    ShowFor(VRManager::IsVREnabled());
}

void VRMenuLogic::OnStart() {
    // This override replaces the base start, which subscribes to `VRModeChanged`, so it has to
    // call it.
    VRGameObjectSetup::OnStart();
    GameLogic::Instance()->TableTopChanged.Subscribe(*this,
                                                     [this](bool enabled) { mixedRealityToggle->SetActive(enabled); });
}

} // namespace Brickvale
