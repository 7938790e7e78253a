/*
 * Builds a repeatable view of generated land: renderer, camera, terrain and sky go into the
 * application's scene, then the terrain is generated around the camera, and the camera is raised
 * to a fixed height above the ground. `SetHour` steps the finished scene, so the constructor calls
 * it last.
 */
#include "support/landscape/Landscape.h"

#include "content/biomes/TerrainBuilder.h"
#include "content/blocks/BlockCatalogue.h"
#include "content/scenes/DaySky.h"
#include "content/scenes/Environment.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "presentation/KVEnvironment.h"
#include "support/render/RenderTest.h"
#include "world/terrain/ChunkTerrain.h"
#include "world/terrain/TerrainHorizon.h"

using namespace Engine;
using namespace Brickvale;

namespace Testing {
namespace {

constexpr int32_t kSeed = 12;
constexpr Vector3 kPlace{8, 0, 8};
constexpr float kHeightAboveGround = 9;

Camera& AddCamera(Application& app) {
    app.AddDevice<Physics>();
    auto& camera = app.GetScene().Root().AddChild("Eye").AddComponent<Camera>();
    camera.isMain = camera.allowHdr = camera.postProcessing = true;
    camera.fieldOfView = 75;
    return camera;
}

ChunkTerrain& AddLand(Node& root) {
    return AddTerrain(root, AddBlockCatalogue(root)).terrain;
}

} // namespace

// Members are initialised in the order of their declaration, so AddCamera has added the Physics
// device before AddLand builds the terrain.
Landscape::Landscape(Application& app, int visibilityRange)
    : renderer(AddOffscreenRenderer(app, 1280, 720)), camera(AddCamera(app)), terrain(AddLand(app.GetScene().Root())),
      environment(AddDaySky(app.GetScene().Root())), mApp(app) {
    SetUpPictureQuality(camera);
    environment.playerCam = camera;
    environment.timeScale = 0;
    // A visibility range of 8 gives 16 * 7 = 112 here.
    environment.SetFog(static_cast<float>(16 * (visibilityRange - 1)), 0.3f);

    // The camera is the terrain's target, so it takes its place before `Init`; its height is set
    // later.
    camera.GetNode().SetPose(kPlace, Quaternion::FromEuler(4, 60, 0));
    terrain.seed = kSeed;
    terrain.visibilityRange = visibilityRange;
    terrain.target = camera.GetNode();
    terrain.Init();
    terrain.FinishPipelineDirect();
    // As in the game.
    TerrainHorizon& horizon = terrain.GetNode().AddComponent<TerrainHorizon>();
    horizon.terrain = terrain;
    camera.occluder = horizon;
    // The height can be read only after the pipeline has finished. Ground at 40 puts the eye at
    // 49.
    const auto ground = static_cast<float>(terrain.GetXZHeight(kPlace));
    camera.GetNode().SetPosition(kPlace + Vector3::Up() * (ground + kHeightAboveGround));
    SetHour(12);
}

void Landscape::SetHour(float hour) {
    // In minutes, so hour 12 is 720.
    environment.timeOfDay = hour * 60;
    for (int frame = 0; frame < 10; ++frame) {
        // Handed over before each of the ten steps, so the terrain follows the sky as it changes.
        terrain.SkyColor = environment.AtmoSky();
        mApp.Step(0.3f);
    }
}

} // namespace Testing
