#pragma once

namespace Engine {
class Application;
}

namespace Brickvale {

class Benchmark;
class GameLogic;
struct GameSetup;

/// The developer tools' scenes of the workshop; see docs/devtools.md.
void BuildConsoleScene(Engine::Application& app, const GameSetup& setup);
void BuildMeasureScene(Engine::Application& app, const GameSetup& setup);
void BuildGizmoScene(Engine::Application& app, const GameSetup& setup);
void BuildMotionScene(Engine::Application& app, const GameSetup& setup);
/// Each starts a new world at once, without the menus, and draws it through the benchmark's target: the second
/// through a stack of translucent quads instead of the terrain.
void BuildRenderBenchScene(Engine::Application& app, const GameSetup& setup);
void BuildFillBenchScene(Engine::Application& app, const GameSetup& setup);

/// Puts a drawing benchmark with `loadQuads` quads into the game.
Benchmark& AddRenderBenchmark(GameLogic& hub, int loadQuads);

} // namespace Brickvale
