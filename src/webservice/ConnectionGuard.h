#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace Brickvale::Web {

/// Ends connections that outstay their deadlines, and keeps a share of the connections for addresses that hold few,
/// so that slow or many connections from some addresses cannot lock everybody else out. Any thread.
class ConnectionGuard {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        size_t connections = 256;
        size_t perAddress = 16;
        /// Connections beyond this many from one address together take at most half of `connections`.
        size_t fairShare = 4;
    };

    /// One connection, from `Started` to `Closed`.
    struct Watched;

    explicit ConnectionGuard(const Limits& limits);
    ConnectionGuard(const ConnectionGuard&) = delete;
    ~ConnectionGuard();

    /// An IPv4 address in network order.
    bool MayAccept(uint32_t address);
    /// `socket` is shut down at the deadline unless a later one is set before.
    Watched* Started(int socket, uint32_t address, Clock::time_point deadline);
    /// Does nothing for a null connection.
    void SetDeadline(Watched* connection, Clock::time_point deadline);
    void Closed(Watched* connection);

private:
    void Watch(const std::stop_token& stop);

    const Limits mLimits;
    std::mutex mMutex;
    std::condition_variable_any mWake;
    std::map<Watched*, std::unique_ptr<Watched>> mConnections;
    std::map<uint32_t, size_t> mPerAddress;
    /// The connections beyond the fair share of their addresses.
    size_t mExtra = 0;
    std::jthread mWatcher;
};

} // namespace Brickvale::Web
