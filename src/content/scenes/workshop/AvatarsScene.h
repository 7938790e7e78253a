#pragma once

namespace Engine {
class Application;
}

namespace Brickvale {

struct GameSetup;

/// A flat world with a course of steps, walls, a pit, a tunnel and a pool, and a figure that walks it on the block
/// character controller: WASD or the left stick, the mouse or the right stick, space or the south button to jump.
void BuildAvatarsScene(Engine::Application& app, const GameSetup& setup);

} // namespace Brickvale
