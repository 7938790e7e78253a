#pragma once

#include <filesystem>

namespace Engine {

/// Where the player's data lives: `$XDG_DATA_HOME/brickvale`, by default under `~/.local/share`. It is created if it
/// is missing; throws `SystemError` if that fails.
std::filesystem::path DataFolder();

/// The folder that the running program lies in.
std::filesystem::path ProgramFolder();

/// A file or folder of the game's assets, such as "shaders/sky.glsl", found from the program's own path.
std::filesystem::path AssetPath(const std::filesystem::path& relative);

} // namespace Engine
