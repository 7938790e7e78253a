#include "content/scenes/workshop/OlderSky.h"

#include "content/blocks/BlockArt.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/ScreenDevices.h"
#include "content/scenes/SkyMeshes.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/WindowInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/text/TextLabel.h"
#include "presentation/Blink.h"
#include "presentation/BloomComponent.h"
#include "presentation/DepthSnapShot.h"
#include "presentation/EnvManager.h"
#include "presentation/FadeLogic.h"
#include "presentation/FogOverride.h"
#include "presentation/NoShadowCam.h"
#include "presentation/ShadowToggler.h"
#include "presentation/Sky.h"
#include "presentation/SkyBoxUpdate.h"
#include "presentation/SpriteTo3D.h"
#include "tools/FreeFlyCamera.h"

using namespace Engine;

namespace Brickvale {
namespace {

/// Only the cube map's camera sees the sky itself; everyone else sees the cube map.
constexpr int kSkyLayer = 20;
constexpr float kSkyRadius = 400;
/// Minutes of sky time a second: a day in two minutes.
constexpr float kSkySpeed = 12;
constexpr Vector2Int kInsetSize(240, 135);
constexpr float kInsetMargin = 12;

constexpr Color kGrass = Color::FromHex(0x7BC24F);
constexpr Color kToyColors[] = {Color::FromHex(0xE5604D), Color::FromHex(0x4F9BD9), Color::FromHex(0xFFC247),
                                Color::FromHex(0xE9C893)};

std::shared_ptr<Material> SkyMaterial(std::string_view shader, int order, BlendMode blend = BlendMode::Alpha) {
    auto material = Material::Create(shader);
    if (blend != BlendMode::Opaque) {
        material->MakeTransparent(blend);
    }
    material->renderQueue = RenderQueue::kBackground + order;
    // Drawn by a camera of its own rather than with the sky box, which is what it draws into.
    material->cull = CullMode::None;
    return material;
}

Node& AddSkyBody(Node& sky, std::string name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                 float scale) {
    Node& node = sky.AddChild(std::move(name));
    node.SetLayer(kSkyLayer);
    node.SetLocalScale(Vector3::One() * scale);
    node.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return node;
}

Sky& AddSky(Node& root) {
    Node& node = root.AddChild("Sky");
    Sky& sky = node.AddComponent<Sky>();
    sky.timeMultiplier = kSkySpeed;
    sky.time = -5 * 60;
    sky.lightDistance = kSkyRadius / 2;
    sky.mAuroraCurve = {{0, 1}, {0.2f, 0}, {0.85f, 0}, {1, 1}};
    sky.gradientTextureShader = Shader::Find("sky/GradientSphere");
    const auto sphere = MeshBuilder().AddSphere({}, 1, 24).Build();
    sky.GradientSphere = AddSkyBody(node, "Gradient", sphere, SkyMaterial("Unlit", 0, BlendMode::Opaque), kSkyRadius);
    sky.Stars = AddSkyBody(node, "Stars", SkyMeshes::Stars(), SkyMaterial("sky/Stars", 1, BlendMode::Additive),
                           kSkyRadius * 0.9f);
    sky.Stars->AddComponent<Blink>();
    sky.AuroraLayer1 = AddSkyBody(node, "Aurora", SkyMeshes::Aurora(),
                                  SkyMaterial("sky/Aurora", 2, BlendMode::Additive), kSkyRadius * 0.85f);
    sky.Planet = node.AddChild("Planet");
    AddSkyBody(*sky.Planet, "Body", sphere, SkyMaterial("sky/Planet", 3), kSkyRadius / 8);
    sky.Moon = AddSkyBody(node, "Moon", UnitMeshes::Quad(), SkyMaterial("sky/Moon", 4), kSkyRadius / 6);
    sky.Sun = AddSkyBody(node, "Sun", UnitMeshes::Quad(), SkyMaterial("sky/Sun", 5), kSkyRadius / 5);
    sky.LightSource = root.AddChild("SkyLight").AddComponent<Light>();
    sky.LightSource->shadows = LightShadows::Hard;
    return sky;
}

void AddCubeMap(Sky& sky) {
    auto& camera = sky.GetNode().AddChild("SkyCamera").AddComponent<Camera>();
    camera.SetEnabled(false);
    camera.cullingMask = MaskOf(kSkyLayer);
    camera.clearMode = ClearMode::Color;
    camera.backgroundColor = Color::Black();
    camera.farClip = kSkyRadius * 2;
    auto& update = sky.GetNode().AddComponent<SkyBoxUpdate>();
    update.skyCam = camera;
    // The sky changes too fast here for faces drawn a frame apart to meet without a seam.
    update.oneFacePerFrame = false;
    update.Resolution = 256;
    update.skyBox = Material::Create("sky/CubeBox");
    update.rp = sky.GetNode().AddChild("Probe").AddComponent<ReflectionProbe>();
    RenderSettings::Current().skybox = update.skyBox;
}

void AddGarden(Node& root) {
    Node& ground = root.AddChild("Ground");
    ground.AddComponent<MeshRenderer>(MeshBuilder().AddBox({0, -0.5f, 0}, {120, 1, 120}).Build(),
                                      Material::Lit(kGrass));
    MeshBuilder toys;
    constexpr int kColumns = 4;
    constexpr int kRows = 3;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int i = row * kColumns + column;
            const auto height = static_cast<float>(1 + i % 3);
            const Vector3 centre(static_cast<float>(column) * 3 - 4.5f, height / 2, static_cast<float>(row) * 4 + 8);
            toys.SetColor(kToyColors[column]).AddRoundedBox(centre, {1, height, 1}, 0.12f);
        }
    }
    auto& blocks = root.AddChild("Toys").AddComponent<MeshRenderer>(toys.Build(), Material::Lit());
    blocks.shadowCasting = ShadowCasting::On;
}

