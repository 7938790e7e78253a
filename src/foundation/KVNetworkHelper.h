#pragma once

#include <optional>
#include <string>

namespace KVCommon::KVNetworkHelper {

/// For the older avatar motor, which always runs as if there were no network.
inline constexpr bool kIsClient = false;
inline constexpr bool kIsServer = false;

/// The IPv4 address under which others on the local network reach this machine: the first that its host name resolves
/// to, else that of its first interface that is up. Never a loopback address; nothing if there is no other.
std::optional<std::string> LocalIPAddress();

} // namespace KVCommon::KVNetworkHelper
