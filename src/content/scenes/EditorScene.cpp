/*
 * Starts the world editor in two stages. BuildEditor first adds the devices and builds the scene,
 * where terrain, camera, sky and editor are tied together through the references set here. Once
 * that is done, OpenWorld loads the named world or starts a new one and lifts the camera above the
 * land. The camera's node is at once the terrain's target and the editor's active target, so
 * moving it also decides which land is loaded.
 */
#include "content/scenes/EditorScene.h"

#include "content/biomes/TerrainBuilder.h"
#include "content/blocks/BlockCatalogue.h"
#include "content/scenes/DaySky.h"
#include "content/scenes/ScreenDevices.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/formats/MemoryStream.h"
#include "engine/gui/GuiDevice.h"
#include "engine/input/Input.h"
#include "engine/input/WindowInput.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "presentation/KVEnvironment.h"
#include "session/CommandLine.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "storage/BrickvaleNGProject.h"
#include "tools/editor/EditorMaterialScreen.h"
#include "tools/editor/InGameEditor.h"
#include "ui/widgets/GUIMessageBox.h"
#include "world/generators/TerrainGenBase.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr float kFieldOfView = 70;
constexpr float kFarClip = 600;
// In chunks. At 16 blocks each this reaches 160 blocks, well within the far clip of 600.
constexpr int kVisibilityRange = 10;
/// Of a world that does not exist yet.
constexpr int32_t kNewWorldSeed = 3;
/// Where the camera goes when the height of the land is not known.
constexpr float kStartHeight = 90;
// Is added to whichever is higher, the land or the player's old place.
constexpr float kHeightAboveLand = 12;

// Adds just the GUI and physics to the screen devices, whereas the game also has a headset, web
// requests and sound.
void AddDevices(Application& app, const EditorSetup& setup) {
    AddScreenDevices(app, setup.window);
    app.AddDevice<GuiDevice>();
    app.AddDevice<Physics>();
}

Camera& AddRig(Node& root) {
    Node& rig = root.AddChild("EditorRig");
    Camera& camera = rig.AddComponent<Camera>();
    camera.fieldOfView = kFieldOfView;
    camera.farClip = kFarClip;
    return camera;
}

/// A cell-sized glass box whose corner is at its node, so that it covers the cell that the node names.
Node& AddSelectionCube(Node& root) {
    Node& cube = root.AddChild("SelectionCube");
    auto material = Material::Unlit({1, 1, 1, 0.1f});
    material->MakeTransparent();
    material->cull = CullMode::None;
    // Centred on the middle of the cell and 1.02 wide, the box runs from -0.01 to 1.01. The small
    // overhang keeps its faces from flickering against those of the block inside.
    const auto mesh = MeshBuilder().AddBox({0.5f, 0.5f, 0.5f}, {1.02f, 1.02f, 1.02f}).Build();
    cube.AddComponent<MeshRenderer>(mesh, material);
    return cube;
}

InGameEditor& AddEditor(Node& root, const TerrainObjects& world, Camera& eye, Node& cube) {
    Node& node = root.AddChild("InGameEditor");
    InGameEditor& editor = node.AddComponent<InGameEditor>();
    node.AddComponent<EditorMaterialScreen>();
    node.AddComponent<GUIMessageBox>();
    // The editor only gets references: terrain, camera and cube belong to the nodes that were made
    // before it.
    editor.terrain = world.terrain;
    editor.editorCam = eye;
    editor.activeTarget = eye.GetNode();
    editor.selectionCubePrefab = cube;
    for (TerrainGenerators::TerrainGenBase* generator : world.generators) {
        editor.terrainGenerators.emplace_back(generator);
    }
    return editor;
}

