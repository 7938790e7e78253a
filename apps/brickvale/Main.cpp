/*
 * Starts the game: the memory setting comes before the Application, which gets the arguments
 * without the program's name, and an exception ends in a logged failure.
 */
#include "content/scenes/GameScene.h"
#include "engine/core/Application.h"
#include "engine/core/FreeMemory.h"
#include "session/CommandLine.h"

using namespace Brickvale;
using namespace Engine;

int main(int argc, char** argv) {
    try {
        ReturnLargeBlocksAtOnce();
        Application app({argv + 1, argv + argc});
        BuildGame(app, GameSetup::FromEnvironment());
        return app.Run();
    } catch (const std::exception& error) {
        Log::Error("{}", error.what());
        return EXIT_FAILURE;
    }
}
