#pragma once

#include "engine/network/socket/Endpoint.h"

#include <netinet/in.h>

#include <cstring>

// Conversions to and from the operating system's addresses, for the .cpp files of this folder only.
namespace Engine {

/// Holds either family; `size` is 0 when the endpoint cannot be expressed in the family that was asked for.
struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t size = sizeof(storage);

    sockaddr* Get() { return reinterpret_cast<sockaddr*>(&storage); }
};

inline SocketAddress ToSocketAddress(const Endpoint& endpoint, bool v6) {
    SocketAddress result;
    const IpAddress::Octets& octets = endpoint.address.AsOctets();
    if (v6) {
        sockaddr_in6 address{.sin6_family = AF_INET6, .sin6_port = htons(endpoint.port)};
        std::memcpy(&address.sin6_addr, octets.data(), octets.size());
        std::memcpy(&result.storage, &address, result.size = sizeof(address));
    } else if (endpoint.address.IsV4()) {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(endpoint.port)};
        std::memcpy(&address.sin_addr, &octets[octets.size() - sizeof(in_addr)], sizeof(in_addr));
        std::memcpy(&result.storage, &address, result.size = sizeof(address));
    } else {
        result.size = 0;
    }
    return result;
}

inline Endpoint ToEndpoint(const sockaddr& any) {
    IpAddress::Octets octets = IpAddress().AsOctets();
    if (any.sa_family == AF_INET6) {
        sockaddr_in6 address;
        std::memcpy(&address, &any, sizeof(address));
        std::memcpy(octets.data(), &address.sin6_addr, octets.size());
        return {IpAddress(octets), ntohs(address.sin6_port)};
    }
    sockaddr_in address;
    std::memcpy(&address, &any, sizeof(address));
    std::memcpy(&octets[octets.size() - sizeof(in_addr)], &address.sin_addr, sizeof(in_addr));
    return {IpAddress(octets), ntohs(address.sin_port)};
}

} // namespace Engine
