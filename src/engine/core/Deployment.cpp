/*
 * Builds the settings of an installation from environment variables on top of the defaults in the
 * header. Most go through Read, whose callback stores the value and then judges it; a refusal
 * throws, so half-filled settings never reach the caller.
 */
#include "engine/core/Deployment.h"

#include "engine/core/Error.h"
#include "engine/core/Text.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace Engine {

namespace {

std::optional<uint16_t> ParsePort(std::string_view text) {
    // Text that is no number stays empty, and 0 becomes empty, so callers can use 0 as their mark
    // for a bad port.
    const auto port = Text::Parse<uint16_t>(text);
    return port == 0 ? std::nullopt : port;
}

/// Hands a variable that is set to `take`, which answers whether the value is good.
void Read(const char* variable, std::string_view expected, const std::function<bool(const std::string&)>& take) {
    const char* value = std::getenv(variable);
    if (value && *value && !take(value)) {
        throw DataError(fmt::format("{} is \"{}\", but must be {}", variable, value, expected));
    }
}

/// Both ends turn the key into the cipher's key through its ASCII bytes, so any other character would weaken it.
bool IsPrintableAscii(char character) {
    return character >= ' ' && character <= '~';
}

} // namespace

std::optional<HostAndPort> HostAndPort::Parse(std::string_view text, uint16_t defaultPort) {
    const size_t colon = text.find(':');
    // Without a colon, substr takes the whole text as the host. With a default of 7770, "box"
    // gives box and 7770, while "box:0" and ":80" give nothing.
    const std::string_view host = text.substr(0, colon);
    const uint16_t port = colon == std::string_view::npos ? defaultPort : ParsePort(text.substr(colon + 1)).value_or(0);
    if (host.empty() || host.find_first_of(" /") != std::string_view::npos || port == 0) {
        return std::nullopt;
    }
    return HostAndPort{std::string(host), port};
}

Deployment Deployment::FromEnvironment() {
    Deployment settings;
    Read("BRICKVALE_PORT", "a port from 1 to 65535", [&](const std::string& value) {
        settings.port = ParsePort(value).value_or(0);
        return settings.port != 0;
    });
    Read("BRICKVALE_MASTER", "HOST or HOST:PORT", [&](const std::string& value) {
        // The port still holds its default here and serves a value without one. A failed parse
        // leaves port 0, which the next line refuses.
        settings.master = HostAndPort::Parse(value, settings.master.port).value_or(HostAndPort());
        return settings.master.port != 0;
    });
    Read("BRICKVALE_LAN_ADDRESS", "an IPv4 address", [&](const std::string& value) {
        settings.lanAddress = value;
        in_addr address{};
        // Only the verdict is used, and the text itself is kept. A host name fails, as inet_pton
        // takes numeric addresses alone.
        return inet_pton(AF_INET, value.c_str(), &address) == 1;
    });
    Read("BRICKVALE_WEB_URL", "an address that starts with https://", [&](const std::string& value) {
        settings.webUrl = value.ends_with('/') ? value : value + '/';
        return value.starts_with("https://") && !value.ends_with("//");
    });
    Read("BRICKVALE_WEB_CA", "the path of a certificate file", [&](const std::string& value) {
        settings.webCertificateFile = value;
        std::error_code ignored;
        return std::filesystem::is_regular_file(value, ignored);
    });
    Read("BRICKVALE_XR", "\"simulated\" or \"none\"", [&](const std::string& value) {
        settings.simulatedHeadset = value == "simulated";
        return settings.simulatedHeadset || value == "none";
    });
    // Kept out of Read, whose error quotes the value: this one names only the variable.
    if (const char* key = std::getenv("BRICKVALE_NET_KEY"); key && *key) {
        settings.netKey = key;
        if (!std::ranges::all_of(settings.netKey, IsPrintableAscii)) {
            throw DataError("BRICKVALE_NET_KEY must be made of printable ASCII characters");
        }
    }
    if (const char* mode = std::getenv("BRICKVALE_START_MODE"); mode && *mode) {
        settings.startMode = mode;
    }
    if (const char* world = std::getenv("BRICKVALE_START_WORLD")) {
        settings.startWorld = world;
    }
    return settings;
}

} // namespace Engine
