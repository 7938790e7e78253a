#include "content/scenes/GameScene.h"
#include "engine/core/Application.h"

using namespace Brickvale;
using namespace Engine;

int main(int argc, char** argv) {
    try {
        Application app({argv + 1, argv + argc});
        BuildGame(app, GameSetup::FromEnvironment());
        return app.Run();
    } catch (const std::exception& error) {
        Log::Error("{}", error.what());
        return EXIT_FAILURE;
    }
}
