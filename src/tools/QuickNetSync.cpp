#include "tools/QuickNetSync.h"

#include "engine/core/Error.h"
#include "engine/core/FolderWatcher.h"
#include "engine/core/Text.h"
#include "engine/formats/Files.h"
#include "engine/network/socket/TcpSocket.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <stdexcept>

using namespace Engine;

namespace Brickvale {

/// A peer's stream, and the messages that wait for it.
struct QuickNetSync::Connection {
    std::unique_ptr<TcpStream> stream;
    std::mutex outMutex;
    std::condition_variable outChanged;
    /// Under `outMutex`.
    std::deque<Bytes> outgoing;
    size_t queuedBytes = 0;
    bool closing = false;
    /// Its peer stopped reading, or its stream failed: it no longer counts, and goes once both loops have ended.
    std::atomic<bool> dropped = false;
    std::atomic<bool> receiverDone = false;
    std::atomic<bool> senderDone = false;
    /// Last, so that both loops end before what they use goes.
    std::jthread receiver;
    std::jthread sender;
};

namespace {

constexpr char kRenameSeparator = '|';
constexpr std::chrono::milliseconds kAcceptPoll{100};

} // namespace

std::string_view QuickNetSync::OperationName(Operation operation) {
    switch (operation) {
    case QuickNetSync::Operation::Create:
        return "Create";
    case QuickNetSync::Operation::Rename:
        return "Rename";
    case QuickNetSync::Operation::Change:
        return "Change";
    case QuickNetSync::Operation::Delete:
        return "Delete";
    case QuickNetSync::Operation::Sync:
        return "Sync";
    }
    return {};
}

namespace {

std::pair<std::string, std::string> SplitRename(const std::string& path) {
    const size_t separator = path.find(kRenameSeparator);
    if (separator == std::string::npos) {
        return {path, path};
    }
    return {path.substr(0, separator), path.substr(separator + 1)};
}

/// Whether a pending entry stands for an entry that now exists at `path`.
bool Matches(const QuickNetSync::Change& change, const std::string& path) {
    using enum QuickNetSync::Operation;
    if (change.operation == Create || change.operation == Change) {
        return change.path == path;
    }
    return change.operation == Rename && SplitRename(change.path).second == path;
}

bool IsBelow(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

void AppendText(Bytes& out, std::string_view text) {
    for (size_t length = text.size();; length >>= 7) {
        const auto group = static_cast<uint8_t>(length & 0x7F);
        if (length < 0x80) {
            out.push_back(group);
            break;
        }
        out.push_back(group | 0x80);
    }
    out.insert(out.end(), text.begin(), text.end());
}

void AppendFile(Bytes& out, const std::filesystem::path& file) {
    const Bytes content = ReadFile(file);
    if (content.size() > INT32_MAX) {
        throw SystemError(fmt::format("{} is too large to be sent", file.string()));
    }
    const auto length = static_cast<uint32_t>(content.size());
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(length >> shift));
    }
    out.insert(out.end(), content.begin(), content.end());
}

/// Thrown while a header is only partly there, so that parsing waits for the next read.
struct Incomplete {};

/// Reads a message header from the bytes received so far.
class HeaderReader {
public:
    explicit HeaderReader(ByteSpan bytes) : mBytes(bytes) {}

    uint8_t Byte() {
        if (mUsed == mBytes.size()) {
            throw Incomplete{};
        }
        return mBytes[mUsed++];
    }

    uint32_t UInt32() {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            value |= uint32_t{Byte()} << shift;
        }
        return value;
    }

    std::string Text() {
        size_t length = 0;
        for (int shift = 0;; shift += 7) {
            const uint8_t group = Byte();
            length |= size_t{group & 0x7Fu} << shift;
            if (length > QuickNetSync::kMaxPathBytes || shift > 28) {
                throw DataError("A path in the message is too long");
            }
            if ((group & 0x80) == 0) {
                break;
            }
        }
        if (mBytes.size() - mUsed < length) {
            throw Incomplete{};
        }
        std::string text(reinterpret_cast<const char*>(mBytes.data() + mUsed), length);
        mUsed += length;
        return text;
    }

