#pragma once

#include <string>
#include <string_view>

namespace Brickvale {

/// Where the three files of a saved world lie.
struct WorldFiles {
    /// The project information. A world exists if this file does.
    std::string info;
    std::string terrain;
    std::string thumbnail;

    /// Throws `Engine::DataError` for a name that could lead out of the world folder.
    static WorldFiles Of(std::string_view worldName);
    /// False for such a name too.
    static bool Exists(std::string_view worldName);

    /// Absolute, with a final delimiter. They are only named, not made.
    static std::string Folder();
    static std::string BackupFolder();
};

} // namespace Brickvale
