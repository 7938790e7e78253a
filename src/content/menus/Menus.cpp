#include "content/menus/Menus.h"

#include "content/menus/Panels.h"
#include "content/menus/kit/Kit.h"
#include "engine/formats/Image.h"
#include "engine/render/AlphaGroup.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "input/vr/VRManager.h"
#include "presentation/ScreenFade.h"
#include "presentation/SetUVToWorld.h"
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

/// One stud of a baseplate, in the colour of the shade, a little lighter where the light falls.
std::shared_ptr<Texture> StudTile() {
    constexpr int kSide = 64;
    constexpr float kRadius = 0.3f * kSide;
    constexpr float kRim = 2.5f;
    const Color shade = Color::FromHex(0x1E1A16, 0.45f);
    const Color lit = Color::FromHex(0x2C2620, 0.42f);
    const Color shadow = Color::FromHex(0x120F0C, 0.5f);

    Image tile(kSide, kSide, ToColor32(shade));
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const Vector2 fromCentre = Vector2(static_cast<float>(x), static_cast<float>(y)) + Vector2(0.5f, 0.5f) -
                                       Vector2(kSide / 2.0f, kSide / 2.0f);
            const float distance = Length(fromCentre);
            // The light comes from the top left: that side of the rim catches it, the other falls into shadow.
            const float facing = Dot(fromCentre / std::max(distance, 1.0f), Vector2(-0.7071f, 0.7071f));
            const Color rim = Lerp(shadow, lit, 0.5f + 0.5f * facing);
            const Color top = Lerp(shade, lit, 0.5f);
            const Color color = Lerp(top, rim, Clamp01((distance - (kRadius - kRim)) / kRim));
            tile.At(x, y) = ToColor32(Lerp(color, shade, Clamp01(distance - kRadius)));
        }
    }
    return std::make_shared<Texture>(tile, TextureSettings{.filter = TextureFilter::Trilinear,
                                                           .wrap = TextureWrap::Repeat,
                                                           .mipLevels = TextureSettings::kAllMipLevels});
}

/// A shade over the world, patterned as a baseplate whose studs keep their size on any screen and in any language's
/// layout, since its texture is laid out by the hub in the menu's own units.
Node& AddBackdrop(Node& menu) {
    constexpr Vector2 kBeyondAnyScreen{8000.0f, 4000.0f};
    constexpr float kStudSpacing = 36.0f;
    Node& backdrop = AddGroup(menu, "Backdrop");
    backdrop.AddChild("Shade", [&](Node& shade) {
        const Vector2 extents = kBeyondAnyScreen * (kMetresPerPoint / 2.0f);
        std::shared_ptr<Material> material = Material::Unlit(Color::White(), StudTile());
        material->MakeTransparent();
        material->cull = CullMode::None;
        auto& renderer = shade.AddComponent<MeshRenderer>(
            MeshBuilder().AddQuad({}, {extents.x, 0.0f, 0.0f}, {0.0f, extents.y, 0.0f}).Build(), material);
        renderer.shadowCasting = ShadowCasting::Off;
        renderer.receiveShadows = false;
        renderer.sortingOrder = OrderOf(Surface::Backdrop);
        shade.AddComponent<SetUVToWorld>().scale = 1.0f / (kStudSpacing * kMetresPerPoint);
        HideInVR(shade);
    });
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
    BuildLanguagePlane(hub);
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
