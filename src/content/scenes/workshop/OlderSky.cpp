/*
 * Builds a toy garden to show the older sky and its camera effects. Sky bodies sit on a layer that
 * the garden's cameras leave out; a camera of their own draws them into a cube map, and the sky
 * box shows that map. The light made with the sky is later passed to the insets, which need it for
 * their shadow switch. The ground has to exist before the pond is added, because the pond's step
 * also covers the ground with grass.
 */
#include "content/scenes/workshop/OlderSky.h"

#include "content/blocks/BlockArt.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/ScreenDevices.h"
#include "content/scenes/SkyMeshes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/input/WindowInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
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
#include "presentation/QuadTextureUV.h"
#include "presentation/Repeat.h"
#include "presentation/Rotate.h"
#include "presentation/SetUVToWorld.h"
#include "presentation/ShadowToggler.h"
#include "presentation/SimpleWaterAnimation.h"
#include "presentation/Sky.h"
#include "presentation/SkyBoxUpdate.h"
#include "presentation/SpriteTo3D.h"
#include "presentation/TexturePadder.h"
#include "tools/FreeFlyCamera.h"
#include "world/materials/MeshBlock.h"

using namespace Engine;

namespace Brickvale {
namespace {

/// Only the cube map's camera sees the sky itself; everyone else sees the cube map.
constexpr int kSkyLayer = 20;
// The sky's bodies are sized as fractions of this, and the cameras' far planes follow from it, so
// they change together.
constexpr float kSkyRadius = 400;
/// Minutes of sky time a second: a day in two minutes.
constexpr float kSkySpeed = 12;
// Serves both as the back view's resolution and as the size of the insets on screen.
constexpr Vector2Int kInsetSize(240, 135);
constexpr float kInsetMargin = 12;

constexpr Color kGrass = Color::FromHex(0x7BC24F);
// Indexed by the column of a toy, so there must be at least as many colours as columns.
constexpr Color kToyColors[] = {Color::FromHex(0xE5604D), Color::FromHex(0x4F9BD9), Color::FromHex(0xFFC247),
                                Color::FromHex(0xE9C893)};

// Makes a material for one sky body. `order` fixes when it is drawn: gradient 0, stars 1, aurora
// 2, planet 3, moon 4, sun 5. The blended bodies need what lies behind them drawn first.
std::shared_ptr<Material> SkyMaterial(std::string_view shader, int order, BlendMode blend = BlendMode::Alpha) {
    auto material = Material::Create(shader);
    if (blend != BlendMode::Opaque) {
        material->MakeTransparent(blend);
    }
    // Assigned after MakeTransparent, so that this place in the queue stands whatever that call
    // sets.
    material->renderQueue = RenderQueue::kBackground + order;
    // Drawn by a camera of its own rather than with the sky box, which is what it draws into.
    material->cull = CullMode::None;
    return material;
}

Node& AddSkyBody(Node& sky, std::string name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                 float scale) {
    Node& node = sky.AddChild(std::move(name));
    // Without this layer the sky camera would miss the body, and the garden's cameras would draw
    // it as an object in the scene.
    node.SetLayer(kSkyLayer);
    node.SetLocalScale(Vector3::One() * scale);
    node.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return node;
}

// Creates the sky's bodies and its light, and hands them to the Sky component. The light hangs
// from the root, not from the sky's node.
Sky& AddSky(Node& root) {
    Node& node = root.AddChild("Sky");
    Sky& sky = node.AddComponent<Sky>();
    sky.timeMultiplier = kSkySpeed;
    // Five hours before zero; at 12 minutes a second, zero is reached after 25 seconds.
    sky.time = -5 * 60;
    sky.lightDistance = kSkyRadius / 2;
    // Full at both ends and zero from 0.2 to 0.85. The ends have the same value, so the aurora
    // doesn't jump where one cycle meets the next.
    sky.mAuroraCurve = {{0, 1}, {0.2f, 0}, {0.85f, 0}, {1, 1}};
    sky.gradientTextureShader = Shader::Find("sky/GradientSphere");
    // Has a radius of 1, so a body's scale is its radius: 400 for the gradient, 50 for the planet.
    const auto sphere = MeshBuilder().AddSphere({}, 1, 24).Build();
    sky.GradientSphere = AddSkyBody(node, "Gradient", sphere, SkyMaterial("Unlit", 0, BlendMode::Opaque), kSkyRadius);
    // Stars at 0.9 and the aurora at 0.85 of the radius lie inside the gradient's sphere, not on
    // its surface.
    sky.Stars = AddSkyBody(node, "Stars", SkyMeshes::Stars(), SkyMaterial("sky/Stars", 1, BlendMode::Additive),
                           kSkyRadius * 0.9f);
    sky.Stars->AddComponent<Blink>();
    sky.AuroraLayer1 = AddSkyBody(node, "Aurora", SkyMeshes::Aurora(),
                                  SkyMaterial("sky/Aurora", 2, BlendMode::Additive), kSkyRadius * 0.85f);
    // The planet is a bare node with the mesh on a child. The child carries the scale of 50, so
    // anything else put under the planet isn't enlarged.
    sky.Planet = node.AddChild("Planet");
    AddSkyBody(*sky.Planet, "Body", sphere, SkyMaterial("sky/Planet", 3), kSkyRadius / 8);
    sky.Moon = AddSkyBody(node, "Moon", UnitMeshes::Quad(), SkyMaterial("sky/Moon", 4), kSkyRadius / 6);
    sky.Sun = AddSkyBody(node, "Sun", UnitMeshes::Quad(), SkyMaterial("sky/Sun", 5), kSkyRadius / 5);
    sky.LightSource = root.AddChild("SkyLight").AddComponent<Light>();
    sky.LightSource->shadows = LightShadows::Hard;
    return sky;
}

// Draws the sky's layer into a cube map and makes the material that shows it the current sky box.
// It needs the finished Sky, as its camera and probe become children of the sky's node.
void AddCubeMap(Sky& sky) {
    auto& camera = sky.GetNode().AddChild("SkyCamera").AddComponent<Camera>();
    // Disabled as an ordinary view; SkyBoxUpdate holds the camera and uses it for the cube's
    // faces.
    camera.SetEnabled(false);
    camera.cullingMask = MaskOf(kSkyLayer);
    camera.clearMode = ClearMode::Color;
    camera.backgroundColor = Color::Black();
    // Twice the radius, so the gradient's sphere at 400 lies well inside the far plane.
    camera.farClip = kSkyRadius * 2;
    auto& update = sky.GetNode().AddComponent<SkyBoxUpdate>();
    update.skyCam = camera;
    // The sky changes too fast here for faces drawn a frame apart to meet without a seam.
    update.oneFacePerFrame = false;
    update.Resolution = 256;
    update.skyBox = Material::Create("sky/CubeBox");
    update.rp = sky.GetNode().AddChild("Probe").AddComponent<ReflectionProbe>();
    // The same material that the updater holds, so the sky box shows what the updater makes.
    RenderSettings::Current().skybox = update.skyBox;
}

void AddGarden(Node& root) {
    Node& ground = root.AddChild("Ground");
    // The box is 1 thick and centred at y = -0.5, which puts its top at y = 0, where the toys
    // stand.
    ground.AddComponent<MeshRenderer>(MeshBuilder().AddBox({0, -0.5f, 0}, {120, 1, 120}).Build(),
                                      Material::Lit(kGrass));
    MeshBuilder toys;
    constexpr int kColumns = 4;
    constexpr int kRows = 3;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int i = row * kColumns + column;
            // Heights run 1, 2, 3, 1 and so on. Half the height is the centre's y, so a toy of any
            // height rests on the ground. Columns lie at x = -4.5, -1.5, 1.5 and 4.5, rows at z =
            // 8, 12 and 16.
            const auto height = static_cast<float>(1 + i % 3);
            const Vector3 centre(static_cast<float>(column) * 3 - 4.5f, height / 2, static_cast<float>(row) * 4 + 8);
            // The colour goes into the vertices, so the twelve toys fit in one mesh with one plain
            // material.
            toys.SetColor(kToyColors[column]).AddRoundedBox(centre, {1, height, 1}, 0.12f);
        }
    }
    auto& blocks = root.AddChild("Toys").AddComponent<MeshRenderer>(toys.Build(), Material::Lit());
    blocks.shadowCasting = ShadowCasting::On;
}

