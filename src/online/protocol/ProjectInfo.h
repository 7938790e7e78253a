#pragma once

#include "engine/math/Vector.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Stream;
}

namespace Brickvale {

/// One world of the gallery.
struct ProjectInfo {
    /// Shared by the client, the screens and their callbacks.
    using Shared = std::shared_ptr<ProjectInfo>;

    static constexpr int32_t kPublic = 0;
    static constexpr int32_t kPrivate = 1;
    /// The values of `fileVersion`.
    static constexpr std::string_view kFirstEdition = "2";
    static constexpr std::string_view kSecondEdition = "3";

    std::string guid;
    /// From outside: not to be used as a path unchecked.
    std::string name;
    int32_t ownerID = -1;
    /// The creator's platform id.
    std::string ownerAnonID;
    /// Where the record came from.
    std::string file;
    /// The stem of the preview's name.
    std::string previewPic;
    std::string fileVersion;

    /// The gallery's id of the world.
    int32_t dbid = -1;
    std::string ownerName;
    /// Any value that 64 bits hold, so it must not be converted to a finer unit.
    std::chrono::sys_seconds lastChangeUTC;
    int32_t visibility = -1;
    int32_t ratingcount = 0;
    int32_t downloads = 0;
    double overallrating = 0.0;
    /// This user's own; 0 for none.
    int32_t userrating = 0;
    /// Of the package, as last known online.
    std::string chksum;
};

/// What the service answers to a request for a page of worlds.
struct WorldList {
    /// 0 for success.
    int32_t result = 0;
    std::vector<ProjectInfo::Shared> worlds;

    /// A malformed reply is logged, and gives no worlds.
    static WorldList Parse(std::string_view text);
};

/// The record of a local world, from its project information of either edition. Throws `Engine::DataError`.
ProjectInfo ParseWorld(Engine::Stream& stream);
/// From "(x, y, z)" or "x, y, z". Throws `Engine::DataError`.
Engine::Vector3 StringToVector3(std::string_view text);

} // namespace Brickvale
