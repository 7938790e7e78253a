#pragma once

#include "engine/core/Deployment.h"
#include "engine/render/Window.h"
#include "session/GameLogic.h"

namespace Engine {
class Application;
}

namespace Brickvale {

/// What differs between one run of the game and another.
struct GameSetup {
    Engine::Deployment deployment;
    GameLogic::StartModeEnum startMode = GameLogic::StartModeEnum::Default;
    /// In chunks, until the settings file says otherwise.
    int visibilityRange = 10;
    /// A dedicated host, or a test, has `WindowBackend::None`, and then no sound either.
    Engine::WindowSettings window{.title = "Brickvale"};

    /// Of a request for text from the web service, in real time.
    std::chrono::milliseconds webTimeout{2000};

    /// From the environment and the current application's command line. Throws `Engine::DataError` for a bad value.
    static GameSetup FromEnvironment();
};

/// Gives a new application its devices and the game's one scene. The session starts with the first frame.
/// Throws `Engine::DisplayError` if there is no display for the window.
GameLogic& BuildGame(Engine::Application& app, const GameSetup& setup);

} // namespace Brickvale
