/*
 * Reads and writes whole ZIP archives in memory through libzip. Writing opens an empty source as
 * an archive, adds the entries, closes the archive and reads the bytes back from that same source.
 * Reading and measuring share one loop, which hands each entry the bytes still left of a common
 * budget, so that a small archive cannot unfold without bound. Damaged archives and exceeded caps
 * are reported as DataError.
 */
#include "engine/formats/Zip.h"

#include "engine/core/Error.h"

#include <fmt/format.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

namespace Engine {
namespace {

using Source = std::unique_ptr<zip_source_t, decltype(&zip_source_free)>;
using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using EntryReader = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

constexpr zip_uint32_t kCompressionLevel = 6;

/// An archive without entries is only this end record.
constexpr std::array<uint8_t, 22> kEmptyArchive = {'P', 'K', 5, 6};

[[noreturn]] void Fail(zip_error_t* error) {
    throw DataError(fmt::format("Bad ZIP archive: {}", zip_error_strerror(error)));
}

// The source only points at `bytes` and neither copies nor frees them, so they must outlive the
// archive that is opened or filled from it.
Source SourceOver(ByteSpan bytes) {
    Source source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr), zip_source_free);
    BV_ASSERT(source != nullptr);
    return source;
}

/// Opening an archive turns each entry's time into local time with `mktime`, which reads the C library's time-zone
/// state under a lock that race detectors cannot see; so archives are opened, and times made, one at a time.
std::mutex& LocalTimeMutex() {
    static std::mutex mutex;
    return mutex;
}

// An opened archive and its caller each hold a reference to the source. The caller can therefore
// go on using the source after the archive is closed, as `WriteZip` does to fetch its result.
Archive Open(const Source& source, int flags) {
    zip_error_t error;
    zip_error_init(&error);
    const std::unique_ptr<zip_error_t, decltype(&zip_error_fini)> cleanUp(&error, zip_error_fini);

    std::unique_lock lock(LocalTimeMutex());
    Archive archive(zip_open_from_source(source.get(), flags, &error), zip_discard);
    // Only the opening needs the lock. `EarliestTime` takes the same mutex, which is not
    // recursive.
    lock.unlock();
    if (!archive) {
        Fail(&error);
    }
    // The archive has taken over the caller's reference.
    zip_source_keep(source.get());
    return archive;
}

std::time_t EarliestTime() {
    // The fields left out are zero, so this is local midnight on 1 January 1980. The -1 lets
    // `mktime` work out daylight saving itself.
    std::tm start{.tm_mday = 1, .tm_year = 1980 - 1900, .tm_isdst = -1};
    const std::scoped_lock lock(LocalTimeMutex());
    return std::mktime(&start);
}

// libzip compresses the content only when the archive is closed, so `entry.data` must stay alive
// and unchanged until then.
void AddEntry(zip_t* archive, const ZipEntry& entry) {
    Source content = SourceOver(entry.data);
    const zip_int64_t added = zip_file_add(archive, entry.name.c_str(), content.get(), ZIP_FL_ENC_GUESS);
    if (added < 0) {
        Fail(zip_get_error(archive));
    }
    // Adding takes over a reference only when it succeeds, and `content` still frees its own;
    // hence one more, taken after the check.
    zip_source_keep(content.get());

    const auto index = static_cast<zip_uint64_t>(added);
    zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, kCompressionLevel);
    zip_file_set_mtime(archive, index, std::max(entry.modified, EarliestTime()), 0);
}

Bytes ContentOf(const Source& source) {
    zip_stat_t status;
    if (zip_source_stat(source.get(), &status) != 0 || zip_source_open(source.get()) != 0) {
        Fail(zip_source_error(source.get()));
    }
    Bytes content(status.size);
    const zip_int64_t count = zip_source_read(source.get(), content.data(), content.size());
    zip_source_close(source.get());
    BV_ASSERT(count == static_cast<zip_int64_t>(content.size()));
    return content;
}

