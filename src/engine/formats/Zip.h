#pragma once

#include "engine/core/Bytes.h"

#include <cstddef>
#include <ctime>
#include <string>

namespace Engine {

struct ZipEntry {
    /// In an archive from outside this is any text, such as "../a": never use it as a path unchecked.
    std::string name;
    Bytes data;
    /// Stored as local time, to two seconds. Times before 1980, the format's earliest, become that.
    std::time_t modified = 0;
};

/// A cap for `ReadZip` that is far above any real archive of ours.
inline constexpr size_t kDefaultZipSizeLimit = size_t{512} << 20;

/// An archive of deflated entries in the given order. The same entries always give the same bytes.
Bytes WriteZip(std::span<const ZipEntry> entries);

/// All entries in archive order. Throws DataError if the archive is damaged, or as soon as the entries together
/// yield more than `maxTotalSize` bytes.
std::vector<ZipEntry> ReadZip(ByteSpan archive, size_t maxTotalSize = kDefaultZipSizeLimit);

/// The first entry of that name, or null.
const ZipEntry* FindZipEntry(std::span<const ZipEntry> entries, std::string_view name);

} // namespace Engine
