#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// A host's name or IPv4 address, with a port.
struct HostAndPort {
    std::string host;
    uint16_t port = 0;

    /// From "host:port", or from "host" alone if `defaultPort` is not 0.
    static std::optional<HostAndPort> Parse(std::string_view text, uint16_t defaultPort = 0);

    bool operator==(const HostAndPort&) const = default;
};

/// The values that belong to an installation rather than to a player, each from its environment variable.
struct Deployment {
    static constexpr uint16_t kDefaultPort = 7777;

    /// BRICKVALE_PORT: the UDP port of a hosted game.
    uint16_t port = kDefaultPort;
    /// BRICKVALE_MASTER: the master server.
    HostAndPort master{"localhost", 7770};
    /// BRICKVALE_LAN_ADDRESS: where the local-network search is sent.
    std::string lanAddress = "255.255.255.255";
    /// BRICKVALE_WEB_URL: the web service; always ends in '/'.
    std::string webUrl = "https://localhost:8443/brickvale/upload/";
    /// BRICKVALE_WEB_CA: a certificate file to trust beside the system's store, or empty.
    std::string webCertificateFile;
    /// BRICKVALE_START_MODE: a name that the game checks.
    std::string startMode = "Default";
    /// BRICKVALE_START_WORLD
    std::string startWorld;
    /// BRICKVALE_XR=simulated
    bool simulatedHeadset = false;
    /// BRICKVALE_NET_KEY: the key that the game traffic of a host and its guests is enciphered with, or empty for
    /// none. A secret: it is never logged or shown, not even when it is refused.
    std::string netKey;

    /// An unset or empty variable keeps its default. A bad one throws a `DataError` that names it.
    static Deployment FromEnvironment();
};

} // namespace Engine