/// A tile of the blocks that repeats, crisp up close.
std::shared_ptr<Texture> RepeatingTile(const BlockArt& art, std::string_view name) {
    // The tile is cut out into a texture of its own, since repeating works on a whole texture: on
    // the atlas it would run on into the neighbouring tiles.
    return std::make_shared<Texture>(art.TilePicture(art.Tile(name)),
                                     TextureSettings{.filter = TextureFilter::Point,
                                                     .wrap = TextureWrap::Repeat,
                                                     .mipLevels = TextureSettings::kAllMipLevels});
}

/// Grass laid over the ground a tile a metre, and a pond whose water drifts and now and then splashes.
void AddPond(Node& root, const BlockArt& art) {
    // AddGarden must have run before, as the node that Find returns is used at once.
    auto& grass = root.Find("Ground")->AddComponent<SetUVToWorld>();
    grass.materialToUse = Material::Lit(Color::White(), RepeatingTile(art, "grass"));
    grass.applyOnStart = true;

    Node& pond = root.AddChild("Pond");
    // The water is 0.02 thick and centred at 0.01: its underside touches the ground and its
    // surface lies just above, so the two don't flicker through each other.
    pond.AddComponent<MeshRenderer>(MeshBuilder().AddBox({4.5f, 0.01f, 5}, {4, 0.02f, 3}).Build(),
                                    Material::Lit(Color::White(), RepeatingTile(art, "water")));
    auto& surface = pond.AddComponent<SetUVToWorld>();
    surface.scale = 0.5f;
    surface.applyOnStart = true;
    pond.AddComponent<SimpleWaterAnimation>().flowDir = {0.12f, 0.05f};

    auto& splash = pond.AddComponent<AudioSource>();
    splash.clip = std::make_shared<AudioClip>(AssetPath("sounds/splash_1.wav"));
    splash.positional = true;
    splash.volume = 0.5f;
    auto& repeat = pond.AddComponent<Repeat>();
    repeat.repeatTime = 9;
    // Kept below the repeat time: even with all of it taken off, a second is left between
    // splashes.
    repeat.randVariance = 8;
    repeat.pitchVariance = 0.4f;
}

