#include "content/menus/Panels.h"
#include "content/menus/kit/Kit.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderTarget.h"
#include "engine/text/Localization.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "ui/FollowSmooth.h"
#include "ui/LanguagePicker.h"
#include "ui/OptionsMenu.h"
#include "ui/UIRayCaster.h"
#include "ui/UiLayer.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/Canvas.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/widgets/ExpandedDropdown.h"

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {
namespace {

constexpr Vector2 kPlaneSize{560.0f, 600.0f};
constexpr float kMargin = 34.0f;
constexpr float kTitleHeight = 60.0f;
/// From one row of the list to the next; six rows show at a time.
constexpr float kRowSpacing = 62.0f;
constexpr float kRowInset = 6.0f;
constexpr Vector2 kFlagSize{48.0f, 32.0f};
/// Canvas pixels per point, so that the text stays sharp on screens larger than the menu's layout.
constexpr float kSupersample = 1.5f;
constexpr float kPixelsPerMetre = kSupersample / kMetresPerPoint;
/// In front of the eyes, a little nearer than the menu, which it covers.
constexpr float kDistance = 0.28f;
constexpr float kMenuDistance = 0.3f;
constexpr Color kWellColor = Color::FromHex(0xF0DFBD);

Vector2 ToPixels(Vector2 points) {
    return points * kSupersample;
}

/// Draws a layer of the canvas into a texture of its own: the whole canvas, or the window on a list.
Camera& AddCanvasCamera(Node& canvas, std::string name, const Area& view, int layer, Color background) {
    const Vector2 pixels = ToPixels(view.size);
    const Vector2 center = ToPixels(kPlaneSize / 2.0f + view.center);
    Node& node = canvas.AddChild(std::move(name));
    node.SetLocalPosition({center, -kPlaneSize.x});
    Camera& camera = node.AddComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = pixels.y / 2.0f;
    camera.nearClip = 1.0f;
    camera.farClip = 2.0f * kPlaneSize.x;
    camera.cullingMask = MaskOf(layer);
    camera.clearMode = ClearMode::Color;
    camera.backgroundColor = background;
    camera.sceneEffects = false;
    // Before the eyes, which show the canvas in the same frame.
    camera.depth = layer == kCanvasContentLayer ? -2.0f : -1.0f;
    camera.target = std::make_shared<RenderTarget>(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
    return camera;
}

/// Dims what lies behind the plane, which takes all input while it is up.
void AddShade(Node& plane) {
    constexpr Vector2 kBeyondAnyScreen{4.0f, 4.0f};
    Node& shade = plane.AddChild("Shade");
    shade.SetLayer(kUiLayer);
    std::shared_ptr<Material> material = Material::Unlit(Color::FromHex(0x1E1A16, 0.45f));
    material->MakeTransparent();
    material->cull = CullMode::None;
    material->depthTest = false;
    material->renderQueue = RenderQueue::kOverlay - 1;
    auto& renderer = shade.AddComponent<MeshRenderer>(
        MeshBuilder().AddQuad({}, {kBeyondAnyScreen.x, 0.0f, 0.0f}, {0.0f, kBeyondAnyScreen.y, 0.0f}).Build(),
        material);
    renderer.shadowCasting = ShadowCasting::Off;
    renderer.receiveShadows = false;
}

/// The unit square that shows the canvas to the player, and that the mouse points at.
UIRayCaster& AddScreen(Node& plane, Canvas& canvas, Camera& canvasCamera) {
    const Vector2 size = kPlaneSize * (kMetresPerPoint * kDistance / kMenuDistance);
    Node& screen = plane.AddChild("Screen");
    screen.SetLayer(kUiLayer);
    screen.SetLocalScale({size, 0.001f});

    std::shared_ptr<Material> material = Material::Unlit(Color::White(), canvasCamera.target);
    material->MakeTransparent(BlendMode::Premultiplied);
    material->cull = CullMode::None;
    material->depthTest = false;
    material->renderQueue = RenderQueue::kOverlay;
    auto& renderer = screen.AddComponent<MeshRenderer>(
        MeshBuilder().AddQuad({}, {0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}).Build(), material);
    renderer.shadowCasting = ShadowCasting::Off;
    renderer.receiveShadows = false;

    screen.AddComponent<BoxCollider>();
    auto& caster = screen.AddComponent<UIRayCaster>();
    caster.canvas = canvas;
    caster.uiCam = canvasCamera;
    return caster;
}

/// A language in its own name, with its flag; "Highlight" marks the selection and "Current" the language in use.
Node& AddRow(Node& rows, const Area& area, std::string_view code, const Sprite& flag) {
    Node& row = AddNode(rows, std::string(code), area);
    row.AddComponent<PointerTarget>(area.size * kMetresPerPoint);
    row.AddComponent<Button>();
    AddPlate(row, "Highlight", area.Local().Inset(kRowInset, kRowInset / 2.0f), Kit::Surface::AccentButton)
        .GetNode()
        .SetActive(false);

    Area face = area.Local().Inset(2.0f * kGap, 0.0f);
    AddSprite(row, "Flag", face.TakeLeft(kFlagSize.x, 2.0f * kGap).Resized(kFlagSize), flag);
    AddLabel(row, "Current", face.TakeRight(kRowSpacing), "✓", TextRole::Strong).GetNode().SetActive(false);
    AddLabel(row, "Name", face, Localization::GetIn(code, "LANGUAGE_NAME"), TextRole::Strong, TextAlignment::Left);
    return row;
}

/// The list of languages, which scrolls within its window on the canvas.
void AddList(ExpandedDropdown& dropdown, const Area& window, const std::vector<Sprite>& flags, Camera& camera) {
    Node& list = AddNode(dropdown.GetNode(), "List", window);
    dropdown.list = list;
    AddPicture(list, "Window", window.Local()).GetMaterial()->SetMainTexture(camera.target);

    const auto& languages = OptionsMenu::kSupportedLanguages;
    const float height = kRowSpacing * static_cast<float>(languages.size());
    auto& view = list.AddComponent<ScrollView>();
    view.content = list.AddChild("Rows");
    view.size = window.size * kMetresPerPoint;
    view.travel = std::max(height - window.size.y, 0.0f) * kMetresPerPoint;
    view.topToBottom = true;

    Area rows{{}, {window.size.x, height}};
    rows.center.y = (window.size.y - height) / 2.0f;
    for (size_t index = 0; index < languages.size(); ++index) {
        const Area row = rows.TakeTop(kRowSpacing, 0.0f);
        dropdown.rows.push_back(AddRow(*view.content, row, languages[index], flags.at(index)));
    }
}

/// The dropdown covers its face and its open list, so that the list keeps still while the mouse is over either.
ExpandedDropdown& AddDropdown(Node& content, Area area, const std::vector<Sprite>& flags, Camera& listCamera) {
    Node& node = AddNode(content, "Dropdown", area);
    node.AddComponent<PointerTarget>(area.size * kMetresPerPoint);
    auto& dropdown = node.AddComponent<ExpandedDropdown>();

    Area local = area.Local();
    const Area face = local.TakeTop();
    Node& faceNode = AddNode(node, "Face", face);
    AddPlate(faceNode, "Plate", face.Local(), Kit::Surface::Button);
    Area caption = FaceOf(face);
    AddLabel(faceNode, "Open", caption.TakeRight(kRowHeight / 2.0f), "▲", TextRole::Strong);
    AddLabel(faceNode, "Name", caption, Translated("LANGUAGE_NAME"), TextRole::Strong, TextAlignment::Left);

    AddList(dropdown, local, flags, listCamera);
    return dropdown;
}

Canvas& AddCanvas(Node& plane) {
    Node& node = plane.AddChild("Canvas");
    node.SetLayer(kCanvasLayer);
    return node.AddComponent<Canvas>();
}

} // namespace

void BuildLanguagePlane(GameLogic& hub) {
    Node& plane = hub.GetNode().AddChild("UIPlane");
    plane.SetActive(false);
    auto& follower = plane.AddComponent<FollowSmooth>();
    follower.offsetVec = {0.0f, 0.0f, kDistance};
    follower.adaptionSpeed = follower.rotAdaptionSpeed = FollowSmooth::kRigid;
    follower.facing = VRManager::Instance()->centerEyeCam->GetNode();
    hub.uiPlane = follower;

    Canvas& canvas = AddCanvas(plane);
    Node& content = canvas.GetNode().AddChild("Content");
    content.SetLocalPosition({ToPixels(kPlaneSize / 2.0f), 0.0f});
    content.SetLocalScale(Vector3::One() * kPixelsPerMetre);

    const Area whole{{}, kPlaneSize};
    AddPlate(content, "Background", whole, Kit::Surface::Panel);
    Area body = whole.Inset(kMargin, kMargin);
    AddLabel(content, "Title", body.TakeTop(kTitleHeight), Translated("OPTION_LANGUAGE"), TextRole::Title,
             TextAlignment::Left);
    Area window = body;
    window.TakeTop();
    Camera& listCamera = AddCanvasCamera(canvas.GetNode(), "ListCamera", window, kCanvasContentLayer, kWellColor);
    const std::vector<Sprite>& flags = hub.optionsMenu->countryFlags;
    ExpandedDropdown& dropdown = AddDropdown(content, body, flags, listCamera);
    content.SetLayerInSubtree(kCanvasLayer);
    dropdown.list->GetComponent<ScrollView>()->content->SetLayerInSubtree(kCanvasContentLayer);

    Camera& canvasCamera = AddCanvasCamera(canvas.GetNode(), "CanvasCamera", whole, kCanvasLayer, Color::Clear());
    AddShade(plane);
    auto& picker = plane.AddComponent<LanguagePicker>();
    picker.dropdown = dropdown;
    picker.caster = AddScreen(plane, canvas, canvasCamera);
}

} // namespace Brickvale
