#pragma once

#include <optional>
#include <string>

namespace KVCommon::KVNetworkHelper {

/// The IPv4 address under which others on the local network reach this machine: the first that its host name resolves
/// to, else that of its first interface that is up. Never a loopback address; nothing if there is no other.
std::optional<std::string> LocalIPAddress();

} // namespace KVCommon::KVNetworkHelper
