#pragma once

#include "engine/core/Bytes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

/// Permissions for a file that holds a secret.
inline constexpr auto kOwnerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

/// The whole content of a file. Throws SystemError.
Bytes ReadFile(const std::filesystem::path& path);
std::string ReadTextFile(const std::filesystem::path& path);

/// Makes a folder and its missing parents; one that exists, or an empty path, is no error. Throws SystemError.
void CreateFolders(const std::filesystem::path& folder);

/// Replaces files that belong together, so that a full disk or a crash while writing harms none of them.
/// Each is written beside its target and flushed to disk; only `Commit` touches the targets.
/// Whatever was not committed is removed on destruction. Failures throw SystemError.
class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    /// Makes missing folders. Without `permissions`, a file keeps those of the one that it replaces.
    void Add(const std::filesystem::path& target, ByteSpan content,
             std::optional<std::filesystem::perms> permissions = {});

    /// Renames the files over their targets, in the order in which they were added.
    void Commit();

private:
    struct Pending {
        std::filesystem::path written;
        std::filesystem::path target;
    };

    std::vector<Pending> mPending;
};

/// A `FileReplacement` of one file: afterwards it holds either all of its old content or all of the new.
void ReplaceFile(const std::filesystem::path& target, ByteSpan content,
                 std::optional<std::filesystem::perms> permissions = {});

} // namespace Engine
