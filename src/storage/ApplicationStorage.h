#pragma once

#include "engine/formats/FileStream.h"
#include "engine/formats/Files.h"

#include <string>
#include <string_view>
#include <vector>

/// The gateway to the file system. Every saved file lives under `PersistentDataPath`. Any thread.
/// Failures are thrown as Engine::SystemError unless a function says otherwise.
namespace KVCommon::ApplicationStorage {

inline constexpr const char* kPathDelimiter = "/";
inline constexpr const char* kFileVersion = "0.6.0.0";

/// What `GetFreeSpace` reports, whatever the device holds.
inline constexpr int64_t kVirtualDiskQuota = 1'264'582'656;

/// The application's data folder, without a final delimiter.
std::string PersistentDataPath();

/// Folders below the data folder, with a final delimiter. They are only named, not made.
std::string WorldDataPath();
std::string SettingsPath();
std::string CachePath();

/// The absolute, normalised form; a relative path starts from the working directory. It confines nothing.
std::string GetFullPath(std::string_view path);

/// Whether a name from outside (a world's, a gallery entry's) may be used as one component of a path:
/// not empty, not "." or "..", and without separators and control characters.
bool IsSafeFileName(std::string_view name);

/// Opens a file, making its folder if that is missing, and logs it. Files that matter are saved with `WriteAllBytes`.
Engine::FileStream GetFile(std::string_view path, Engine::FileMode mode);
/// Logs the stream's length, flushes and closes it.
void Close(Engine::Stream& stream);

Engine::Bytes ReadAllBytes(std::string_view path);

/// Makes or replaces a file, so that it never holds half its content, and logs it like `GetFile` and `Close`.
void WriteAllBytes(std::string_view path, Engine::ByteSpan content,
                   std::optional<std::filesystem::perms> permissions = {});
/// The same as one of several files that are replaced together when the caller commits.
void WriteAllBytes(Engine::FileReplacement& replacement, std::string_view path, Engine::ByteSpan content,
                   std::optional<std::filesystem::perms> permissions = {});

bool ExistsFile(std::string_view path);
bool ExistsDirectory(std::string_view path);
/// Makes missing parents too; an existing folder is no error.
void CreateDirectory(std::string_view path);

/// Neither overwrites: an existing target is an error.
void CopyFile(std::string_view sourceFile, std::string_view targetFile);
void MoveFile(std::string_view sourceFile, std::string_view targetFile);
/// A missing file is no error. Any other failure is logged, not thrown, and gives false.
bool DeleteFile(std::string_view path);

/// The files directly inside `path`, each as `path` joined with its name, sorted by name.
std::vector<std::string> GetDirectoryFiles(std::string_view path);
/// Those that end with a suffix of `pattern` ("*.rle|*.info"), once for each suffix that they end with.
std::vector<std::string> GetDirectoryFiles(std::string_view path, std::string_view pattern);

/// The length in bytes, or -1 with an entry in the error log.
int64_t GetFileSize(std::string_view path);
/// The total length of the readable files directly inside `folder`.
int64_t GetUsedCacheSize(std::string_view folder);
int64_t GetFreeSpace();

/// Date and size of a first-edition world in `WorldDataPath`, as in " | 03/15/2024-4:05:09 | 1.500Mb".
std::string GetWorldInfo(std::string_view worldName);

} // namespace KVCommon::ApplicationStorage