    size_t Used() const { return mUsed; }

private:
    ByteSpan mBytes;
    size_t mUsed = 0;
};

/// The state of one connection's receive loop.
class Receiver {
public:
    Receiver(QuickNetSync& owner, std::function<void()> sync) : mOwner(owner), mSync(std::move(sync)) {}

    /// Takes one read's bytes.
    void Take(ByteSpan bytes) {
        mPending.insert(mPending.end(), bytes.begin(), bytes.end());
        size_t used = 0;
        while (used < mPending.size()) {
            if (mExpected > 0) {
                used += WriteFileBytes(ByteSpan(mPending).subspan(used));
            } else if (const std::optional<size_t> header = ParseHeader(ByteSpan(mPending).subspan(used))) {
                used += *header;
            } else {
                break;
            }
            CloseFileWhenDone();
        }
        mPending.erase(mPending.begin(), mPending.begin() + static_cast<ptrdiff_t>(used));
    }

private:
    /// Returns the bytes that the header took, or nothing while it is incomplete.
    std::optional<size_t> ParseHeader(ByteSpan bytes) {
        HeaderReader reader(bytes);
        try {
            Act(reader);
        } catch (const Incomplete&) {
            // A header is small; one that does not end within this much is no header.
            if (bytes.size() > 2 * QuickNetSync::kMaxPathBytes + 32) {
                throw DataError("A message header does not end");
            }
            return std::nullopt;
        }
        return reader.Used();
    }

    void Act(HeaderReader& reader) {
        using enum QuickNetSync::Operation;
        const uint8_t code = reader.Byte();
        const auto operation = static_cast<QuickNetSync::Operation>(code);
        const std::string_view name = QuickNetSync::OperationName(operation);
        const std::string label = "[" + (name.empty() ? fmt::to_string(code) : std::string(name)) + "]";
        if (operation == Create || operation == Change) {
            const std::string path = reader.Text();
            const bool isFolder = reader.Byte() != 0;
            const uint32_t length = isFolder ? 0 : reader.UInt32();
            mOwner.Log(label);
            WriteEntry(Target(path), isFolder, length);
        } else if (operation == Rename) {
            const std::string from = reader.Text();
            const std::string to = reader.Text();
            const bool isFolder = reader.Byte() != 0;
            const uint32_t length = isFolder ? 0 : reader.UInt32();
            mOwner.Log(label);
            MoveEntry(EntryTarget(from), EntryTarget(to), isFolder, length);
        } else if (operation == Delete) {
            const std::string path = reader.Text();
            reader.Byte();
            mOwner.Log(label);
            Remove(EntryTarget(path));
        } else {
            mOwner.Log(label);
            if (operation == Sync) {
                mSync();
            }
        }
    }

    void WriteEntry(const std::filesystem::path& target, bool isFolder, uint32_t length) {
        if (isFolder) {
            CreateFolders(target);
        } else {
            OpenFile(target, length);
        }
    }

    void MoveEntry(const std::filesystem::path& from, const std::filesystem::path& to, bool isFolder, uint32_t length) {
        if (isFolder) {
            if (std::filesystem::is_directory(from)) {
                std::filesystem::rename(from, to);
            }
        } else {
            std::filesystem::remove(from);
            OpenFile(to, length);
        }
    }

    static void Remove(const std::filesystem::path& target) {
        if (std::filesystem::is_directory(std::filesystem::symlink_status(target))) {
            std::filesystem::remove_all(target);
        } else {
            std::filesystem::remove(target);
        }
    }

