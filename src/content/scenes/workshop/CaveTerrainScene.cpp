#include "content/biomes/TerrainBuilder.h"
#include "content/blocks/BlockCatalogue.h"
#include "content/scenes/DaySky.h"
#include "content/scenes/Environment.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/ScreenDevices.h"
#include "content/scenes/workshop/TerrainBuildScene.h"
#include "engine/core/Application.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "presentation/KVEnvironment.h"
#include "tools/FreeFlyCamera.h"
#include "world/generators/PerlinGenerator.h"
#include "world/terrain/ChunkTerrain.h"

namespace Brickvale {

using namespace Engine;

namespace {

constexpr int32_t kSeed = 7;
constexpr float kNoon = 12 * 60;
constexpr Vector3 kStart(8, 0, 8);
/// Blocks above the ground under the eye, once it has been made.
constexpr float kStartHeight = 10;

/// Lifts its node above the ground once the terrain has made the column under it, and then leaves it to fly.
class LiftAboveGround final : public Component {
public:
    Ref<ChunkTerrain> terrain;

protected:
    void OnUpdate() override {
        if (terrain && terrain->ContainsPos(GetNode().Position())) {
            Vector3 position = GetNode().Position();
            position.y = static_cast<float>(terrain->GetXZHeight(position)) + kStartHeight;
            GetNode().SetPosition(position);
            SetEnabled(false);
        }
    }
};

Camera& AddFlyingEye(Node& root) {
    Camera& camera = root.AddChild("Eye").AddComponent<Camera>();
    camera.isMain = camera.allowHdr = camera.postProcessing = true;
    camera.fieldOfView = 75;
    camera.GetNode().SetPose(kStart, Quaternion::FromEuler(35, 45, 0));
    camera.GetNode().AddComponent<FreeFlyCamera>();
    SetUpPictureQuality(camera);
    return camera;
}

} // namespace

void BuildCaveTerrainScene(Application& app, const GameSetup& setup) {
    AddScreenDevices(app, setup.window);
    app.AddDevice<Physics>();

    Node& root = app.GetScene().Root();
    Camera& eye = AddFlyingEye(root);
    ChunkTerrain& terrain = AddTerrain(root, AddBlockCatalogue(root)).terrain;
    terrain.visibilityRange = setup.visibilityRange;
    terrain.target = eye.GetNode();
    // The terrain has started with the first generator, as the game's terrain does before a world is chosen.
    terrain.terrainGenerator = AddPerlinGenerator(*root.Find("TerrainGenerators"));
    terrain.seed = kSeed;
    terrain.terrainGenerator->Init(terrain);
    eye.GetNode().AddComponent<LiftAboveGround>().terrain = terrain;

    KVEnvironment& environment = AddDaySky(root);
    environment.playerCam = eye;
    environment.timeScale = 0;
    environment.timeOfDay = kNoon;
    environment.SetFog(static_cast<float>(16 * (setup.visibilityRange - 1)), 0.3f);
}

} // namespace Brickvale
