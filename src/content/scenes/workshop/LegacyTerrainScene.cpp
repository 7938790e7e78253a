/*
 * Sets up the first-generation terrain for flying round and editing. The command line is read
 * first, then devices, camera and terrain are made, and the terrain's fields are filled in before
 * its Init. The status overlay, the optional record keeper and the picker are then handed the same
 * terrain, and the picker also gets a template for balls. A day sky held at noon closes the scene,
 * its fog matched to the terrain's range.
 */
#include "content/scenes/workshop/LegacyTerrainScene.h"

#include "content/blocks/BlockCatalogue.h"
#include "content/scenes/DaySky.h"
#include "content/scenes/Environment.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/ScreenDevices.h"
#include "engine/core/Application.h"
#include "engine/core/Error.h"
#include "engine/gui/GuiDevice.h"
#include "engine/input/Input.h"
#include "engine/input/WindowInput.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "legacy/BlockPhysicsConnector.h"
#include "legacy/BlockTerrain.h"
#include "legacy/BlockTerrainOverlay.h"
#include "legacy/BlockTerrainPicker.h"
#include "legacy/BlockTerrainRecords.h"
#include "legacy/MeshColliderManager.h"
#include "presentation/KVEnvironment.h"
#include "session/CommandLine.h"
#include "tools/FreeFlyCamera.h"
#include "world/materials/Materials.h"

#include <algorithm>
#include <charconv>

namespace Brickvale {

using namespace Engine;

namespace {

// In minutes since midnight: 720.
constexpr float kNoon = 12 * 60;
/// The first generation meshes every visible chunk in full; beyond this the pipeline falls far behind.
constexpr int kMaxRange = 6;
// Balls remove themselves after this long, so that they don't pile up in a long session.
constexpr float kBallSeconds = 60;

// Compares the argument with the four known names letter for letter, so "Flat" is refused where
// "flat" is taken. Without the argument the land is "extended".
TerrainGenerationType GeneratorFromCommandLine() {
    const std::string name = GetArg("-generator").value_or("extended");
    using enum TerrainGenerationType;
    for (const auto& [known, type] : {std::pair{"basic", TG_Basic}, std::pair{"extended", TG_Extended},
                                      std::pair{"flat", TG_FlatLand}, std::pair{"continental", TG_Continental}}) {
        if (name == known) {
            return type;
        }
    }
    throw DataError(fmt::format("-generator is \"{}\", but must be basic, extended, flat or continental", name));
}

int32_t SeedFromCommandLine() {
    const std::string text = GetArg("-seed").value_or("0");
    int32_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // Parsing must succeed and also reach the end of the text. "-7" passes; "12a" stops at the a
    // and is refused, as are an empty text, "+5" and a number beyond 32 bits.
    if (error != std::errc() || end != text.data() + text.size()) {
        throw DataError(fmt::format("-seed is \"{}\", but must be a whole number", text));
    }
    return seed;
}

Camera& AddEye(Node& root) {
    Camera& camera = root.AddChild("Eye").AddComponent<Camera>();
    camera.isMain = camera.allowHdr = camera.postProcessing = true;
    camera.fieldOfView = 75;
    camera.GetNode().SetPose({8, 40, 8}, Quaternion::FromEuler(25, 45, 0));
    camera.GetNode().AddComponent<FreeFlyCamera>();
    SetUpPictureQuality(camera);
    return camera;
}

/// A ball that the block types' gravity pulls at: it falls through the air and sinks slowly in water.
Template Ball(BlockTerrain& terrain) {
    const std::shared_ptr<Material> paint = Material::Lit(Color(0.9f, 0.35f, 0.2f, 1));
    // The paint is made once and captured, so the balls made from this template share one
    // material.
    return {"Ball", [paint, target = Ref<BlockTerrain>(terrain)](Node& node) {
                node.AddComponent<MeshRenderer>(UnitMeshes::Sphere(), paint);
                node.AddComponent<SphereCollider>(0.5f);
                // The engine's own gravity is off because the connector supplies the pull; with
                // both, a ball would be pulled twice.
                node.AddComponent<RigidBody>().useGravity = false;
                node.AddComponent<BlockPhysicsConnector>().terrain = target;
                node.DestroyAfter(kBallSeconds);
            }};
}

} // namespace

void BuildLegacyTerrainScene(Application& app, const GameSetup& setup) {
    // Both arguments are read before a device is added, so a wrong one throws before there is a
    // window.
    const TerrainGenerationType generator = GeneratorFromCommandLine();
    const int32_t seed = SeedFromCommandLine();
    AddScreenDevices(app, setup.window);
    app.AddDevice<Physics>();
    app.AddDevice<GuiDevice>();

    Node& root = app.GetScene().Root();
    Camera& eye = AddEye(root);
    root.AddChild("MeshColliderManager").AddComponent<MeshColliderManager>();
    BlockTerrain& terrain = root.AddChild("BlockTerrain").AddComponent<BlockTerrain>();
    terrain.materials = AddBlockCatalogue(root);
    terrain.activeTargets = {eye.GetNode()};
    terrain.mChunkGenerationType = generator;
    terrain.seed = seed;
    // A range of 12 in the setup becomes 6, and 0 becomes 1.
    terrain.visibilityRange = std::clamp(setup.visibilityRange, 1, kMaxRange);
    terrain.showGizmos = GetArg("-boxes").has_value();
    terrain.Init();
    root.AddChild("TerrainStatus").AddComponent<BlockTerrainOverlay>().terrain = terrain;
    if (const std::optional<std::string> records = GetArg("-records")) {
        BlockTerrainRecords& keeper = root.AddChild("TerrainRecords").AddComponent<BlockTerrainRecords>();
        // The keeper is given its terrain before it opens the records.
        keeper.terrain = terrain;
        keeper.Open(*records);
    }
    BlockTerrainPicker& picker = eye.GetNode().AddComponent<BlockTerrainPicker>();
    picker.terrain = terrain;
    picker.ball = Ball(terrain);

    KVEnvironment& environment = AddDaySky(root);
    environment.playerCam = eye;
    // With the time scale at zero the clock stays at noon, and the light doesn't change during a
    // session.
    environment.timeScale = 0;
    environment.timeOfDay = kNoon;
    // Follows the clamped range, not the one in the setup: 6 chunks give 96, however much more was
    // asked for.
    environment.SetFog(static_cast<float>(16 * terrain.visibilityRange), 0.3f);
}

} // namespace Brickvale