/// The toadstool of the block tiles, a block high, standing in front of the viewer.
void AddExtrudedFlower(Node& root) {
    const BlockArt art;
    const Vector2 tile = art.Tile("toadstool");
    auto& extruder = root.AddChild("Extruder").AddComponent<SpriteTo3D>();
    extruder.sp = {std::make_shared<Texture>(art.TilePicture(tile)), {}, "Toadstool"};
    extruder.mat = Material::Lit();
    Node& flower = extruder.Generate();
    constexpr float kPixel = 1.0f / 16;
    flower.SetLocalScale(Vector3::One() * kPixel);
    flower.SetPosition({-1, kPixel, 4});
    flower.GetComponent<MeshRenderer>()->shadowCasting = ShadowCasting::On;
}

Camera& AddEye(Node& root) {
    Node& node = root.AddChild("Eye");
    node.SetPosition({0, 1.7f, 0});
    node.SetRotation(Quaternion::FromEuler(-8, 0, 0));
    auto& eye = node.AddComponent<Camera>();
    eye.isMain = true;
    node.AddComponent<FreeFlyCamera>().speed = 4;
    eye.cullingMask = ~MaskOf(kSkyLayer);
    eye.farClip = kSkyRadius;
    auto& bloom = node.AddComponent<BloomComponent>();
    bloom.bloomThreshold = 0.75f;
    bloom.bloomIntensity = 0.6f;
    return eye;
}

/// Shows a camera's target in a corner of the window; `corner` is (0, 0) at the bottom left, (1, 1) at the top right.
void AddInset(Node& root, std::string name, std::shared_ptr<RenderTarget> target, Vector2 corner) {
    Node& node = root.AddChild(std::move(name));
    auto& image = node.AddComponent<ScreenImage>(Sprite{std::move(target)}, corner);
    image.size = ToFloat(kInsetSize);
    image.pivot = corner;
    node.SetPosition(Vector3(Vector2(1 - 2 * corner.x, 1 - 2 * corner.y) * kInsetMargin, 0));
}

/// A second view from behind, in its own fog and without shadows, and a picture of the garden's depth from above.
void AddInsets(Node& root, Light& sun) {
    Node& node = root.AddChild("BackView");
    node.SetPosition({0, 3, 30});
    node.SetRotation(Quaternion::FromEuler(5, 180, 0));
    auto& back = node.AddComponent<Camera>();
    back.cullingMask = ~MaskOf(kSkyLayer);
    back.target = std::make_shared<RenderTarget>(kInsetSize.x, kInsetSize.y);
    back.depth = -1;
    node.AddComponent<FogOverride>();
    node.AddComponent<ShadowToggler>().HardLights = {sun};
    node.AddComponent<NoShadowCam>();
    AddInset(root, "BackViewInset", back.target, {1, 1});

    Node& above = root.AddChild("DepthCamera");
    above.SetPosition({0, 12, 12});
    above.SetRotation(Quaternion::FromEuler(90, 0, 0));
    auto& depthCamera = above.AddComponent<Camera>();
    depthCamera.SetEnabled(false);
    depthCamera.orthographic = true;
    depthCamera.orthographicSize = 12;
    // Between the tops of the toys and the ground.
    depthCamera.nearClip = 8;
    depthCamera.farClip = 13;
    depthCamera.cullingMask = ~MaskOf(kSkyLayer);
    auto& snapshot = above.AddComponent<DepthSnapShot>();
    snapshot.depthMapCam = depthCamera;
    snapshot.shadowMapSize = 256;
    depthCamera.target = std::make_shared<RenderTarget>(snapshot.shadowMapSize, snapshot.shadowMapSize);
    AddInset(root, "DepthInset", depthCamera.target, {1, 0});
}

void AddTitle(Node& root) {
    Node& node = root.AddChild("Title");
    auto& fade = node.AddComponent<FadeLogic>();
    fade.fadeImage = node.AddComponent<ScreenImage>(Sprite{}, Vector2(0.5f, 0.5f));
    fade.fadeImage->size = {4000, 4000};
    fade.fadeImage->color = Color::FromHex(0x2B2118);
    Node& text = node.AddChild("Text");
    fade.infoText = text.AddComponent<TextLabel>("The older sky", TextStyle{.size = 48});
    fade.infoText->screenAnchor = Vector2(0.5f, 0.5f);
    fade.infoText->sortingOrder = 1;
    fade.SetFull();
    fade.infoText->text = "The older sky";
}

} // namespace

void BuildOlderSky(Application& app, const GameSetup& setup) {
    AddScreenDevices(app, setup.window);
    Node& root = app.GetScene().Root();
    RenderSettings::Current().fog.enabled = true;
    NoShadowCam::disableShadows = true;

    Sky& sky = AddSky(root);
    AddCubeMap(sky);
    root.AddChild("Fog").AddComponent<EnvManager>().targetRange = 90;
    AddGarden(root);
    AddExtrudedFlower(root);
    AddEye(root);
    AddInsets(root, *sky.LightSource);
    AddTitle(root);
}

} // namespace Brickvale
