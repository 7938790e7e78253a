// The world editor: opens a world of the data folder, "-world <name>", for editing.

#include "content/scenes/EditorScene.h"
#include "engine/core/Application.h"
#include "engine/core/FreeMemory.h"
#include "engine/core/Log.h"

using namespace Brickvale;
using namespace Engine;

int main(int argc, char** argv) {
    try {
        ReturnLargeBlocksAtOnce();
        Application app({argv + 1, argv + argc});
        BuildEditor(app, EditorSetup::FromCommandLine());
        return app.Run();
    } catch (const std::exception& error) {
        Log::Error("{}", error.what());
        return EXIT_FAILURE;
    }
}
