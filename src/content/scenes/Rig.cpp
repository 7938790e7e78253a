/*
 * Builds what the viewer sees and acts through: the tracked eye with its cameras, both hands, the
 * belt, the room, the panels and the input hub. BuildViewRig gives PlatformSelector three
 * templates with one common builder, FillRig, which creates the parts and stores them in
 * VRManager. FillRig reads the hub's precision material, so that is made before the rig. Two
 * cameras share the eye: the main one draws the world, and an overlay draws the UI layer on top.
 */
#include "content/scenes/Rig.h"

#include "content/scenes/RigParts.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/xr/SimulatedRoom.h"
#include "engine/xr/TrackedPose.h"
#include "input/InputEnumerator.h"
#include "input/InputSimplifier.h"
#include "input/vr/HandManagerQuest.h"
#include "input/vr/PlatformSelector.h"
#include "input/vr/RigAttachments.h"
#include "input/vr/VRManager.h"
#include "input/vr/VignetteController.h"
#include "presentation/KVVignette.h"
#include "session/GameLogic.h"
#include "ui/UiLayer.h"

using namespace Engine;

namespace Brickvale {

namespace {

constexpr float kFieldOfView = 75;
constexpr float kOverlayNearClip = 0.01f;

constexpr Color kWood = Color::FromHex(0xE9C893);
constexpr Color kDarkWood = Color::FromHex(0x6B4A2E);
constexpr Color kLeftPaint = Color::FromHex(0x4F9BD9);
constexpr Color kRightPaint = Color::FromHex(0xE5604D);
constexpr Color kTipColor = Color::FromHex(0xFFC247);

/// Metres from a controller's origin to the end of its pointer.
constexpr float kPointerLength = 0.12f;
constexpr float kTipRadius = 0.006f;

void AddVignette(Node& eye) {
    constexpr float kDistance = 0.3f;
    constexpr float kSize = 2.2f;
    Node& node = eye.AddChild("Vignette");
    node.SetLayer(kUiLayer);
    node.SetActive(false);
    // At 0.3 in front of the eye, a sprite 2.2 wide reaches about 75 degrees to either side, well
    // past the edge of a 75-degree view.
    node.SetLocalPosition({0, 0, kDistance});

    auto& sprite = node.AddComponent<SpriteRenderer>(Sprite{Texture::Load("controls/vignette.png")});
    sprite.size = {kSize, kSize};
    // The changes below would otherwise reach other users of the material. Without the depth test,
    // nearby objects cannot cut into the vignette.
    Material& material = *sprite.MakeMaterialPrivate();
    material.depthTest = false;
    material.renderQueue = RenderQueue::kOverlay;
    // The controller sits on the eye because the vignette's own node starts inactive, and an
    // inactive node could not switch itself on.
    eye.AddComponent<VignetteController>().vignette = sprite;
}

/// Rounds off the corners of each eye's picture, as a lens would, and spares the shading of what they would show.
Node& AddLensVignette(Node& eye) {
    // A node of its own lets FillRig list the effect in vrObjects without listing the eye.
    Node& node = eye.AddChild("LensVignette");
    auto& vignette = node.AddComponent<KVVignette>();
    vignette.VignetteFieldOfView = 96;
    vignette.VignetteFalloffDegrees = 14;
    return node;
}

Camera& AddEye(Node& rig) {
    Node& eye = rig.AddChild("CenterEye");
    eye.AddComponent<TrackedPose>(TrackedPose::Source::Head);
    eye.AddComponent<AudioListener>();
    Camera& camera = eye.AddComponent<Camera>();
    camera.isMain = true;
    camera.fieldOfView = kFieldOfView;
    // The UI layer is left to the overlay camera below; drawn here too, menus would appear twice.
    // The two canvas layers are drawn by neither camera.
    camera.cullingMask = ~(MaskOf(kUiLayer) | MaskOf(kCanvasLayer) | MaskOf(kCanvasContentLayer));

    Camera& overlay = eye.AddChild("UICamera").AddComponent<Camera>();
    overlay.isOverlay = true;
    // Both cameras need the same field of view, or hands and menus would drift out of line with
    // the world.
    overlay.fieldOfView = kFieldOfView;
    // The small near distance keeps a hand or panel held close to the face from being cut away.
    overlay.nearClip = kOverlayNearClip;
    overlay.cullingMask = MaskOf(kUiLayer);
    camera.overlays.emplace_back(overlay);

    AddVignette(eye);
    return camera;
}

/// A wooden handle with a painted head, a stick, two buttons, a trigger and a pointer.
std::shared_ptr<Mesh> ControllerMesh(Color paint) {
    MeshBuilder mesh;
    // A colour holds until the next SetColor, so the stick's cap and the trigger share the dark
    // wood, and the pointer takes the handle's wood.
    mesh.SetColor(paint).AddRoundedBox({0, 0, 0.012f}, {0.046f, 0.02f, 0.056f}, 0.009f);
    mesh.SetColor(kDarkWood).AddCylinder({0, 0.014f, 0.02f}, 0.003f, 0.012f, 8);
    mesh.AddCylinder({0, 0.021f, 0.02f}, 0.008f, 0.004f, 12);
    mesh.AddRoundedBox({0, -0.018f, 0.024f}, {0.014f, 0.02f, 0.01f}, 0.004f);
    mesh.SetColor(Color::White());
    for (const float x : {-0.009f, 0.009f}) {
        mesh.AddCylinder({x, 0.011f, 0}, 0.005f, 0.004f, 10);
    }
    mesh.SetColor(kWood).SetTransform(Matrix4::Compose({0, -0.028f, -0.012f}, Quaternion::FromEuler(35, 0, 0)));
    mesh.AddRoundedBox({}, {0.028f, 0.07f, 0.03f}, 0.013f);
    // The quarter turn lays the cylinder along z, and the shift by half its length, 0.06, makes it
    // run from the origin to 0.12, where AddHand puts the tip.
    mesh.SetTransform(Matrix4::Compose({0, 0, kPointerLength / 2}, Quaternion::FromEuler(90, 0, 0)));
    mesh.AddCylinder({}, 0.002f, kPointerLength, 8);
    return mesh.Build();
}

// Refers to nodes that the rig's tree owns. The tip is a child of the controller and moves with
// it; the marker hangs directly under the rig, so something else has to place it.
struct Hand {
    Node& controller;
    Node& tip;
    Node& marker;
};

/// The hands are drawn with the menus, so that a fingertip is seen to reach a button.
Hand AddHand(Node& rig, bool isRight, const std::shared_ptr<Material>& tipMaterial) {
    const std::string side = isRight ? "Right" : "Left";
    Node& proxy = rig.AddChild(side + "Hand");
    proxy.SetLayer(kUiLayer);
    proxy.AddComponent<TrackedPose>(isRight ? TrackedPose::Source::RightHand : TrackedPose::Source::LeftHand);
    proxy.AddChild(side + "ControllerAnchor");

    // Some light of its own keeps it from vanishing at night.
    const std::shared_ptr<Material> material = Material::Lit();
    // The glow is added to the paint, so it stays weak and warm enough not to wash out the
    // colours.
    material->SetColor("_EmissionColor", Color(0.17f, 0.13f, 0.08f));
    Node& controller = proxy.AddChild(side + "Controller");
    controller.AddComponent<MeshRenderer>(ControllerMesh(isRight ? kRightPaint : kLeftPaint), material);
    Node& tip = controller.AddChild("Tip");
    tip.SetLocalPosition({0, 0, kPointerLength});

    Node& marker = rig.AddChild(side + "IndexMarker");
    marker.SetLayer(kUiLayer);
    marker.AddComponent<MeshRenderer>(MeshBuilder().AddSphere({}, kTipRadius, 8).Build(), tipMaterial).shadowCasting =
        ShadowCasting::Off;
    return {controller, tip, marker};
}

void FillRig(Node& rig, GameLogic& hub) {
    Node& managerNode = rig.AddChild("VRManager");
    auto& manager = managerNode.AddComponent<VRManager>();
    manager.handManager = managerNode.AddComponent<HandManagerQuest>();
    manager.centerEyeCam = AddEye(rig);
    manager.cameraIndexMarker = rig.AddChild("CameraIndexMarker");

    const Hand left = AddHand(rig, false, hub.precisionMaterial);
    const Hand right = AddHand(rig, true, hub.precisionMaterial);
    manager.xrControllerLeft = left.controller;
    manager.xrControllerRight = right.controller;
    // The parent of the controller is the tracked node. Hand does not carry it, so AddHand must
    // keep the controller directly beneath it.
    manager.leftProxy = left.controller.Parent();
    manager.rightProxy = right.controller.Parent();
    manager.leftIndexMarkerProxy = left.tip;
    manager.rightIndexMarkerProxy = right.tip;
    manager.leftIndexMarker = left.marker;
    manager.rightIndexMarker = right.marker;
    // The proxies are read back from the manager here, so they must be assigned before this list
    // is made.
    manager.vrObjects = {manager.leftProxy, manager.rightProxy, left.marker, right.marker,
                         AddLensVignette(manager.centerEyeCam->GetNode())};

    rig.AddChild("Belt").AddComponent<VRBelt>().refPoint = manager.centerEyeCam->GetNode();
    rig.AddChild("Room").AddComponent<SimulatedRoom>();
    AddQuickMenu(rig, hub);
    AddTutorialPanel(rig);
}

void BuildViewRig(GameLogic& hub) {
    // FillRig passes this material to both fingertip markers, so it has to be set before CreateRig
    // runs. Being shared, a change to it shows on both hands.
    hub.precisionMaterial = Material::Unlit(kTipColor);
    hub.precisionMaterial->name = "Precision";

    // The builder holds a reference to the hub, so the hub must outlive the selector's templates.
    // The three differ in name alone.
    const NodeBuilder fill = [&hub](Node& rig) { FillRig(rig, hub); };
    auto& selector = hub.GetNode().AddChild("PlatformSelector").AddComponent<PlatformSelector>();
    selector.genericPrefab = {"CameraRig", fill};
    selector.questPrefab = {"OculusRig", fill};
    selector.picoPrefab = {"PicoRig", fill};
    hub.cameraProxy = selector.CreateRig(hub.GetNode());
}

void BuildInputHub(GameLogic& hub) {
    Node& node = hub.GetNode().AddChild("Input");
    node.AddComponent<InputEnumerator>();
    auto& input = node.AddComponent<InputSimplifier>();
    input.guiMode = true;
    // The gamepad's slot number becomes the player's slot number.
    input.OnGamepadConnected.Subscribe(
        input, [&input](int slot, KVGamePadProxy& gamePad) { input.AssignGamePadToPlayerSlot(gamePad, slot); });
}

} // namespace

// Code that reaches for VRManager's eye camera, as AddRemoteViewCamera does, has to run after
// this.
void BuildRig(GameLogic& hub) {
    BuildViewRig(hub);
    BuildBoard(hub);
    BuildInputHub(hub);
    BuildTouchOverlay(hub);
}

} // namespace Brickvale
