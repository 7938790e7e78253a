#pragma once

#include "engine/core/Bytes.h"
#include "engine/network/socket/Endpoint.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace Engine {
class FolderWatcher;
class TcpListener;
class TcpStream;
} // namespace Engine

namespace Brickvale {

/// The part of an entry's full path below a folder. Throws `std::invalid_argument` for an empty path, and
/// `Engine::DataError` ("Basepath not in Fullpath") for a path that is not the folder or inside it.
namespace PathHelper {
std::string GetSubPath(const std::filesystem::path& fullPath, const std::filesystem::path& basePath);
}

/// Keeps a target folder in step with a watched one: it merges what changes in the watched folder into a short list of
/// operations, and applies them on request to a local folder (`FileSync`) or sends them to a peer over TCP
/// (`NetSync`), which writes them into its own target folder. See docs/devtools.md for the messages.
///
/// Threads: the watcher, the accept loop and one receive loop and one send loop per connection run on threads of
/// their own; the change list is locked for each merge and each whole pass, and every message is queued whole under
/// that lock, so that no caller waits for a peer. A peer that reads nothing for `sendTimeout` is dropped.
/// Nothing that is received is run: a peer can only write and delete inside `destPath`, and never through a link.
class QuickNetSync {
public:
    enum class Operation : uint8_t { Create = 0, Rename = 1, Change = 2, Delete = 3, Sync = 100 };

    struct Change {
        Operation operation;
        /// Full; a rename's is the old and the new path joined by "|".
        std::string path;
        bool isFolder;

        bool operator==(const Change&) const = default;
    };

    static std::string_view OperationName(Operation operation);

    /// The settings of the config file: the peer's address, the watched folder and the address to listen on; empty
    /// where not given.
    struct Config {
        std::string serverIp;
        std::string watchPath;
        std::string listenIp;

        bool operator==(const Config&) const = default;
    };

    /// Where `StartServer` listens. Only this machine can reach the default; other machines need an address of
    /// one of this machine's networks, or `Engine::IpAddress::Any()`.
    Engine::IpAddress listenAddress = Engine::IpAddress::Loopback();
    uint16_t port = 5000;
    /// When set, the server accepts connections from this address only. Set both before `StartServer`.
    std::optional<Engine::IpAddress> acceptOnly;
    /// A peer that takes no bytes for this long is dropped. Set before `Connect` and `StartServer`.
    std::chrono::milliseconds sendTimeout{10'000};
    std::filesystem::path destPath = "c:/testcopy";
    /// Receives every log line, from any of the threads; without it they go to standard output.
    std::function<void(const std::string&)> logCB;

    static constexpr std::string_view kConfigFile = "quicksync.txt";
    /// The longest relative path that a peer may send, in bytes.
    static constexpr size_t kMaxPathBytes = 4096;
    /// The most bytes that may wait to be sent to a peer.
    static constexpr size_t kMaxQueuedBytes = size_t{512} << 20;

    /// Watches `folder` (empty: the working directory) and every folder below it. Throws `Engine::SystemError`.
    explicit QuickNetSync(std::filesystem::path folder = {}, std::function<void(const std::string&)> log = {});
    ~QuickNetSync();
    QuickNetSync(const QuickNetSync&) = delete;
    QuickNetSync& operator=(const QuickNetSync&) = delete;

    const std::filesystem::path& WatchPath() const { return mWatchPath; }
    /// Watches `folder` from now on, and makes it the target too, so that received changes land in it. Forgets the
    /// changes noted so far.
    void WatchPath(const std::filesystem::path& folder);

    /// A copy of the pending operations, in order.
    std::vector<Change> Changes() const;
    /// The connections that have not been dropped.
    size_t ConnectedClients() const;
    bool HasClient() const { return ConnectedClients() > 0; }
    bool ServerRunning() const { return mServerRunning; }
    /// Where the server listens, while it runs.
    std::optional<Engine::Endpoint> ServerEndpoint() const;

    /// Applies the pending operations to `target` (by default `destPath`); without `execute` only logs them. Stops
    /// at the first failure, throwing it, and then keeps the list. A target that is the watched folder or lies in it
    /// is refused with `Engine::SystemError`, as the files would be copied onto themselves.
    void FileSync(bool execute, const std::optional<std::filesystem::path>& target = {});
    /// Queues the pending operations for the first connection; likewise.
    void NetSync(bool execute);
    void SentSyncCmd();
    /// Queues them whole for the first connection, and returns at once. Throws `Engine::SystemError` without one,
    /// or when the peer has not taken `kMaxQueuedBytes` already.
    void SentData(Engine::ByteSpan data);
    void SentMessage(std::string_view text);

    /// Throws `Engine::SystemError` if the port cannot be had.
    void StartServer();
    void StopServer();
    /// Throws `Engine::SystemError`.
    void Connect(const std::string& address, uint16_t toPort);
    void Disconnect();

    /// The config file in the working directory; a missing file gives empty settings.
    static Config LoadConfig();
    static void SaveConfig(const Config& config);

    void Log(const std::string& text) const;

private:
    struct Connection;

    void StartWatching(const std::filesystem::path& folder);
    void OnCreated(const std::filesystem::path& path);
    void OnChanged(const std::filesystem::path& path);
    void OnDeleted(const std::filesystem::path& path);
    void OnRenamed(const std::filesystem::path& from, const std::filesystem::path& to);
    void OnError(const std::string& message, bool overflowed);
    bool IsFolder(const std::filesystem::path& path) const;
    void MoveEntriesBelow(const std::string& from, const std::string& to);

    void ApplyLocally(const Change& change, const std::filesystem::path& target);
    Engine::Bytes Message(const Change& change) const;
    std::string Relative(const std::string& fullPath) const;
    void SendLocked(Engine::ByteSpan data);
    void AcceptLoop(const std::stop_token& stop);
    void AddConnection(std::unique_ptr<Engine::TcpStream> stream);
    void ReceiveLoop(Connection& connection);
    void SendLoop(Connection& connection);
    /// Ends the connections that were dropped and whose loops have ended.
    void ForgetDropped();

    std::filesystem::path mWatchPath;
    std::unique_ptr<Engine::FolderWatcher> mWatcher;

    mutable std::mutex mChangesMutex;
    std::vector<Change> mChanges;

    mutable std::mutex mClientsMutex;
    std::vector<std::unique_ptr<Connection>> mClients;

    std::atomic<bool> mServerRunning = false;
    std::unique_ptr<Engine::TcpListener> mListener;
    std::jthread mAcceptThread;
};

} // namespace Brickvale