/// Reads in pieces, as the size in the archive's directory is only a claim. Keeps the content only in `content`.
ZipEntrySize ReadEntry(zip_t* archive, zip_uint64_t index, size_t maxSize, Bytes* content) {
    zip_stat_t status;
    const EntryReader reader(zip_fopen_index(archive, index, 0), zip_fclose);
    if (!reader || zip_stat_index(archive, index, 0, &status) != 0) {
        Fail(zip_get_error(archive));
    }

    ZipEntrySize entry{.name = status.name ? status.name : ""};
    std::array<uint8_t, 16384> piece{};
    // Zero ends the entry. A negative count is true as a condition, and so reaches the check
    // inside.
    while (const zip_int64_t count = zip_fread(reader.get(), piece.data(), piece.size())) {
        if (count < 0) {
            Fail(zip_file_get_error(reader.get()));
        }
        // `entry.size` never exceeds `maxSize`, so the subtraction cannot wrap. With 100 bytes
        // allowed and 90 read, a piece of 10 passes, and one of 11 throws before it is stored.
        if (static_cast<size_t>(count) > maxSize - entry.size) {
            throw DataError("The ZIP archive's content is too large.");
        }
        entry.size += static_cast<size_t>(count);
        if (content) {
            content->insert(content->end(), piece.data(), piece.data() + count);
        }
    }
    return entry;
}

/// Calls `read` (archive, index, bytes left) for each entry, in order.
template <class Read>
void ReadEntries(ByteSpan archive, const ZipLimits& limits, Read read) {
    if (archive.empty()) {
        throw DataError("Bad ZIP archive: it is empty");
    }
    const Source input = SourceOver(archive);
    const Archive opened = Open(input, ZIP_RDONLY);
    size_t left = limits.AllowedFor(archive.size());
    const auto count = static_cast<zip_uint64_t>(zip_get_num_entries(opened.get(), 0));
    for (zip_uint64_t index = 0; index < count; ++index) {
        // `read` returns at most `left`, so this cannot wrap either: of 1000 bytes, an entry of
        // 600 leaves 400 for the next.
        left -= read(opened.get(), index, left);
    }
}

} // namespace

Bytes WriteZip(std::span<const ZipEntry> entries) {
    if (entries.empty()) {
        return ToBytes(kEmptyArchive);
    }
    const Source output = SourceOver({});
    // Truncating makes libzip start afresh instead of looking for an archive in the empty source.
    Archive archive = Open(output, ZIP_TRUNCATE);
    for (const ZipEntry& entry : entries) {
        AddEntry(archive.get(), entry);
    }
    // Here the entries are compressed and written into `output`. If that fails the archive still
    // exists, and `Archive` discards it.
    if (zip_close(archive.get()) != 0) {
        Fail(zip_get_error(archive.get()));
    }
    // Closing has freed it.
    (void)archive.release();
    return ContentOf(output);
}

std::vector<ZipEntry> ReadZip(ByteSpan archive, size_t maxTotalSize) {
    return ReadZip(archive, ZipLimits{.maxTotalSize = maxTotalSize});
}

std::vector<ZipEntry> ReadZip(ByteSpan archive, const ZipLimits& limits) {
    std::vector<ZipEntry> entries;
    ReadEntries(archive, limits, [&](zip_t* opened, zip_uint64_t index, size_t left) {
        zip_stat_t status;
        ZipEntry& entry = entries.emplace_back();
        ZipEntrySize read = ReadEntry(opened, index, left, &entry.data);
        entry.name = std::move(read.name);
        entry.modified = zip_stat_index(opened, index, 0, &status) == 0 ? status.mtime : 0;
        return read.size;
    });
    return entries;
}

std::vector<ZipEntrySize> MeasureZip(ByteSpan archive, const ZipLimits& limits) {
    std::vector<ZipEntrySize> entries;
    ReadEntries(archive, limits, [&](zip_t* opened, zip_uint64_t index, size_t left) {
        return entries.emplace_back(ReadEntry(opened, index, left, nullptr)).size;
    });
    return entries;
}

const ZipEntry* FindZipEntry(std::span<const ZipEntry> entries, std::string_view name) {
    const auto found = std::ranges::find(entries, name, &ZipEntry::name);
    return found == entries.end() ? nullptr : &*found;
}

} // namespace Engine
