/*
 * Wraps POSIX calls and std::filesystem, turning their error codes into FileError and logging what
 * is opened, closed or written. Paths given to GetFile or WriteAllBytes are first made absolute
 * and normalised, while copying, moving, deleting and listing take them as given. Reading a whole
 * file and measuring one build on GetFile; WriteAllBytes goes through a FileReplacement instead,
 * which takes effect on commit.
 */
#include "storage/ApplicationStorage.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Text.h"
#include "engine/formats/FileError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

using namespace Engine;

namespace KVCommon::ApplicationStorage {
namespace {

namespace fs = std::filesystem;

// The final slash survives normalisation, so callers can append a name directly.
std::string DataSubFolder(std::string_view name) {
    return GetFullPath(fmt::format("{}/{}/", PersistentDataPath(), name));
}

void LogCreated(std::string_view fullPath) {
    Log::Info("ApplicationStorage.GetFile : {} created", fullPath);
}

void LogClosed(size_t length) {
    Log::Info("ApplicationStorage.CloseStream : {} bytes", length);
}

FileStream OpenOrLogFailure(const std::string& fullPath, FileMode mode) {
    try {
        return {fullPath, mode};
    } catch (const SystemError& error) {
        Log::Error("{}", error.what());
        throw;
    }
}

struct stat StatusOf(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        throw FileError("find", path);
    }
    return status;
}

bool IsControlCharacter(char32_t character) {
    return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

} // namespace

std::string PersistentDataPath() {
    return DataFolder();
}

std::string WorldDataPath() {
    return DataSubFolder("WorldData");
}

std::string SettingsPath() {
    return DataSubFolder("settings");
}

std::string CachePath() {
    return DataSubFolder("cache");
}

std::string GetFullPath(std::string_view path) {
    std::error_code error;
    const fs::path full = fs::absolute(path, error);
    if (error) {
        throw FileError("resolve", path, error);
    }
    // Works on the text alone: "/data/a/../b" becomes "/data/b", symbolic links stay unresolved
    // and the file need not exist.
    return full.lexically_normal();
}

bool IsSafeFileName(std::string_view name) {
    // Characters are tested after decoding, not as bytes: in UTF-8 the letter À ends in byte 0x80,
    // which would pass for a control character.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
           std::ranges::none_of(Text::Decode(name), IsControlCharacter);
}

FileStream GetFile(std::string_view path, FileMode mode) {
    const std::string fullPath = GetFullPath(path);
    // This happens in every mode, so even opening a missing file to read it makes its folder.
    CreateFolders(fs::path(fullPath).parent_path());
    FileStream file = OpenOrLogFailure(fullPath, mode);
    if (mode == FileMode::Create) {
        LogCreated(fullPath);
    } else {
        Log::Info("ApplicationStorage.GetFile : {} with {} bytes", fullPath, file.Length());
    }
    return file;
}

void Close(Stream& stream) {
    LogClosed(stream.Length());
    stream.Close();
}

Bytes ReadAllBytes(std::string_view path) {
    FileStream file = GetFile(path, FileMode::Open);
    Bytes content = file.ReadToEnd();
    Close(file);
    return content;
}

void WriteAllBytes(std::string_view path, ByteSpan content, std::optional<fs::perms> permissions) {
    FileReplacement replacement;
    WriteAllBytes(replacement, path, content, permissions);
    replacement.Commit();
}

void WriteAllBytes(FileReplacement& replacement, std::string_view path, ByteSpan content,
                   std::optional<fs::perms> permissions) {
    const std::string fullPath = GetFullPath(path);
    replacement.Add(fullPath, content, permissions);
    // Logged when the file is added, before the caller's commit puts it in place.
    LogCreated(fullPath);
    LogClosed(content.size());
}

bool ExistsFile(std::string_view path) {
    std::error_code ignored;
    // The error_code overload turns a failed lookup into false instead of an exception. Symbolic
    // links are followed.
    return fs::is_regular_file(path, ignored);
}

bool ExistsDirectory(std::string_view path) {
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

void CreateDirectory(std::string_view path) {
    CreateFolders(path);
}

void CopyFile(std::string_view sourceFile, std::string_view targetFile) {
    std::error_code error;
    // Without copy options an existing target is an error.
    if (!fs::copy_file(sourceFile, targetFile, error)) {
        throw FileError(fmt::format("copy \"{}\" to", sourceFile), targetFile, error);
    }
}

void MoveFile(std::string_view sourceFile, std::string_view targetFile) {
    // A string_view need not end in a null character, which the system call requires; the path
    // supplies one.
    const fs::path source = sourceFile;
    // The kernel tests for a target and renames in one step, so no file can appear in between.
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, fs::path(targetFile).c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    // A rename cannot leave its file system, and not every file system can refuse to overwrite.
    const int reason = errno;
    // Other reasons are final, such as EEXIST for a target that is already there.
    if (reason != EXDEV && reason != EINVAL) {
        throw FileError(fmt::format("move \"{}\" to", sourceFile), targetFile, reason);
    }
    // This way is not atomic: if the deletion fails, both copies exist and the call throws.
    CopyFile(sourceFile, targetFile);
    if (unlink(source.c_str()) != 0) {
        throw FileError("delete", source);
    }
}

bool DeleteFile(std::string_view path) {
    const fs::path file = path;
    // unlink does not remove folders; for one this logs and gives false.
    if (unlink(file.c_str()) == 0 || errno == ENOENT) {
        return true;
    }
    Log::Error("{}", FileError("delete", file).what());
    return false;
}

std::vector<std::string> GetDirectoryFiles(std::string_view path) {
    std::vector<std::string> files;
    try {
        for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
            // An entry whose type cannot be found out, such as a dangling link, counts as a file.
            if (std::error_code ignored; !entry.is_directory(ignored)) {
                files.push_back(entry.path());
            }
        }
    } catch (const fs::filesystem_error& error) {
        throw FileError("list", path, error.code());
    }
    // Iteration order is unspecified, so the sort makes the result repeatable. It compares bytes:
    // "B" comes before "a".
    std::ranges::sort(files);
    return files;
}

std::vector<std::string> GetDirectoryFiles(std::string_view path, std::string_view pattern) {
    std::string suffixList(pattern);
    // The stars are dropped, not matched: "*.rle|*.info" leaves the suffixes .rle and .info.
    std::erase(suffixList, '*');
    const auto suffixes = Text::Split(suffixList, '|');

    std::vector<std::string> matches;
    for (const std::string& file : GetDirectoryFiles(path)) {
        for (const auto& suffix : suffixes) {
            if (file.ends_with(suffix)) {
                matches.push_back(file);
            }
        }
    }
    return matches;
}

int64_t GetFileSize(std::string_view path) {
    try {
        FileStream file = GetFile(path, FileMode::Open);
        Close(file);
        return static_cast<int64_t>(file.Length());
    } catch (const SystemError& error) {
        Log::Error("{}", error.what());
        return -1;
    }
}

int64_t GetUsedCacheSize(std::string_view folder) {
    int64_t total = 0;
    for (const std::string& file : GetDirectoryFiles(folder)) {
        // An unreadable file reports -1, which would shrink the sum: 100 and -1 give 100, not 99.
        total += std::max<int64_t>(GetFileSize(file), 0);
    }
    return total;
}

int64_t GetFreeSpace() {
    return kVirtualDiskQuota;
}

std::string GetWorldInfo(std::string_view worldName) {
    constexpr float kBytesPerMegabyte = 1 << 20;
    const std::string stem = WorldDataPath().append(worldName);
    // Both files must exist, or the call throws. The date comes from this one, the size from both
    // together.
    const struct stat header = StatusOf(stem + ".bvwi");
    const struct stat data = StatusOf(stem + ".bvwa");

    std::tm written{};
    localtime_r(&header.st_mtime, &written);
    // Hour 0 gives 11 % 12 + 1 = 12, and hour 16 gives 27 % 12 + 1 = 4.
    const int hourOfTwelve = (written.tm_hour + 11) % 12 + 1;
    return fmt::format(" | {:02}/{:02}/{:04}-{}:{:02}:{:02} | {:.3f}Mb", written.tm_mon + 1, written.tm_mday,
                       written.tm_year + 1900, hourOfTwelve, written.tm_min, written.tm_sec,
                       static_cast<float>(header.st_size + data.st_size) / kBytesPerMegabyte);
}

} // namespace KVCommon::ApplicationStorage
