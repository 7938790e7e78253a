#include "content/scenes/GameScene.h"
#include "engine/core/Application.h"
#include "session/CommandLine.h"

#include <malloc.h>

using namespace Brickvale;
using namespace Engine;

namespace {

/// Left to itself, the allocator soon keeps blocks as large as a chunk in each thread's heap after they are freed.
void GiveLargeBlocksBackToTheSystem() {
    constexpr int kLargeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}

} // namespace

int main(int argc, char** argv) {
    try {
        Application app({argv + 1, argv + argc});
        if (GetArg("-batchmode")) {
            GiveLargeBlocksBackToTheSystem();
        }
        BuildGame(app, GameSetup::FromEnvironment());
        return app.Run();
    } catch (const std::exception& error) {
        Log::Error("{}", error.what());
        return EXIT_FAILURE;
    }
}
