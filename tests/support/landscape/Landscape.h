#pragma once

namespace Engine {
class Application;
class Camera;
class Renderer;
} // namespace Engine

namespace Brickvale {
class ChunkTerrain;
class KVEnvironment;
} // namespace Brickvale

namespace Testing {

/// Generated wooded hills under the game's sky, seen from a little above them in an offscreen window of 1280 x 720.
/// Everything is loaded, the clock stands still, and shadows and post-processing are as the game starts with them.
class Landscape {
public:
    Engine::Renderer& renderer;
    Engine::Camera& camera;
    Brickvale::ChunkTerrain& terrain;
    Brickvale::KVEnvironment& environment;

    Landscape(Engine::Application& app, int visibilityRange);

    /// Steps a few frames, so that the light and the land follow.
    void SetHour(float hour);

private:
    Engine::Application& mApp;
};

} // namespace Testing
