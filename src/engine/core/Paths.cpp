/*
 * Derives the player's data folder from the environment, and the asset folder from the link that
 * /proc keeps to the running program.
 */
#include "engine/core/Paths.h"

#include "engine/core/Error.h"

#include <fmt/format.h>

#include <cstdlib>

namespace Engine {

namespace {

std::filesystem::path UserDataHome() {
    // A variable that is set but empty counts as unset. A relative path is resolved against the
    // working directory of the moment.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
        return std::filesystem::absolute(dataHome);
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local/share";
    }
    throw SystemError("There is no folder for the player's data: set XDG_DATA_HOME or HOME");
}

} // namespace

std::filesystem::path DataFolder() {
    const std::filesystem::path folder = UserDataHome() / "brickvale";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw SystemError(fmt::format("Cannot create the data folder {}: {}", folder.string(), error.message()));
    }
    return folder;
}

std::filesystem::path ProgramFolder() {
    // Read on the first call and kept from then on.
    static const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    return folder;
}

std::filesystem::path AssetPath(const std::filesystem::path& relative) {
    // Assets lie beside the program's folder, not in it: /opt/game/bin/run looks in
    // /opt/game/assets.
    return ProgramFolder().parent_path() / "assets" / relative;
}

} // namespace Engine
