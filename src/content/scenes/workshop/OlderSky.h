#pragma once

namespace Engine {
class Application;
}

namespace Brickvale {

struct GameSetup;

/// A toy garden under the older sky, which a cube map carries to the sky box, with its fog, a title that fades, the
/// camera effects and a flower extruded from its tile.
void BuildOlderSky(Engine::Application& app, const GameSetup& setup);

} // namespace Brickvale
