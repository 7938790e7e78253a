#pragma once

namespace Engine {
class Application;
}

namespace Brickvale {

struct GameSetup;

/// A world without network, with a window that writes the loaded chunks' meshes as COLLADA files.
void BuildColladaScene(Engine::Application& app, const GameSetup& setup);

/// The folder-mirroring tool in a window of its own, set up from "quicksync.txt" in the working directory.
void BuildQuickSyncScene(Engine::Application& app, const GameSetup& setup);

/// The game, with a developer window over it that exercises the gallery client directly.
void BuildGalleryScene(Engine::Application& app, const GameSetup& setup);

} // namespace Brickvale
