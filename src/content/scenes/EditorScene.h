#pragma once

#include "engine/render/Window.h"

#include <string>

namespace Engine {
class Application;
}

namespace Brickvale {

class InGameEditor;

/// What the world editor is started with.
struct EditorSetup {
    /// The world of the data folder that is opened, or made when it does not exist.
    std::string worldName = "EditorWorld";
    Engine::WindowSettings window{.title = "Brickvale World Editor"};

    /// From the command line: "-world <name>".
    static EditorSetup FromCommandLine();
};

/// Gives a new application its devices and the editor's scene: the block world with its sky, a free camera and the
/// editor, which opens the world. Throws `Engine::DisplayError` if there is no display for the window.
InGameEditor& BuildEditor(Engine::Application& app, const EditorSetup& setup);

} // namespace Brickvale
