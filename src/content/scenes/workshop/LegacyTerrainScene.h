#pragma once

namespace Engine {
class Application;
}

namespace Brickvale {

struct GameSetup;

/// The first-generation column terrain streamed, lit and meshed round a camera that the developer flies and edits
/// with, with the terrain's status on screen. "-generator" names the land: basic, extended (the default), flat or
/// continental;
/// "-seed" its seed; "-boxes" outlines the chunks in the colours of their states. Throws `Engine::DataError` for
/// another name.
void BuildLegacyTerrainScene(Engine::Application& app, const GameSetup& setup);

} // namespace Brickvale
