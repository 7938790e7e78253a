#include "content/scenes/workshop/ToolsIoScenes.h"

#include "content/scenes/GameScene.h"
#include "engine/core/Application.h"
#include "engine/core/Paths.h"
#include "tools/ChunkExportWindow.h"

using namespace Engine;

namespace Brickvale {

void BuildColladaScene(Application& app, const GameSetup& setup) {
    GameSetup standalone = setup;
    standalone.startMode = GameLogic::StartModeEnum::Standalone_NoNetwork;
    GameLogic& hub = BuildGame(app, standalone);
    hub.GetNode().AddChild("ChunkExport", [&](Node& node) {
        auto& window = node.AddComponent<ChunkExportWindow>();
        window.terrain = hub.terrain;
        window.folder = DataFolder() / "exports";
    });
}

} // namespace Brickvale
