/*
 * Loads an asset's bytes whole and leaves an archive packed until a stream is asked for.
 */
#include "foundation/BinaryDataContainer.h"

#include "engine/core/Error.h"
#include "engine/core/Paths.h"
#include "engine/formats/Files.h"
#include "engine/formats/Zip.h"

#include <fmt/format.h>

namespace KVCommon {

using namespace Engine;

BinaryDataContainer BinaryDataContainer::Load(std::string assetPath, bool compressedUsingZip) {
    Bytes data = ReadFile(AssetPath(assetPath));
    // The path may be moved from only now, after the read has used it.
    return {std::move(assetPath), compressedUsingZip, std::move(data)};
}

MemoryStream BinaryDataContainer::GetStream(std::string_view streamNameIfZipped) const {
    if (!compressedUsingZip) {
        return MemoryStream(mSerializedData);
    }
    // The archive is read anew on each call, and the entries last only until the return, so the
    // stream needs bytes of its own.
    const std::vector<ZipEntry> entries = ReadZip(mSerializedData);
    const ZipEntry* entry = FindZipEntry(entries, streamNameIfZipped);
    if (!entry) {
        throw DataError(fmt::format("The archive '{}' has no entry '{}'", fileName, streamNameIfZipped));
    }
    return MemoryStream(entry->data);
}

} // namespace KVCommon
