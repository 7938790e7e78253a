/*
 * Picks one IPv4 address for this machine from two sources: its running network interfaces and
 * what its host name resolves to. Both lists pass through the same filter, which drops loopback
 * and other address families. The interfaces decide which addresses are valid, and the host name
 * only chooses among them.
 */
#include "foundation/KVNetworkHelper.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace KVCommon::KVNetworkHelper {

namespace {

/// In network byte order.
using Addresses = std::vector<in_addr_t>;

void AddIfReachable(Addresses& addresses, const sockaddr* candidate) {
    if (candidate && candidate->sa_family == AF_INET) {
        const in_addr_t address = reinterpret_cast<const sockaddr_in*>(candidate)->sin_addr.s_addr;
        // The shift leaves the first octet, so the whole 127.x.x.x block is dropped. It needs host
        // byte order, while the stored address stays in network order.
        if (ntohl(address) >> IN_CLASSA_NSHIFT != IN_LOOPBACKNET) {
            addresses.push_back(address);
        }
    }
}

Addresses InterfaceAddresses() {
    Addresses addresses;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) == 0) {
        for (const ifaddrs* interface = interfaces; interface; interface = interface->ifa_next) {
            if ((interface->ifa_flags & IFF_RUNNING) != 0) {
                AddIfReachable(addresses, interface->ifa_addr);
            }
        }
        freeifaddrs(interfaces);
    }
    return addresses;
}

Addresses HostNameAddresses() {
    Addresses addresses;
    // One element longer than the length passed to `gethostname` and zeroed, so the name is
    // terminated even if it is cut short.
    std::array<char, HOST_NAME_MAX + 1> name{};
    const addrinfo hints{.ai_family = AF_INET};
    addrinfo* entries = nullptr;
    if (gethostname(name.data(), HOST_NAME_MAX) == 0 && getaddrinfo(name.data(), nullptr, &hints, &entries) == 0) {
        for (const addrinfo* entry = entries; entry; entry = entry->ai_next) {
            AddIfReachable(addresses, entry->ai_addr);
        }
        freeaddrinfo(entries);
    }
    return addresses;
}

} // namespace

std::optional<std::string> LocalIPAddress() {
    const Addresses own = InterfaceAddresses();
    if (own.empty()) {
        return std::nullopt;
    }

    // Resolving can wait on a name server, so it is done only where there is a choice to make.
    const Addresses named = own.size() > 1 ? HostNameAddresses() : Addresses();
    // The order of `named` decides, not that of `own`. A name that resolves only to addresses no
    // running interface has falls back to the first interface.
    const auto preferred = std::ranges::find_first_of(named, own);
    const in_addr address{preferred != named.end() ? *preferred : own.front()};
    std::array<char, INET_ADDRSTRLEN> text{};
    return inet_ntop(AF_INET, &address, text.data(), text.size());
}

} // namespace KVCommon::KVNetworkHelper
