#pragma once

namespace Engine {
class Application;
}

namespace Brickvale {

struct GameSetup;

/// A world without network, with a window that writes the loaded chunks' meshes as COLLADA files.
void BuildColladaScene(Engine::Application& app, const GameSetup& setup);

} // namespace Brickvale
