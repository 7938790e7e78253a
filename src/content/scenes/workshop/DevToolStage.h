#pragma once

namespace Engine {
class Application;
class Camera;
class Node;
} // namespace Engine

namespace Brickvale {

struct GameSetup;

/// For a developer's scene without the game: a window with input, drawing and the developer GUI.
void AddStageDevices(Engine::Application& app, const GameSetup& setup);

/// A main camera at (0, 0, -10) looking along +z at a plain backdrop, and a sun over its shoulder.
Engine::Camera& AddStage(Engine::Node& root);

} // namespace Brickvale
