#include "content/menus/Menus.h"

#include "content/menus/Panels.h"
#include "content/menus/kit/Kit.h"
#include "engine/render/AlphaGroup.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "input/vr/VRManager.h"
#include "presentation/ScreenFade.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/ConfigMenuEntry.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/FollowSmooth.h"
#include "ui/GameMenuManager.h"
#include "ui/UiLayer.h"

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {
namespace {

/// On a screen a panel must not move against the picture; in VR it glides after the head or the hand.
FollowSmooth& AddFollower(Node& node) {
    auto& follower = node.AddComponent<FollowSmooth>();
    const auto setSpeed = [&follower](bool inVR) {
        constexpr float kGlide = 10.0f;
        follower.adaptionSpeed = follower.rotAdaptionSpeed = inVR ? kGlide : FollowSmooth::kRigid;
    };
    setSpeed(VRManager::IsVREnabled());
    VRManager::Instance()->VRModeChanged.Subscribe(follower, setSpeed);
    return follower;
}

/// Holds the notifications at the top of a flat screen, clear of the panels, whatever the field of view.
class NoticeAnchor final : public Component {
    void OnUpdate() override {
        constexpr float kDistance = 0.3f;
        constexpr float kHeightInVR = 0.05f;
        // The hub lifts the panel by 0.1 above its anchor.
        constexpr float kBelowTop = 0.1f + 0.028f;

        const float halfAngle = VRManager::Instance()->centerEyeCam->fieldOfView / 2.0f * kDegreesToRadians;
        const float height = VRManager::IsVREnabled() ? kHeightInVR : kDistance * std::tan(halfAngle) - kBelowTop;
        GetNode().GetComponent<FollowSmooth>()->offsetVec = {0.0f, height, kDistance};
    }
};

/// A world's loading progress must show while the screen is black.
void DrawOverScreenFade(Drawable& drawable, int order) {
    const std::shared_ptr<Material> material = drawable.MakeMaterialPrivate();
    material->renderQueue = ScreenFade::Instance()->renderQueue + order;
    material->depthTest = false;
}

Node& AddBackdrop(Node& menu) {
    constexpr Vector2 kBeyondAnyScreen{8000.0f, 4000.0f};
    Node& backdrop = AddGroup(menu, "Backdrop");
    HideInVR(AddPlate(backdrop, "Shade", {{}, kBeyondAnyScreen}, Surface::Backdrop).GetNode());
    return backdrop;
}

} // namespace

void ShowOnlyInVR(Node& entry) {
    entry.AddComponent<ConfigMenuEntry>().vrEnabled = ConfigMenuEntry::ConfigState::Enabled;
}

void HideInVR(Node& entry) {
    entry.AddComponent<ConfigMenuEntry>().vrEnabled = ConfigMenuEntry::ConfigState::Disabled;
}

void BuildMenus(GameLogic& hub) {
    hub.GetNode().AddChild("Menu", [&](Node& menu) {
        menu.SetLayer(kUiLayer);
        AddFollower(menu);
        menu.AddComponent<GameMenuManager>();
        hub.menu = menu.AddComponent<FloatingMenuLogic>();
        hub.menu->uiBackground = AddBackdrop(menu);
        hub.menuLogic = menu.AddComponent<BrickvaleMenuLogic>();

        BuildMessageBox(hub);
        BuildKeyboardPanel(hub);
        BuildOptionsPanel(hub);
        BuildMainPanel(hub);
        BuildAccountPanels(hub);
        BuildGalleryPanel(hub);
        BuildLobbyPanel(hub);
        BuildJoinPanels(hub);
        BuildOverviewPanel(hub);
        BuildGamePanel(hub);
        BuildMaterialPanel(hub);
        BuildWorldPanels(hub);
    });
    BuildHud(hub);
}

Node& BuildNotificationPanel(Node& eyeCamera) {
    constexpr Area kTextArea{{}, {940.0f, 76.0f}};
    constexpr Vector2 kPadding{26.0f, 12.0f};

    const Node& anchor = eyeCamera.AddChild("HeadFollower", [&](Node& node) {
        node.SetLayer(kUiLayer);
        AddFollower(node);
        node.AddComponent<NoticeAnchor>();

        Node& panel = AddGroup(node, "Notification");
        panel.AddComponent<AlphaGroup>().alpha = 0.0f;
        TextLabel& label = AddLabel(panel, "Text", kTextArea);
        label.color = kChalk;
        Plate& plate = AddPlate(panel, "Slate", {}, Surface::Slate);
        plate.fitTo = label;
        plate.padding = kPadding;
        DrawOverScreenFade(plate, 1);
        DrawOverScreenFade(label, 2);
    });
    return anchor.Child(0);
}

} // namespace Brickvale
