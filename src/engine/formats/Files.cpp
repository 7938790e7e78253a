/*
 * Reads whole files, and replaces files by renaming, so that whoever opens a target finds its old
 * content or its new one and nothing half written. `Add` writes and syncs a temporary file in the
 * target's folder, `Commit` renames the pending files over their targets and then syncs the
 * folders, and the destructor removes what was not committed. Each rename stands alone: if one
 * fails, those before it remain in effect.
 */
#include "engine/formats/Files.h"

#include "engine/formats/Crypto.h"
#include "engine/formats/Encoding.h"
#include "engine/formats/FileError.h"
#include "engine/formats/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Owns one file descriptor and closes it on every way out of a scope. A negative number, as a
// failed open() returns, means there is nothing to close. Copying is ruled out because two owners
// would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int number) : mNumber(number) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (IsOpen()) {
            close(mNumber);
        }
    }

    bool IsOpen() const { return mNumber >= 0; }
    int Number() const { return mNumber; }

private:
    int mNumber;
};

/// Not derived from the target's name, which may already be as long as a name can be.
fs::path TemporaryNameBeside(const fs::path& target) {
    constexpr size_t kRandomBytes = 8;
    // The file must lie in the target's own folder, because a rename cannot cross file systems.
    // Eight random bytes give 16 digits between the dot and the suffix.
    return target.parent_path() / ("." + ToHex(SecureRandomBytes(kRandomBytes)) + ".tmp");
}

bool WriteAll(const Descriptor& file, ByteSpan content) {
    while (!content.empty()) {
        // The system may take only part of the content, so the span shrinks by what was written
        // and the loop goes on with the rest.
        const ssize_t count = write(file.Number(), content.data(), content.size());
        if (count >= 0) {
            content = content.subspan(static_cast<size_t>(count));
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

void WriteNewFile(const fs::path& path, const fs::path& target, ByteSpan content,
                  std::optional<fs::perms> permissions) {
    constexpr mode_t kEveryoneLessUmask = 0666;
    const mode_t mode = permissions ? static_cast<mode_t>(*permissions) : kEveryoneLessUmask;
    // O_EXCL makes open() fail if the name is taken, instead of writing into a file that is
    // already there.
    const Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    // The content must reach the disk before `Commit` renames the file, or a crash could leave the
    // target's name on incomplete data. The error names the target, since the temporary name would
    // mean nothing to the caller.
    if (!file.IsOpen() || !WriteAll(file, content) || fsync(file.Number()) != 0) {
        throw FileError("write", target);
    }
    if (permissions) {
        // This only gives back what the umask took, so a file system without permissions may refuse it.
        fchmod(file.Number(), mode);
    }
}

/// Makes a rename durable. Not every file system can, and the rename has happened either way.
void SyncFolder(const fs::path& folder) {
    const Descriptor handle(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.IsOpen()) {
        fsync(handle.Number());
    }
}

} // namespace

Bytes ReadFile(const fs::path& path) {
    FileStream file(path, FileMode::Open);
    Bytes content(file.Length());
    // The file may have become shorter since its length was taken, so the count actually read
    // decides.
    content.resize(file.Read(content));

    // The kernel's own files claim to be empty.
    std::array<uint8_t, 4096> more{};
    // This also picks up bytes appended after the length was taken. The loop ends when a read
    // gives 0.
    while (const size_t count = file.Read(more)) {
        content.insert(content.end(), more.data(), more.data() + count);
    }
    return content;
}

std::string ReadTextFile(const fs::path& path) {
    return std::string(AsText(ReadFile(path)));
}

void CreateFolders(const fs::path& folder) {
    std::error_code error;
    // create_directories also returns false when the folder already exists, so only a set `error`
    // counts as failure. An empty path means the current folder, which needs no making.
    if (!folder.empty() && !fs::create_directories(folder, error) && error) {
        throw FileError("create", folder, error);
    }
}

FileReplacement::~FileReplacement() {
    // After a failed `Commit` the list still holds files that were already renamed; their
    // temporary names no longer exist, so unlinking them changes nothing.
    for (const Pending& file : mPending) {
        unlink(file.written.c_str());
    }
}

void FileReplacement::Add(const fs::path& target, ByteSpan content, std::optional<fs::perms> permissions) {
    CreateFolders(target.parent_path());

    std::error_code ignored;
    const fs::file_status existing = fs::status(target, ignored);
    if (fs::is_directory(existing)) {
        throw FileError("write", target, EISDIR);
    }
    // The rename puts a new file in place of the old one, whose permissions would be lost if they
    // were not copied here. Permissions given by the caller take precedence.
    if (!permissions && fs::exists(existing)) {
        permissions = existing.permissions();
    }

    const fs::path written = TemporaryNameBeside(target);
    try {
        WriteNewFile(written, target, content, permissions);
    } catch (const SystemError&) {
        // The file is not in `mPending` yet, so the destructor would not remove it.
        unlink(written.c_str());
        throw;
    }
    mPending.push_back({written, target});
}

void FileReplacement::Commit() {
    // A set, so that a folder with several targets is synced once.
    std::set<fs::path> folders;
    for (const Pending& file : mPending) {
        if (std::rename(file.written.c_str(), file.target.c_str()) != 0) {
            throw FileError("replace", file.target);
        }
        folders.insert(file.target.parent_path());
    }
    // Cleared only after the last rename: if one throws, the destructor still finds the temporary
    // files that are left.
    mPending.clear();
    for (const fs::path& folder : folders) {
        SyncFolder(folder);
    }
}

void ReplaceFile(const fs::path& target, ByteSpan content, std::optional<fs::perms> permissions) {
    FileReplacement replacement;
    replacement.Add(target, content, permissions);
    replacement.Commit();
}

} // namespace Engine
