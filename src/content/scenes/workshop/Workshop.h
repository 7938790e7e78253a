#pragma once

#include <span>
#include <string_view>

namespace Engine {
class Application;
}

namespace Brickvale {

struct GameSetup;

/// A scene in which a developer tries one part of the program by itself: `brickvale-workshop <name>`.
struct WorkshopScene {
    std::string_view name;
    /// One line for the list that the program prints when it is given no name.
    std::string_view summary;
    /// Gives a new application its devices and the scene.
    void (*build)(Engine::Application& app, const GameSetup& setup);
};

std::span<const WorkshopScene> WorkshopScenes();

} // namespace Brickvale
