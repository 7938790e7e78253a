/*
 * Builds three scenes round developer tools that read or write outside the program. The COLLADA
 * and gallery scenes first build the whole game, then hang the tool on a child of its hub and hand
 * it the game's own terrain or gallery client. The mirroring scene builds no game, so it adds its
 * own devices and camera.
 */
#include "content/scenes/workshop/ToolsIoScenes.h"

#include "content/scenes/GameScene.h"
#include "content/scenes/ScreenDevices.h"
#include "engine/core/Application.h"
#include "engine/core/Paths.h"
#include "engine/gui/GuiDevice.h"
#include "engine/input/Input.h"
#include "engine/input/WindowInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "online/gallery/WorldGallery.h"
#include "tools/ChunkExportWindow.h"
#include "tools/QuickSyncWindow.h"
#include "tools/WorldGalleryGUI.h"
#include "ui/widgets/GUIMessageBox.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr Color kToolBackground{0.16f, 0.18f, 0.22f, 1};
/// Narrower than the browser's own defaults, so that its three columns fit a window 1280 pixels wide.
constexpr int32_t kGalleryPreviewWidth = 400;
constexpr int32_t kGalleryLocalStart = 160;
constexpr int32_t kGalleryOnlineStart = 200;

} // namespace

void BuildColladaScene(Application& app, const GameSetup& setup) {
    // The caller's setup is const, so a copy takes the forced start mode; the rest of the setup
    // holds as given.
    GameSetup standalone = setup;
    standalone.startMode = GameLogic::StartModeEnum::Standalone_NoNetwork;
    GameLogic& hub = BuildGame(app, standalone);
    hub.GetNode().AddChild("ChunkExport", [&](Node& node) {
        auto& window = node.AddComponent<ChunkExportWindow>();
        window.terrain = hub.terrain;
        window.folder = DataFolder() / "exports";
    });
}

void BuildGalleryScene(Application& app, const GameSetup& setup) {
    GameLogic& hub = BuildGame(app, setup);
    // The client is made along with the game, so this search has to follow BuildGame. The helper
    // and the browser below share the one that it finds.
    WorldGallery* gallery = hub.GetNode().GetComponentInChildren<WorldGallery>();
    hub.GetNode().AddChild("GalleryTest", [&](Node& node) {
        node.AddComponent<GUIMessageBox>();
        node.AddComponent<ConversionHelper>().gallery = gallery;
        auto& browser = node.AddComponent<WorldGalleryGUI>();
        browser.wGallery = gallery;
        browser.previewWidth = kGalleryPreviewWidth;
        browser.localStart = kGalleryLocalStart;
        browser.onlineStart = kGalleryOnlineStart;
    });
}

void BuildQuickSyncScene(Application& app, const GameSetup& setup) {
    // A copy, so that the title changes for this window alone.
    WindowSettings settings = setup.window;
    settings.title = "Brickvale folder mirroring";
    AddScreenDevices(app, settings);
    app.AddDevice<GuiDevice>();
    app.GetScene().Build([](Node& root) {
        // The scene has nothing to draw but the tool's window; the camera supplies the plain
        // background behind it.
        Camera& camera = root.AddChild("Camera").AddComponent<Camera>();
        camera.backgroundColor = kToolBackground;
        root.AddChild("QuickSync").AddComponent<QuickSyncWindow>();
    });
}

} // namespace Brickvale
