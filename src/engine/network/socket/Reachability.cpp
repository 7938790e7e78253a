#include "engine/network/socket/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <chrono>

namespace Engine::Reachability {
namespace {

constexpr std::chrono::seconds kPollInterval{1};

std::optional<bool> gOverride;

bool AnyInterfaceIsUp() {
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0) {
        // Not being able to ask is no reason to end a running game.
        return true;
    }
    bool found = false;
    for (const ifaddrs* entry = first; entry && !found; entry = entry->ifa_next) {
        const bool hasAddress =
            entry->ifa_addr && (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6);
        found = hasAddress && (entry->ifa_flags & IFF_UP) != 0;
    }
    freeifaddrs(first);
    return found;
}

} // namespace

bool IsNetworkReachable() {
    if (gOverride) {
        return *gOverride;
    }
    static std::chrono::steady_clock::time_point nextPoll;
    static bool reachable = true;
    if (const auto now = std::chrono::steady_clock::now(); now >= nextPoll) {
        nextPoll = now + kPollInterval;
        reachable = AnyInterfaceIsUp();
    }
    return reachable;
}

void Override(std::optional<bool> reachable) {
    gOverride = reachable;
}

} // namespace Engine::Reachability