    /// The standard safe form: the path, with any ".." and the links on the way to its last part resolved, must lie
    /// within the target folder. The last part is kept as it stands, so that a link there is never followed: a write
    /// through it is refused, and a delete or a rename takes the link itself.
    std::filesystem::path Target(const std::string& relative) const {
        const std::filesystem::path root =
            std::filesystem::weakly_canonical(std::filesystem::absolute(mOwner.destPath));
        const std::filesystem::path given(relative);
        std::filesystem::path entry = given.lexically_normal();
        // "a/" names the folder a; the separator is not handed on, as it would follow a link.
        const bool namesFolder = !entry.has_filename();
        if (namesFolder) {
            entry = entry.parent_path();
        }
        if (given.is_absolute() || relative.find('\0') != std::string::npos ||
            (!entry.empty() && *entry.begin() == "..")) {
            throw DataError("Basepath not in Fullpath");
        }
        if (entry.empty() || entry == ".") {
            return root;
        }
        const std::filesystem::path folder = std::filesystem::weakly_canonical(root / entry.parent_path());
        const auto [rootEnd, folderEnd] = std::mismatch(root.begin(), root.end(), folder.begin(), folder.end());
        if (rootEnd != root.end()) {
            throw DataError("Basepath not in Fullpath");
        }
        std::filesystem::path target = folder / entry.filename();
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::symlink_status(target, error);
        if (namesFolder && std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
            throw DataError("A path that ends in a separator names no folder");
        }
        return target;
    }

    /// A path below the target folder, never the folder itself, which a peer may not delete or move.
    std::filesystem::path EntryTarget(const std::string& relative) const {
        std::filesystem::path target = Target(relative);
        if (target == std::filesystem::weakly_canonical(std::filesystem::absolute(mOwner.destPath))) {
            throw DataError("The target folder itself cannot be deleted or moved");
        }
        return target;
    }

    /// `target` came from `Target`, so only its last part may be a link, which is not followed: where it leads was
    /// never checked, and may not exist yet.
    void OpenFile(const std::filesystem::path& target, uint32_t length) {
        if (length > INT32_MAX) {
            throw DataError("A file's length is negative");
        }
        CreateFolders(mOwner.destPath);
        constexpr mode_t kFileMode = 0644;
        const int handle = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        if (handle >= 0) {
            mFile.reset(::fdopen(handle, "wb"));
            if (!mFile) {
                ::close(handle);
            }
        }
        if (!mFile) {
            throw SystemError(fmt::format("Cannot open {} for writing", target.string()));
        }
        mExpected = length;
    }

    size_t WriteFileBytes(ByteSpan bytes) {
        mOwner.Log(fmt::format("{} bytes to write", mExpected));
        const size_t count = std::min<size_t>(mExpected, bytes.size());
        if (std::fwrite(bytes.data(), 1, count, mFile.get()) != count) {
            throw SystemError("A received file could not be written");
        }
        mExpected -= count;
        return count;
    }

    void CloseFileWhenDone() {
        if (mFile && mExpected == 0) {
            if (std::fclose(mFile.release()) != 0) {
                throw SystemError("A received file could not be written");
            }
        }
    }

    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    QuickNetSync& mOwner;
    std::function<void()> mSync;
    Bytes mPending;
    size_t mExpected = 0;
    std::unique_ptr<std::FILE, CloseFile> mFile;
};

} // namespace

namespace PathHelper {

std::string GetSubPath(const std::filesystem::path& fullPath, const std::filesystem::path& basePath) {
    if (fullPath.empty()) {
        throw std::invalid_argument("fullPath");
    }
    if (basePath.empty()) {
        throw std::invalid_argument("basePath");
    }
    const auto trimmed = [](const std::filesystem::path& path) {
        std::string text = std::filesystem::absolute(path).string();
        while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) {
            text.pop_back();
        }
        return text;
    };
    const std::string full = trimmed(fullPath);
    const std::string base = trimmed(basePath);
    // The base must end at a separator of the full path, or "/a/bc" would lie in "/a/b".
    const bool inside = full.size() >= base.size() && Text::EqualsIgnoringCase(full.substr(0, base.size()), base) &&
                        (full.size() == base.size() || full[base.size()] == '/' || base == "/");
    if (!inside) {
        throw DataError("Basepath not in Fullpath");
    }
    const size_t rest = full.find_first_not_of("/\\", base.size());
    return rest == std::string::npos ? std::string() : full.substr(rest);
}

} // namespace PathHelper

QuickNetSync::QuickNetSync(std::filesystem::path folder, std::function<void(const std::string&)> log)
    : logCB(std::move(log)) {
    StartWatching(folder.empty() ? std::filesystem::current_path() : folder);
}

QuickNetSync::~QuickNetSync() {
    StopServer();
    Disconnect();
    mWatcher.reset();
}

