#pragma once

namespace Engine {
class Application;
}

namespace Brickvale {

struct GameSetup;

/// The developer tools' scenes of the workshop; see docs/devtools.md.
void BuildConsoleScene(Engine::Application& app, const GameSetup& setup);
void BuildMeasureScene(Engine::Application& app, const GameSetup& setup);
void BuildGizmoScene(Engine::Application& app, const GameSetup& setup);
void BuildMotionScene(Engine::Application& app, const GameSetup& setup);

} // namespace Brickvale
