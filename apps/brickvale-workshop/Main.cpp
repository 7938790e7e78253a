// Opens one of the developers' scenes by name, or lists them.

#include "content/scenes/GameScene.h"
#include "content/scenes/workshop/Workshop.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

using namespace Brickvale;
using namespace Engine;

namespace {

void ListScenes() {
    std::puts("Usage: brickvale-workshop <scene> [game arguments]\nScenes:");
    for (const WorkshopScene& scene : WorkshopScenes()) {
        fmt::print("  {:<16} {}\n", scene.name, scene.summary);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::span<const WorkshopScene> scenes = WorkshopScenes();
    // Without an argument argv[1] is null and must not become a string_view, so the search is
    // skipped. The end of the list thus stands for both no name and an unknown name.
    const auto found =
        argc < 2 ? scenes.end() : std::ranges::find(scenes, std::string_view(argv[1]), &WorkshopScene::name);
    if (found == scenes.end()) {
        ListScenes();
        // Running it bare is a request for the list and succeeds; a name that matches no scene
        // fails.
        return argc < 2 ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    try {
        // The scene's name is left out of what the application sees.
        Application app({argv + 2, argv + argc});
        found->build(app, GameSetup::FromEnvironment());
        return app.Run();
    } catch (const std::exception& error) {
        Log::Error("{}", error.what());
        return EXIT_FAILURE;
    }
}