void QuickNetSync::StartWatching(const std::filesystem::path& folder) {
    mWatcher.reset();
    mWatchPath = std::filesystem::absolute(folder).lexically_normal();
    Log("Start Filewatcher on path : " + mWatchPath.string());
    mWatcher = std::make_unique<FolderWatcher>(
        mWatchPath, FolderWatcher::Handlers{
                        .created = [this](const auto& path) { OnCreated(path); },
                        .changed = [this](const auto& path) { OnChanged(path); },
                        .deleted = [this](const auto& path) { OnDeleted(path); },
                        .renamed = [this](const auto& from, const auto& to) { OnRenamed(from, to); },
                        .error = [this](const std::string& message, bool overflowed) { OnError(message, overflowed); },
                    });
}

void QuickNetSync::WatchPath(const std::filesystem::path& folder) {
    StartWatching(folder);
    destPath = mWatchPath;
    const std::scoped_lock lock(mChangesMutex);
    mChanges.clear();
}

std::vector<QuickNetSync::Change> QuickNetSync::Changes() const {
    const std::scoped_lock lock(mChangesMutex);
    return mChanges;
}

size_t QuickNetSync::ConnectedClients() const {
    const std::scoped_lock lock(mClientsMutex);
    return static_cast<size_t>(
        std::ranges::count_if(mClients, [](const auto& connection) { return !connection->dropped; }));
}

std::optional<Endpoint> QuickNetSync::ServerEndpoint() const {
    const std::scoped_lock lock(mClientsMutex);
    return mListener ? std::optional(mListener->LocalEndpoint()) : std::nullopt;
}

