#pragma once

namespace Engine {
class Application;
}

namespace Brickvale {

struct GameSetup;

/// The first-generation terrain with a path search between two markers, the navigation graph of its walkable cells
/// and a camera that follows the start: `brickvale-workshop paths`.
void BuildPathsScene(Engine::Application& app, const GameSetup& setup);

/// The game, started without network, with the probes of its terrain, rays, build marker and cell evaluation placed
/// by the player's start: `brickvale-workshop terrain-probes`.
void BuildTerrainProbesScene(Engine::Application& app, const GameSetup& setup);

} // namespace Brickvale
