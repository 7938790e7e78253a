/*
 * The accepting side asks `MayAccept`, registers the connection with `Started`, moves its deadline
 * as it makes progress, and ends with `Closed`. A watcher thread shuts down sockets whose deadline
 * has passed. One mutex guards the connections and both counts.
 */
#include "webservice/ConnectionGuard.h"

#include <sys/socket.h>

namespace Brickvale::Web {
namespace {

constexpr std::chrono::milliseconds kWatchInterval{100};

} // namespace

struct ConnectionGuard::Watched {
    int socket = -1;
    uint32_t address = 0;
    Clock::time_point deadline;
};

// The thread starts at once and uses the other members, so `mWatcher` has to stay the last one
// declared.
ConnectionGuard::ConnectionGuard(const Limits& limits)
    : mLimits(limits), mWatcher([this](const std::stop_token& stop) { Watch(stop); }) {}

ConnectionGuard::~ConnectionGuard() {
    mWatcher.request_stop();
    mWatcher.join();
}

// Reserves nothing: the counts change only in `Started`.
bool ConnectionGuard::MayAccept(uint32_t address) {
    const std::scoped_lock lock(mMutex);
    const auto found = mPerAddress.find(address);
    const size_t held = found == mPerAddress.end() ? 0 : found->second;
    if (mConnections.size() >= mLimits.connections || held >= mLimits.perAddress) {
        return false;
    }
    // With the default limits, an address that holds 4 connections gets a fifth only while fewer
    // than 128 such extras exist.
    return held < mLimits.fairShare || mExtra < mLimits.connections / 2;
}

ConnectionGuard::Watched* ConnectionGuard::Started(int socket, uint32_t address, Clock::time_point deadline) {
    const std::scoped_lock lock(mMutex);
    auto connection = std::make_unique<Watched>(Watched{socket, address, deadline});
    Watched* watched = connection.get();
    mConnections.emplace(watched, std::move(connection));
    // Counts the new connection first, so the fifth is the first extra one.
    if (++mPerAddress[address] > mLimits.fairShare) {
        ++mExtra;
    }
    return watched;
}

void ConnectionGuard::SetDeadline(Watched* connection, Clock::time_point deadline) {
    const std::scoped_lock lock(mMutex);
    if (connection) {
        connection->deadline = deadline;
    }
}

// Needs a pointer from `Started` that has not been closed yet, and frees it.
void ConnectionGuard::Closed(Watched* connection) {
    const std::scoped_lock lock(mMutex);
    const auto held = mPerAddress.find(connection->address);
    // Compares the count before the decrement, mirroring `Started`: going from 5 to 4 gives back
    // one extra.
    if (held->second-- > mLimits.fairShare) {
        --mExtra;
    }
    if (held->second == 0) {
        mPerAddress.erase(held);
    }
    mConnections.erase(connection);
}

void ConnectionGuard::Watch(const std::stop_token& stop) {
    std::unique_lock lock(mMutex);
    while (!stop.stop_requested()) {
        // The condition is never true, so this waits the full interval unless a stop is requested,
        // with the mutex released. A deadline may thus be noticed about 100 ms late.
        mWake.wait_for(lock, stop, kWatchInterval, [] { return false; });
        const Clock::time_point now = Clock::now();
        for (const auto& [key, connection] : mConnections) {
            if (connection->deadline <= now) {
                // The connection's own thread then fails to read, and closes it. The socket stays open until then,
                // so that its number cannot be taken by another meanwhile.
                shutdown(connection->socket, SHUT_RDWR);
                // Keeps later rounds from shutting the same socket down again.
                connection->deadline = Clock::time_point::max();
            }
        }
    }
}

} // namespace Brickvale::Web