/// Where the world's player stood, or else the middle of the world.
Vector3 PlayerPlace(const std::string& worldName) {
    const std::string info = WorldFiles::Of(worldName).info;
    if (KVCommon::ApplicationStorage::ExistsFile(info)) {
        MemoryStream stream(KVCommon::ApplicationStorage::ReadAllBytes(info));
        BrickvaleNGProject project;
        project.Read(stream);
        // A damaged file, or a position with an infinite or undefined number, counts like a
        // missing file and gives the origin. A bad number would otherwise spread to the camera and
        // to the choice of chunks.
        if (project.IsValid() && IsFinite(project.playerPos)) {
            return project.playerPos;
        }
    }
    return {};
}

/// Once the land round it is there, the camera rises above the highest block below it.
void RiseAboveTheLand(InGameEditor& editor, Vector3 place) {
    ChunkTerrain& terrain = *editor.terrain;
    // The terrain loads round this node, so it has to be in place before the pipeline is finished,
    // and only then can the height be asked for.
    editor.activeTarget->SetPosition(place);
    terrain.FinishPipelineDirect();
    const int ground = terrain.GetXZHeight(place);
    const float top = ground == ChunkTerrain::kUnknownHeight ? kStartHeight : static_cast<float>(ground);
    // In a new world the place is at height 0: over land of height 70 the camera ends at 82, and
    // over unknown land at 90 + 12 = 102. A player saved at 100 above the same land gives 112, and
    // one saved in a cave is lifted above the surface.
    place.y = std::max(place.y, top) + kHeightAboveLand;
    editor.activeTarget->SetPosition(place);
    editor.camDistance = place.y;
}

/// A world of the data folder is loaded; a new one starts from the biome generator.
void OpenWorld(InGameEditor& editor, const std::string& worldName) {
    ChunkTerrain& terrain = *editor.terrain;
    terrain.filename = worldName;
    // Reads the info file alone, so a saved place is used even if the world file itself is
    // missing.
    const Vector3 place = PlayerPlace(worldName);
    if (KVCommon::ApplicationStorage::ExistsFile(editor.WorldFile())) {
        editor.QuickLoad();
    } else {
        // The seed is set before Init, which gets the terrain and with it the seed.
        terrain.seed = kNewWorldSeed;
        terrain.terrainGenerator->Init(terrain);
        editor.message = "New world " + worldName;
        Log::Info("{} does not exist yet, so the editor starts a new world", editor.WorldFile());
    }
    RiseAboveTheLand(editor, place);
}

} // namespace

// A missing or empty `-world` keeps the default name. The name becomes part of file paths, so one
// that is not a plain file name ends the start with a DataError, before a device or a file is
// touched.
EditorSetup EditorSetup::FromCommandLine() {
    EditorSetup setup;
    if (const std::optional<std::string> world = GetArg("-world"); world && !world->empty()) {
        setup.worldName = *world;
    }
    if (!KVCommon::ApplicationStorage::IsSafeFileName(setup.worldName)) {
        throw DataError(fmt::format("'{}' is not a world name: it must be a plain file name", setup.worldName));
    }
    return setup;
}

InGameEditor& BuildEditor(Application& app, const EditorSetup& setup) {
    AddDevices(app, setup);
    InGameEditor* editor = nullptr;
    app.GetScene().Build([&](Node& root) {
        Node& editorRoot = root.AddChild("Editor");
        const TerrainObjects world = AddTerrain(editorRoot, AddBlockCatalogue(editorRoot));
        world.terrain.visibilityRange = kVisibilityRange;
        Camera& eye = AddRig(editorRoot);
        world.terrain.target = eye.GetNode();
        AddDaySky(editorRoot).playerCam = eye;
        // The editor is made inside the callback, and the pointer carries it out to the steps
        // after Build.
        editor = &AddEditor(editorRoot, world, eye, AddSelectionCube(editorRoot));
    });
    // Waits until Build has returned, because loading needs the terrain and the editor with all
    // their references set.
    OpenWorld(*editor, setup.worldName);
    return *editor;
}

} // namespace Brickvale
