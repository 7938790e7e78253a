#pragma once

namespace Engine {
class Application;
}

namespace Brickvale {

struct GameSetup;

/// A window onto generated land round a camera that the terrain builds at once, in the mode that "-mode" names:
/// "workers" (the default), "staged" or "sequential". Throws `Engine::DataError` for another name.
void BuildTerrainBuildScene(Engine::Application& app, const GameSetup& setup);

/// Land with overhangs and caves, which no world offers, to fly over and through.
void BuildCaveTerrainScene(Engine::Application& app, const GameSetup& setup);

} // namespace Brickvale
