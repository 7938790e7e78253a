#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// An IPv4 or IPv6 address. The default is 0.0.0.0.
class IpAddress {
public:
    /// In network order; an IPv4 address is held in its mapped form, ::ffff:a.b.c.d.
    using Octets = std::array<uint8_t, 16>;

    constexpr IpAddress() = default;
    constexpr explicit IpAddress(const Octets& octets) : mOctets(octets) {}
    constexpr IpAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
        : mOctets{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, a, b, c, d} {}

    static constexpr IpAddress Any() { return {}; }
    static constexpr IpAddress AnyV6() { return IpAddress(Octets{}); }
    static constexpr IpAddress Loopback() { return {127, 0, 0, 1}; }
    static constexpr IpAddress Broadcast() { return {255, 255, 255, 255}; }

    /// Dotted decimal or IPv6 text; never a name.
    static std::optional<IpAddress> Parse(std::string_view text);

    /// An address as it stands, or the first address of a name, IPv4 preferred. Blocks while it asks, and throws
    /// SystemError when the name has no address.
    static IpAddress Resolve(const std::string& host);

    bool IsV4() const;
    const Octets& AsOctets() const { return mOctets; }
    std::string ToString() const;

    auto operator<=>(const IpAddress&) const = default;

private:
    Octets mOctets{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0};
};

struct Endpoint {
    IpAddress address;
    uint16_t port = 0;

    /// "a.b.c.d:port" or "[v6]:port".
    static std::optional<Endpoint> Parse(std::string_view text);
    std::string ToString() const;

    auto operator<=>(const Endpoint&) const = default;
};

/// Where a server can be joined: "scheme://host:port".
struct Uri {
    std::string scheme;
    std::string host;  ///< A name or an address, without brackets.
    uint16_t port = 0; ///< 0 stands for the transport's own port.

    std::string ToString() const;

    bool operator==(const Uri&) const = default;
};

} // namespace Engine