/// Two pictures from the block atlas on an easel: a tile of an atlas padded against bleeding, crisp at every distance,
/// and a tinted corner of the atlas itself.
void AddEasel(Node& root, const BlockArt& art) {
    constexpr float kTiles = 16;
    const std::shared_ptr<Texture> atlas = Texture::Load("atlas/blocks.png");
    const std::shared_ptr<Texture> padded = TexturePadder::Pad(*atlas, 16, 16, TextureSettings::kAllMipLevels);

    // A quad of its own, because its texture coordinates are rewritten below.
    const std::shared_ptr<Mesh> picture = MeshBuilder().AddQuad({}, Vector3::Right(), Vector3::Up()).Build();
    // In the units of a tile, as the coordinates of a block's face are.
    std::vector<Vector2> uvs;
    for (const Vector2 uv : picture->UVs(0)) {
        // The quad's coordinates from 0 to 1 shrink to 0 to 0.0625, the share of one tile in an
        // atlas of 16 by 16.
        uvs.push_back(uv / kTiles);
    }
    const Vector2 tile = MeshBlock::SwapTexY(art.Tile("painting"));
    // Size and place are given as fractions of the atlas: a tile at (3, 5) would start at (0.1875,
    // 0.3125).
    TexturePadder::ChangeTextureCoordinates(uvs, Vector2::One() / kTiles, tile / kTiles, true);
    picture->SetUVs(0, uvs);

    Node& easel = root.AddChild("Easel");
    easel.SetPosition({-4.5f, 1.2f, 5.5f});
    easel.SetRotation(Quaternion::FromEuler(0, -20, 0));
    easel.AddChild("Painting").AddComponent<MeshRenderer>(picture, Material::Lit(Color::White(), padded));
    Node& corner = easel.AddChild("AtlasCorner");
    corner.SetLocalPosition({0, -1.1f, 0});
    corner.AddComponent<MeshRenderer>(UnitMeshes::Quad(), Material::Lit(Color::White(), atlas));
    auto& rectangle = corner.AddComponent<QuadTextureUV>();
    // Four tiles of sixteen each way: u from 0 to 0.25 and v from 0.75 to 1.
    rectangle.start = {0, 1 - 4 / kTiles};
    rectangle.size = Vector2::One() * (4 / kTiles);
    rectangle.col = Color::FromHex(0xFFE9C2);
}

/// A toy block that turns slowly on a tilted axis, like one on a shop's shelf.
void AddTurningToy(Node& root) {
    Node& toy = root.AddChild("TurningToy");
    // Level with the middle row, in the gap between the columns at x = -1.5 and 1.5.
    toy.SetPosition({0, 3.2f, 12});
    toy.AddComponent<MeshRenderer>(
        MeshBuilder().SetColor(kToyColors[2]).AddRoundedBox({}, Vector3::One(), 0.12f).Build(), Material::Lit());
    toy.AddComponent<Rotate>().timeStep = 0.1f;
}

