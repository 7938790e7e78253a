/*
 * Turns text and host names into addresses and endpoints, and back into text. Both families share
 * one 16-byte form, so parsing, resolving and printing differ only in which part of it they touch.
 */
#include "engine/network/socket/Endpoint.h"

#include "engine/core/Error.h"
#include "engine/network/socket/SocketAddress.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netdb.h>

#include <algorithm>
#include <charconv>
#include <memory>

namespace Engine {
namespace {

// The IPv4 bytes start here in the mapped form; the 12 before them are the fixed prefix.
constexpr size_t kV4Offset = 12;

std::string BracketIfV6(const std::string& host) {
    return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

} // namespace

std::optional<IpAddress> IpAddress::Parse(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string terminated(text);
    // The default already holds the mapped prefix, so an IPv4 parse fills in just the last four
    // bytes, while an IPv6 parse overwrites all sixteen.
    Octets octets = IpAddress().mOctets;
    if (inet_pton(AF_INET, terminated.c_str(), &octets[kV4Offset]) == 1 ||
        inet_pton(AF_INET6, terminated.c_str(), octets.data()) == 1) {
        return IpAddress(octets);
    }
    return std::nullopt;
}

IpAddress IpAddress::Resolve(const std::string& host) {
    if (const auto literal = Parse(host)) {
        return *literal;
    }
    addrinfo hints{};
    // Naming one socket type keeps the system from listing the same address once for each type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* first = nullptr;
    if (const int error = getaddrinfo(host.c_str(), nullptr, &hints, &first); error != 0) {
        throw SystemError(fmt::format("{}: {}", host, gai_strerror(error)));
    }
    // Frees the list on every way out, also if a conversion throws.
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(first, freeaddrinfo);
    for (const addrinfo* entry = first; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            return ToEndpoint(*entry->ai_addr).address;
        }
    }
    return ToEndpoint(*first->ai_addr).address;
}

bool IpAddress::IsV4() const {
    const IpAddress mapped;
    return std::equal(mOctets.begin(), mOctets.begin() + kV4Offset, mapped.mOctets.begin());
}

std::string IpAddress::ToString() const {
    char text[INET6_ADDRSTRLEN];
    return IsV4() ? inet_ntop(AF_INET, &mOctets[kV4Offset], text, sizeof(text))
                  : inet_ntop(AF_INET6, mOctets.data(), text, sizeof(text));
}

std::optional<Endpoint> Endpoint::Parse(std::string_view text) {
    // The last colon, since an IPv6 host has colons of its own: "[::1]:80" splits into "[::1]" and
    // "80".
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view host = text.substr(0, colon);
    if (host.starts_with('[') && host.ends_with(']')) {
        host = host.substr(1, host.size() - 2);
    }
    const std::optional<IpAddress> address = IpAddress::Parse(host);
    uint16_t port = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + colon + 1, end, port);
    // A port must use up the text and fit 16 bits: "80x" stops early, "70000" is out of range, and
    // an empty one is no number.
    if (!address || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return Endpoint{*address, port};
}

std::string Endpoint::ToString() const {
    return fmt::format("{}:{}", BracketIfV6(address.ToString()), port);
}

std::string Uri::ToString() const {
    const std::string withoutPort = fmt::format("{}://{}", scheme, BracketIfV6(host));
    return port == 0 ? withoutPort : fmt::format("{}:{}", withoutPort, port);
}

} // namespace Engine