void QuickNetSync::Log(const std::string& text) const {
    if (logCB) {
        logCB(text);
    } else {
        std::fputs((text + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
}

// ----- Merging the watcher's reports

bool QuickNetSync::IsFolder(const std::filesystem::path& path) const {
    std::error_code error;
    const bool folder = std::filesystem::is_directory(std::filesystem::symlink_status(path, error));
    if (error) {
        Log(error.message());
    }
    return folder;
}

void QuickNetSync::OnCreated(const std::filesystem::path& path) {
    Log("CREATED : " + path.string());
    const bool folder = IsFolder(path);
    const std::scoped_lock lock(mChangesMutex);
    // The watcher may report an entry twice as its folder begins to be watched; the entry noted first will do.
    if (std::ranges::none_of(mChanges, [&](const Change& change) { return Matches(change, path.string()); })) {
        mChanges.push_back({Operation::Create, path.string(), folder});
    }
}

void QuickNetSync::OnChanged(const std::filesystem::path& path) {
    Log("CHANGED : " + path.string());
    const bool folder = IsFolder(path);
    const std::scoped_lock lock(mChangesMutex);
    if (std::ranges::none_of(mChanges, [&](const Change& change) { return Matches(change, path.string()); })) {
        mChanges.push_back({Operation::Change, path.string(), folder});
    }
}

void QuickNetSync::OnDeleted(const std::filesystem::path& path) {
    Log("DELETED : " + path.string());
    const std::string deleted = path.string();
    const std::scoped_lock lock(mChangesMutex);
    std::vector<Change> appended;
    bool matched = false;
    std::erase_if(mChanges, [&](const Change& change) {
        if (!Matches(change, deleted)) {
            return false;
        }
        matched = true;
        if (change.operation == Operation::Change) {
            appended.push_back({Operation::Delete, deleted, false});
        } else if (change.operation == Operation::Rename) {
            // The peer still has the entry under the name it had before the rename.
            appended.push_back({Operation::Delete, SplitRename(change.path).first, false});
        }
        return true;
    });
    if (!matched) {
        appended.push_back({Operation::Delete, deleted, false});
    }
    mChanges.insert(mChanges.end(), appended.begin(), appended.end());
}

void QuickNetSync::OnRenamed(const std::filesystem::path& from, const std::filesystem::path& to) {
    Log("RENAMED : " + to.string());
    const std::string oldPath = from.string();
    const std::string newPath = to.string();
    const bool folder = IsFolder(to);
    const std::scoped_lock lock(mChangesMutex);
    std::vector<Change> appended;
    std::erase_if(mChanges, [&](const Change& change) {
        if (!Matches(change, oldPath)) {
            return false;
        }
        if (change.operation == Operation::Create) {
            appended.push_back({Operation::Create, newPath, folder});
        } else if (change.operation == Operation::Change) {
            appended.push_back({Operation::Rename, oldPath + kRenameSeparator + newPath, folder});
        } else {
            appended.push_back(
                {Operation::Rename, SplitRename(change.path).first + kRenameSeparator + newPath, folder});
        }
        return true;
    });
    if (appended.empty()) {
        appended.push_back({Operation::Rename, oldPath + kRenameSeparator + newPath, folder});
    }
    mChanges.insert(mChanges.end(), appended.begin(), appended.end());
    if (folder) {
        MoveEntriesBelow(oldPath, newPath);
    }
}

/// Entries noted inside a folder that has since been renamed now name paths that are gone: they follow the folder,
/// after its own entry, so that the peer has the folder before it writes into it.
void QuickNetSync::MoveEntriesBelow(const std::string& from, const std::string& to) {
    const auto follow = [&](const std::string& path) {
        return IsBelow(path, from) ? to + path.substr(from.size()) : path;
    };
    std::vector<Change> moved;
    std::erase_if(mChanges, [&](const Change& change) {
        const auto [first, second] = SplitRename(change.path);
        if (change.operation == Operation::Delete || !IsBelow(second, from)) {
            return false;
        }
        Change followed = change;
        followed.path =
            change.operation == Operation::Rename ? follow(first) + kRenameSeparator + follow(second) : follow(second);
        moved.push_back(followed);
        return true;
    });
    mChanges.insert(mChanges.end(), moved.begin(), moved.end());
}

void QuickNetSync::OnError(const std::string& message, bool overflowed) {
    Log("The FileSystemWatcher has detected an error");
    if (overflowed) {
        Log("The file system watcher experienced an internal buffer overflow: " + message);
    }
}

// ----- Applying and sending

std::string QuickNetSync::Relative(const std::string& fullPath) const {
    return PathHelper::GetSubPath(fullPath, mWatchPath);
}

void QuickNetSync::FileSync(bool execute, const std::optional<std::filesystem::path>& target) {
    Log("Do FileSync ... ");
    const std::filesystem::path folder = target.value_or(destPath);
    if (execute) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(folder));
        const std::filesystem::path watched = std::filesystem::weakly_canonical(mWatchPath);
        const auto [watchedEnd, resolvedEnd] =
            std::mismatch(watched.begin(), watched.end(), resolved.begin(), resolved.end());
        if (watchedEnd == watched.end()) {
            throw SystemError(fmt::format("The target {} is the watched folder or lies in it", folder.string()));
        }
    }
    const std::scoped_lock lock(mChangesMutex);
    for (const Change& change : mChanges) {
        Log(fmt::format("[{}] {}", OperationName(change.operation), change.path));
        if (execute) {
            ApplyLocally(change, folder);
        }
    }
    if (execute) {
        mChanges.clear();
    }
}

void QuickNetSync::ApplyLocally(const Change& change, const std::filesystem::path& target) {
    const auto [first, second] = SplitRename(change.path);
    const std::filesystem::path newTarget = target / Relative(second);
    switch (change.operation) {
    case Operation::Create:
    case Operation::Change:
        if (change.isFolder) {
            CreateFolders(newTarget);
        } else {
            CreateFolders(target);
            std::filesystem::copy_file(second, newTarget, std::filesystem::copy_options::overwrite_existing);
        }
        break;
    case Operation::Rename: {
        const std::filesystem::path oldTarget = target / Relative(first);
        if (change.isFolder) {
            if (std::filesystem::is_directory(oldTarget)) {
                std::filesystem::rename(oldTarget, newTarget);
            }
        } else {
            std::filesystem::remove(oldTarget);
            std::filesystem::copy_file(second, newTarget, std::filesystem::copy_options::overwrite_existing);
        }
        break;
    }
    case Operation::Delete:
        if (std::filesystem::is_directory(std::filesystem::symlink_status(newTarget))) {
            std::filesystem::remove_all(newTarget);
        } else {
            std::filesystem::remove(newTarget);
        }
        break;
    case Operation::Sync:
        break;
    }
}

Bytes QuickNetSync::Message(const Change& change) const {
    Bytes message{static_cast<uint8_t>(change.operation)};
    const auto [first, second] = SplitRename(change.path);
    if (change.operation == Operation::Rename) {
        AppendText(message, Relative(first));
    }
    AppendText(message, Relative(second));
    const bool sendsFile = change.operation != Operation::Delete && !change.isFolder;
    message.push_back(change.isFolder && change.operation != Operation::Delete ? 1 : 0);
    if (sendsFile) {
        AppendFile(message, second);
    }
    return message;
}

void QuickNetSync::NetSync(bool execute) {
    Log("Do NetSync ... ");
    const std::scoped_lock lock(mChangesMutex);
    for (const Change& change : mChanges) {
        Log(fmt::format("[{}] {}", OperationName(change.operation), change.path));
        if (execute) {
            SendLocked(Message(change));
        }
    }
    if (execute) {
        mChanges.clear();
    }
}

void QuickNetSync::SentSyncCmd() {
    SentData(Bytes{static_cast<uint8_t>(Operation::Sync)});
}

void QuickNetSync::SentData(ByteSpan data) {
    const std::scoped_lock lock(mChangesMutex);
    SendLocked(data);
}

void QuickNetSync::SentMessage(std::string_view text) {
    SentData(AsBytes(text));
}

void QuickNetSync::SendLocked(ByteSpan data) {
    ForgetDropped();
    Connection* first = nullptr;
    {
        const std::scoped_lock lock(mClientsMutex);
        const auto open = std::ranges::find_if(mClients, [](const auto& connection) { return !connection->dropped; });
        first = open == mClients.end() ? nullptr : open->get();
    }
    if (!first) {
        throw SystemError("No peer is connected");
    }
    {
        const std::scoped_lock lock(first->outMutex);
        if (first->queuedBytes + data.size() > kMaxQueuedBytes) {
            throw SystemError("The peer has not yet taken what was sent to it before");
        }
        first->outgoing.emplace_back(data.begin(), data.end());
        first->queuedBytes += data.size();
    }
    first->outChanged.notify_all();
}

/// Sends what is queued, in order. A peer that reads nothing for the time-out, or whose stream fails, is dropped:
/// its stream is shut, which ends its receive loop too.
void QuickNetSync::SendLoop(Connection& connection) {
    for (;;) {
        Bytes message;
        {
            std::unique_lock lock(connection.outMutex);
            connection.outChanged.wait(lock, [&] { return connection.closing || !connection.outgoing.empty(); });
            if (connection.closing) {
                break;
            }
            message = std::move(connection.outgoing.front());
            connection.outgoing.pop_front();
        }
        try {
            connection.stream->SendAll(message);
        } catch (const std::exception& error) {
            Log(fmt::format("The peer {} is dropped, as it takes nothing: {}", connection.stream->Peer().ToString(),
                            error.what()));
            connection.dropped = true;
            connection.stream->Shutdown();
            break;
        }
        const std::scoped_lock lock(connection.outMutex);
        connection.queuedBytes -= message.size();
    }
    connection.senderDone = true;
}

void QuickNetSync::ForgetDropped() {
    std::vector<std::unique_ptr<Connection>> ended;
    {
        const std::scoped_lock lock(mClientsMutex);
        for (auto connection = mClients.begin(); connection != mClients.end();) {
            if ((*connection)->dropped && (*connection)->senderDone && (*connection)->receiverDone) {
                ended.push_back(std::move(*connection));
                connection = mClients.erase(connection);
            } else {
                ++connection;
            }
        }
    }
    // Their loops have ended; joining them takes no time.
    ended.clear();
}

// ----- Connections

void QuickNetSync::StartServer() {
    if (mServerRunning) {
        Log("Server already started");
        return;
    }
    Log("StartServer");
    auto listener = std::make_unique<TcpListener>(Endpoint{listenAddress, port});
    {
        const std::scoped_lock lock(mClientsMutex);
        mListener = std::move(listener);
    }
    mServerRunning = true;
    mAcceptThread = std::jthread([this](std::stop_token stop) { AcceptLoop(stop); });
}

void QuickNetSync::StopServer() {
    if (!mServerRunning) {
        return;
    }
    Log("StopServer");
    mServerRunning = false;
    mAcceptThread = {};
    const std::scoped_lock lock(mClientsMutex);
    mListener.reset();
}

void QuickNetSync::AcceptLoop(const std::stop_token& stop) {
    while (mServerRunning && !stop.stop_requested()) {
        try {
            std::unique_ptr<TcpStream> stream = mListener->Accept(kAcceptPoll);
            if (stream && acceptOnly && stream->Peer().address != *acceptOnly) {
                Log("Refused a connection from " + stream->Peer().ToString());
            } else if (stream) {
                const std::string peer = stream->Peer().ToString();
                AddConnection(std::move(stream));
                Log("New Client : " + peer);
            }
        } catch (const std::exception& error) {
            Log(error.what());
            return;
        }
    }
}

void QuickNetSync::Connect(const std::string& address, uint16_t toPort) {
    ForgetDropped();
    if (HasClient()) {
        Log("Client already connected.");
        return;
    }
    AddConnection(TcpStream::Connect({IpAddress::Resolve(address), toPort}));
}

void QuickNetSync::AddConnection(std::unique_ptr<TcpStream> stream) {
    stream->SetSendTimeout(sendTimeout);
    auto connection = std::make_unique<Connection>();
    connection->stream = std::move(stream);
    Connection& added = *connection;
    const std::scoped_lock lock(mClientsMutex);
    connection->receiver = std::jthread([this, &added] { ReceiveLoop(added); });
    connection->sender = std::jthread([this, &added] { SendLoop(added); });
    mClients.push_back(std::move(connection));
}

void QuickNetSync::Disconnect() {
    std::vector<std::unique_ptr<Connection>> closing;
    {
        const std::scoped_lock lock(mClientsMutex);
        closing.swap(mClients);
    }
    // Wakes both loops of each, and ends any send under way, which may wait for a peer that reads nothing.
    for (const auto& connection : closing) {
        {
            const std::scoped_lock lock(connection->outMutex);
            connection->closing = true;
        }
        connection->outChanged.notify_all();
        connection->stream->Shutdown();
    }
    // Joins every loop before its stream goes.
    closing.clear();
}

void QuickNetSync::ReceiveLoop(Connection& connection) {
    TcpStream& stream = *connection.stream;
    constexpr size_t kReadSize = 65536;
    std::vector<uint8_t> buffer(kReadSize);
    Receiver receiver(*this, [this] { NetSync(true); });
    try {
        for (;;) {
            const size_t received = stream.Receive(buffer);
            if (received == 0) {
                Log("❌ Connection has been closed.");
                break;
            }
            receiver.Take(ByteSpan(buffer).first(received));
        }
    } catch (const std::exception& error) {
        Log(std::string("⚠️ Error in reading message: ") + error.what());
    }
    connection.receiverDone = true;
}

// ----- The config file

QuickNetSync::Config QuickNetSync::LoadConfig() {
    Config config;
    std::string text;
    try {
        text = ReadTextFile(std::string(kConfigFile));
    } catch (const SystemError&) {
        return config;
    }
    for (const std::string& entry : Text::Split(text, ';')) {
        const size_t separator = entry.find('|');
        if (separator == std::string::npos) {
            break;
        }
        const std::string key = entry.substr(0, separator);
        const std::string value = entry.substr(separator + 1);
        if (key == "serverip") {
            config.serverIp = value;
        } else if (key == "watchpath") {
            config.watchPath = value;
        } else if (key == "listenip") {
            config.listenIp = value;
        }
    }
    return config;
}

void QuickNetSync::SaveConfig(const Config& config) {
    std::string text = "serverip|" + config.serverIp + ";watchpath|" + config.watchPath;
    if (!config.listenIp.empty()) {
        text += ";listenip|" + config.listenIp;
    }
    ReplaceFile(std::string(kConfigFile), AsBytes(text));
}

} // namespace Brickvale
