/*
 * Derives a world's file paths from its name, after checking that the name is a plain path
 * component. It builds strings and makes no folder.
 */
#include "session/WorldFiles.h"

#include "engine/core/Error.h"
#include "storage/ApplicationStorage.h"

#include <fmt/format.h>

using namespace KVCommon;

namespace Brickvale {

WorldFiles WorldFiles::Of(std::string_view worldName) {
    if (!ApplicationStorage::IsSafeFileName(worldName)) {
        throw Engine::DataError(fmt::format("'{}' is not a valid world name", worldName));
    }
    // World "Farm" gives Farm.info, Farm.rle and Farm.jpg in that folder.
    const std::string stem = Folder().append(worldName);
    return {stem + ".info", stem + ".rle", stem + ".jpg"};
}

bool WorldFiles::Exists(std::string_view worldName) {
    // The name is tested first because Of throws for a bad one.
    return ApplicationStorage::IsSafeFileName(worldName) && ApplicationStorage::ExistsFile(Of(worldName).info);
}

std::string WorldFiles::Folder() {
    return ApplicationStorage::PersistentDataPath() + "/worldsaos/";
}

std::string WorldFiles::BackupFolder() {
    return ApplicationStorage::PersistentDataPath() + "/backups/";
}

} // namespace Brickvale