/// The toadstool of the block tiles, a block high, standing in front of the viewer.
void AddExtrudedFlower(Node& root) {
    const BlockArt art;
    const Vector2 tile = art.Tile("toadstool");
    auto& extruder = root.AddChild("Extruder").AddComponent<SpriteTo3D>();
    extruder.sp = {std::make_shared<Texture>(art.TilePicture(tile)), {}, "Toadstool"};
    extruder.mat = Material::Lit();
    // Sprite and material are set before this call, which makes the flower from them.
    Node& flower = extruder.Generate();
    constexpr float kPixel = 1.0f / 16;
    // The extruded mesh measures one unit a pixel, so 16 pixels come out one block high.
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
    // The reverse of the sky camera's mask: this view takes the sky from the sky box and leaves
    // the bodies themselves out.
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
    // The pivot equals the anchor, so the picture's own corner lies on the window's corner and the
    // picture extends inwards.
    image.pivot = corner;
    // Moves the picture inwards by the margin: corner (1, 1) gives (-12, -12), and corner (1, 0)
    // gives (-12, 12).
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
    // The toggler needs the sky's light by reference, which is why this function takes it.
    node.AddComponent<ShadowToggler>().HardLights = {sun};
    node.AddComponent<NoShadowCam>();
    AddInset(root, "BackViewInset", back.target, {1, 1});

    Node& above = root.AddChild("DepthCamera");
    above.SetPosition({0, 12, 12});
    above.SetRotation(Quaternion::FromEuler(90, 0, 0));
    auto& depthCamera = above.AddComponent<Camera>();
    // Disabled as an ordinary view; the snapshot component holds this camera.
    depthCamera.SetEnabled(false);
    depthCamera.orthographic = true;
    depthCamera.orthographicSize = 12;
    // Between the tops of the toys and the ground.
    depthCamera.nearClip = 8;
    // From y = 12 looking down, the planes lie at y = 4 and y = -1. The tallest toys reach 3 and
    // the ground is at 0, so both fall inside, and the narrow range leaves more of the depth scale
    // to their differences.
    depthCamera.farClip = 13;
    depthCamera.cullingMask = ~MaskOf(kSkyLayer);
    auto& snapshot = above.AddComponent<DepthSnapShot>();
    snapshot.depthMapCam = depthCamera;
    snapshot.shadowMapSize = 256;
    // Takes its size from the snapshot, so the two agree if the size is changed above.
    depthCamera.target = std::make_shared<RenderTarget>(snapshot.shadowMapSize, snapshot.shadowMapSize);
    AddInset(root, "DepthInset", depthCamera.target, {1, 0});
}

void AddTitle(Node& root) {
    Node& node = root.AddChild("Title");
    auto& fade = node.AddComponent<FadeLogic>();
    fade.fadeImage = node.AddComponent<ScreenImage>(Sprite{}, Vector2(0.5f, 0.5f));
    // Far larger than usual windows, so the cover fills the screen without following its size.
    fade.fadeImage->size = {4000, 4000};
    fade.fadeImage->color = Color::FromHex(0x2B2118);
    Node& text = node.AddChild("Text");
    fade.infoText = text.AddComponent<TextLabel>("The older sky", TextStyle{.size = 48});
    fade.infoText->screenAnchor = Vector2(0.5f, 0.5f);
    // Puts the text in front of the cover, which would otherwise be able to hide it.
    fade.infoText->sortingOrder = 1;
    fade.SetFull();
    // Written again after SetFull, so the title stands whatever that call leaves in the label.
    fade.infoText->text = "The older sky";
}

} // namespace

void BuildOlderSky(Application& app, const GameSetup& setup) {
    AddScreenDevices(app, setup.window);
    Node& root = app.GetScene().Root();
    RenderSettings::Current().fog.enabled = true;
    // A static switch, set for the class and not for one camera.
    NoShadowCam::disableShadows = true;

    Sky& sky = AddSky(root);
    AddCubeMap(sky);
    root.AddChild("Fog").AddComponent<EnvManager>().targetRange = 90;
    AddGarden(root);
    // Shared by the pond and the easel; the flower's step loads its own.
    const BlockArt art;
    AddPond(root, art);
    AddEasel(root, art);
    AddTurningToy(root);
    AddExtrudedFlower(root);
    AddEye(root);
    AddInsets(root, *sky.LightSource);
    AddTitle(root);
}

} // namespace Brickvale
