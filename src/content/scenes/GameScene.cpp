/*
 * Puts the game together in one scene below the node "GameLogic". FromEnvironment settles how this
 * run differs from others, BuildGame adds the devices, and BuildHub then fills the hub step by
 * step. The hub is the shared state: each step stores its objects there, and later steps read
 * them, so the order of the calls matters. Terrain and rig come early, because the horizon, the
 * cameras and the demo need `hub.terrain` or the eye camera.
 */
#include "content/scenes/GameScene.h"

#include "content/biomes/TerrainBuilder.h"
#include "content/blocks/BlockArt.h"
#include "content/blocks/BlockCatalogue.h"
#include "content/menus/Menus.h"
#include "content/scenes/AudioScene.h"
#include "content/scenes/BlockLinks.h"
#include "content/scenes/Crosshair.h"
#include "content/scenes/DemoShow.h"
#include "content/scenes/Environment.h"
#include "content/scenes/NetworkScene.h"
#include "content/scenes/OnlineScene.h"
#include "content/scenes/ParticleTemplates.h"
#include "content/scenes/Rig.h"
#include "content/scenes/ScreenDevices.h"
#include "content/scenes/StartRoom.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"
#include "engine/gui/GuiDevice.h"
#include "engine/http/HttpClient.h"
#include "engine/input/Input.h"
#include "engine/input/WindowInput.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/xr/Xr.h"
#include "foundation/ApplicationSettings.h"
#include "input/vr/VRManager.h"
#include "net/BrickvaleNetManager.h"
#include "session/BlockEffects.h"
#include "session/CommandLine.h"
#include "session/GameSync.h"
#include "ui/UiLayer.h"
#include "world/generators/TerrainGenBase.h"
#include "world/terrain/ChunkTerrain.h"
#include "world/terrain/TerrainHorizon.h"

using namespace Engine;

