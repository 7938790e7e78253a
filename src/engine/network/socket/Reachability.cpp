/*
 * Asks the system for its interface list, to tell whether a network is up and to find a hardware
 * address. The reachability answer is cached between polls in unguarded statics, and an override
 * takes precedence over it without changing it.
 */
#include "engine/network/socket/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>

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
        // An entry may come without an address, so the pointer is tested before the family.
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
        // Set before asking, so a failed query also waits out the interval.
        nextPoll = now + kPollInterval;
        reachable = AnyInterfaceIsUp();
    }
    return reachable;
}

Bytes HardwareAddress() {
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0) {
        return {};
    }
    Bytes address;
    for (const ifaddrs* entry = first; entry && address.empty(); entry = entry->ifa_next) {
        // Equal to IFF_UP only if that flag is set and the loopback flag is not.
        const bool isUp = (entry->ifa_flags & (IFF_UP | IFF_LOOPBACK)) == IFF_UP;
        if (isUp && entry->ifa_addr && entry->ifa_addr->sa_family == AF_PACKET) {
            const auto& link = *reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            // The reported length can exceed the array, so it is capped. A length of 0 leaves the
            // result empty, and the search goes on.
            address.assign(link.sll_addr, link.sll_addr + std::min<size_t>(link.sll_halen, sizeof(link.sll_addr)));
        }
    }
    freeifaddrs(first);
    return address;
}

void Override(std::optional<bool> reachable) {
    gOverride = reachable;
}

} // namespace Engine::Reachability
