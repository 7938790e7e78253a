#pragma once

#include "engine/core/Bytes.h"

#include <algorithm>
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

/// Caps for an archive from outside: all entries together yield at most `maxTotalSize` bytes, and beyond `freeSize`
/// at most `maxRatio` bytes for each byte of the archive (0 for no such cap).
struct ZipLimits {
    size_t maxTotalSize = kDefaultZipSizeLimit;
    size_t maxRatio = 0;
    size_t freeSize = 0;

    /// What an archive of that size may yield.
    constexpr size_t AllowedFor(size_t archiveSize) const {
        if (maxRatio == 0) {
            return maxTotalSize;
        }
        const size_t byRatio = archiveSize > maxTotalSize / maxRatio ? maxTotalSize : archiveSize * maxRatio;
        return std::min(maxTotalSize, std::max(freeSize, byRatio));
    }
};

struct ZipEntrySize {
    std::string name;
    size_t size = 0;
};

/// An archive of deflated entries in the given order. The same entries always give the same bytes.
Bytes WriteZip(std::span<const ZipEntry> entries);

/// All entries in archive order. Throws DataError if the archive is damaged, or as soon as the entries together
/// yield more than `maxTotalSize` bytes.
std::vector<ZipEntry> ReadZip(ByteSpan archive, size_t maxTotalSize = kDefaultZipSizeLimit);
std::vector<ZipEntry> ReadZip(ByteSpan archive, const ZipLimits& limits);
/// What `ReadZip` would read, with the same checks, inflated in small pieces that are never held.
std::vector<ZipEntrySize> MeasureZip(ByteSpan archive, const ZipLimits& limits);

/// The first entry of that name, or null.
const ZipEntry* FindZipEntry(std::span<const ZipEntry> entries, std::string_view name);

} // namespace Engine