namespace Brickvale {

namespace {

// Used with `-batchmode` in place of the usual 10 chunks, as a host without a window has no view
// to fill.
constexpr int kDedicatedVisibilityRange = 6;
constexpr Vector2Int kThumbnailSize(1280, 720);

void AddDevices(Application& app, const GameSetup& setup) {
    const bool onDesktop = setup.window.backend == WindowBackend::Desktop;
    Window& window = AddScreenDevices(app, setup.window);
    // Icon and sound follow different tests. Without a window there is neither, while a backend
    // that is not Desktop still gets its icon but stays silent.
    if (setup.window.backend != WindowBackend::None) {
        const BlockArt art;
        window.SetIcon(art.TilePicture(art.Tile("star_block")));
    }
    Xr::AddTo(app, setup.deployment.simulatedHeadset);
    app.AddDevice<GuiDevice>();
    app.AddDevice<Physics>();
    app.AddDevice<HttpClient>(setup.deployment.webCertificateFile);
    app.AddDevice<AudioDevice>(onDesktop ? AudioOutput::Speakers : AudioOutput::None);
}

void BuildTerrain(GameLogic& hub, int visibilityRange) {
    // The catalogue is an argument of AddTerrain, so the blocks exist before the terrain and its
    // generators are made.
    const TerrainObjects objects = AddTerrain(hub.GetNode(), AddBlockCatalogue(hub.GetNode()));
    hub.terrain = objects.terrain;
    hub.terrain->visibilityRange = visibilityRange;
    // The land follows a node of its own and not the camera, unlike in the editor. Whatever moves
    // this node decides which chunks are loaded.
    hub.terrain->target = hub.GetNode().AddChild("TerrainTarget");
    hub.terrainGenerators.assign(objects.generators.begin(), objects.generators.end());

    hub.effects = hub.GetNode().AddChild("BlockEffects").AddComponent<BlockEffects>();
    hub.effects->destroyBlockPrefab = DestroyBlockParticles();
    hub.effects->buildBlockPrefab = BuildBlockParticles();
    hub.effects->dustPrefab = DustParticles();
}

void BuildCaptureCamera(GameLogic& hub, const Camera& eyes) {
    Camera& camera = hub.GetNode().AddChild("ScreenCapture").AddComponent<Camera>();
    // Stays off so that it does not draw a second picture in each frame; it is there for single
    // shots into its own target.
    camera.SetEnabled(false);
    camera.target = std::make_shared<RenderTarget>(kThumbnailSize.x, kThumbnailSize.y);
    // Sees what the eyes see except for the interface, which does not belong in a picture of the
    // world. The values are copied here, so the eyes must be fully set up before.
    camera.cullingMask = eyes.cullingMask & ~MaskOf(kUiLayer);
    camera.fieldOfView = eyes.fieldOfView;
    camera.nearClip = eyes.nearClip;
    camera.farClip = eyes.farClip;
    hub.screenCaptureCam = camera;
}

// Copies the hub's simulation and uses the instance of the net manager, so both must exist by now.
// BuildHub therefore calls it after BuildNetwork. The node is also listed among the manager's
// scene objects.
void BuildClockSync(GameLogic& hub) {
    Node& node = hub.GetNode().AddChild("GameSync");
    node.AddComponent<GameSync>().wSimulation = hub.worldSimulation;
    BrickvaleNetManager::Instance()->sceneObjects.emplace_back(node);
}

void BuildHub(Node& node, const GameSetup& setup) {
    GameLogic& hub = node.AddComponent<GameLogic>();
    hub.startMode = setup.startMode;
    hub.startWorld = setup.deployment.startWorld;
    node.AddComponent<KVCommon::ApplicationSettings>();
    hub.startLobby = node.AddChild("StartLobby");
    hub.lobbyScene = node.AddChild("PlayerLobby");
    hub.gameScene = node.AddChild("Game");
    // Only the start lobby is active at first; the player lobby and the game wait until they are
    // switched on.
    hub.lobbyScene->SetActive(false);
    hub.gameScene->SetActive(false);
    // Has to exist before the menus and the crosshair, which are placed on it.
    hub.uiCanvas = node.AddChild("Canvas");

    BuildTerrain(hub, setup.visibilityRange);
    BuildBlockLinks(hub);
    BuildRig(hub);
    BuildEnvironment(hub);
    BuildAudio(hub);
    BuildOnline(hub, setup);
    BuildMenus(hub);
    BuildNetwork(hub, setup.deployment);

    Camera& eyes = *VRManager::Instance()->centerEyeCam;
    // Lets the eye camera leave out what the land hides. The capture camera and the demo camera do
    // not get this occluder.
    TerrainHorizon& horizon = hub.terrain->GetNode().AddComponent<TerrainHorizon>();
    horizon.terrain = hub.terrain;
    eyes.occluder = horizon;
    BuildNotificationPanel(eyes.GetNode());
    BuildCrosshair(hub);
    BuildCaptureCamera(hub, eyes);
    BuildClockSync(hub);
    BuildStartRoom(hub);
    // The show comes last, since it reads the terrain and copies the finished eye camera.
    if (setup.startMode == GameLogic::StartModeEnum::Demo) {
        BuildDemoShow(hub);
    }
}

} // namespace

GameSetup GameSetup::FromEnvironment() {
    GameSetup setup{.deployment = Deployment::FromEnvironment()};
    // The text is checked even if `-batchmode` replaces the mode further down, so a bad value
    // stops a dedicated host as well.
    const auto startMode = GameLogic::ParseStartMode(setup.deployment.startMode);
    if (!startMode) {
        throw DataError(fmt::format("BRICKVALE_START_MODE is \"{}\", but must be a start mode such as Default, "
                                    "AutoStart_Host, Standalone_NoNetwork or Tutorial",
                                    setup.deployment.startMode));
    }
    setup.startMode = *startMode;

    // Wins over the environment: a run set to Tutorial still becomes a host here, with 6 chunks,
    // no window and, through the backend, no sound.
    if (GetArg("-batchmode")) {
        setup.startMode = GameLogic::StartModeEnum::AutoStart_Host;
        setup.visibilityRange = kDedicatedVisibilityRange;
        setup.window.backend = WindowBackend::None;
    }
    return setup;
}

GameLogic& BuildGame(Application& app, const GameSetup& setup) {
    AddDevices(app, setup);
    app.GetScene().Build([&](Node& root) { BuildHub(root.AddChild("GameLogic"), setup); });
    // The hub is made inside the callback, so it is fetched through its instance once Build has
    // returned.
    return *GameLogic::Instance();
}

} // namespace Brickvale
