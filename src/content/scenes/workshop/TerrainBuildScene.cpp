/*
 * Sets up a terrain build by itself, without BuildGame: screen devices, physics, one camera, the
 * terrain and a sky. The mode comes from the command line, and the camera's position becomes the
 * terrain's target. A TerrainBuildRun on the camera's node is then handed the terrain and the
 * mode.
 */
#include "content/scenes/workshop/TerrainBuildScene.h"

#include "content/biomes/TerrainBuilder.h"
#include "content/blocks/BlockCatalogue.h"
#include "content/scenes/DaySky.h"
#include "content/scenes/Environment.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/ScreenDevices.h"
#include "engine/core/Application.h"
#include "engine/core/Error.h"
#include "engine/input/Input.h"
#include "engine/input/WindowInput.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "presentation/KVEnvironment.h"
#include "session/CommandLine.h"
#include "tools/TerrainBuildRun.h"
#include "world/terrain/ChunkTerrain.h"

namespace Brickvale {

using namespace Engine;

namespace {

constexpr int32_t kSeed = 12;
// In minutes, so noon is 720.
constexpr float kNoon = 12 * 60;
/// What the worker and sequential modes show is drawn in it with -override.
const Engine::Color kOverrideTint(1, 0.55f, 0.4f);

TerrainBuildRun::Mode ModeFromCommandLine() {
    const std::string name = GetArg("-mode").value_or("workers");
    const auto mode = TerrainBuildRun::ParseMode(name);
    if (!mode) {
        throw DataError(fmt::format("-mode is \"{}\", but must be workers, staged or sequential", name));
    }
    return *mode;
}

Camera& AddEye(Node& root) {
    Camera& camera = root.AddChild("Eye").AddComponent<Camera>();
    camera.isMain = camera.allowHdr = camera.postProcessing = true;
    camera.fieldOfView = 75;
    camera.GetNode().SetPose({8, 0, 8}, Quaternion::FromEuler(4, 60, 0));
    SetUpPictureQuality(camera);
    return camera;
}

} // namespace

void BuildTerrainBuildScene(Application& app, const GameSetup& setup) {
    // Read before a device is added, so that a wrong name throws while the application is still
    // untouched.
    const TerrainBuildRun::Mode mode = ModeFromCommandLine();
    AddScreenDevices(app, setup.window);
    app.AddDevice<Physics>();

    Node& root = app.GetScene().Root();
    Camera& eye = AddEye(root);
    ChunkTerrain& terrain = AddTerrain(root, AddBlockCatalogue(root)).terrain;
    terrain.seed = kSeed;
    terrain.visibilityRange = setup.visibilityRange;
    terrain.target = root.AddChild("TerrainTarget");
    terrain.target->SetLocalPosition(eye.GetNode().Position());

    KVEnvironment& environment = AddDaySky(root);
    environment.playerCam = eye;
    // The clock stands still, so that the light stays that of noon however long the run takes.
    environment.timeScale = 0;
    environment.timeOfDay = kNoon;
    // One step short of the visibility range: a range of 10 gives 16 * 9 = 144, and a range of 1
    // gives 0.
    environment.SetFog(static_cast<float>(16 * (setup.visibilityRange - 1)), 0.3f);

    TerrainBuildRun& run = eye.GetNode().AddComponent<TerrainBuildRun>();
    run.terrain = terrain;
    run.mode = mode;
    // The argument's presence is enough; without it the run keeps its own default tint.
    if (GetArg("-override")) {
        run.overrideTint = kOverrideTint;
    }
}

} // namespace Brickvale
