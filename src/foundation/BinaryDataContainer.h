#pragma once

#include "engine/core/Bytes.h"
#include "engine/formats/MemoryStream.h"

#include <string>
#include <string_view>

namespace KVCommon {

/// A block of bytes that ships with the game: a blueprint, a recording, a demo level.
struct BinaryDataContainer {
    std::string fileName;
    bool compressedUsingZip = false;
    Engine::Bytes mSerializedData;

    /// Reads a file below the asset folder. Throws `SystemError`.
    static BinaryDataContainer Load(std::string assetPath, bool compressedUsingZip = false);

    /// A new stream over a copy of the bytes or, for an archive, of that entry.
    /// Throws `DataError` if the archive is damaged or lacks the entry.
    Engine::MemoryStream GetStream(std::string_view streamNameIfZipped = {}) const;
};

} // namespace KVCommon
