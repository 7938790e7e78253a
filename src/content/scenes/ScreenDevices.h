#pragma once

namespace Engine {
class Application;
class Window;
struct WindowSettings;
} // namespace Engine

namespace Brickvale {

/// The window with its input, and the renderer unless the window's backend is `WindowBackend::None`: what every scene
/// starts with. The scene adds the rest of its devices after them.
Engine::Window& AddScreenDevices(Engine::Application& app, const Engine::WindowSettings& settings);

} // namespace Brickvale
