#pragma once

#include "engine/core/Bytes.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Engine {

enum class Channel : uint8_t {
    Reliable = 0,   ///< Every packet arrives, once and in order.
    Unreliable = 1, ///< A packet arrives at most once, in any order.
};

/// Names a client on its server. A transport counts from 1 and never uses an id twice.
using ConnectionId = int32_t;

enum class TransportError { DnsResolve, Refused, Timeout, InvalidReceive, Unexpected };

/// What a client tells its user. A callback may call back into the client, also to disconnect it.
struct ClientCallbacks {
    std::function<void()> connected = [] {};
    std::function<void(ByteSpan packet, Channel)> received = [](ByteSpan, Channel) {};
    /// Ends every attempt to connect exactly once, whether it had succeeded or not.
    std::function<void()> disconnected = [] {};
    std::function<void(TransportError, const std::string& reason)> failed = [](TransportError, const std::string&) {};
};

/// What a server tells its user. A callback may call back into the server, also to stop it.
struct ServerCallbacks {
    std::function<void(ConnectionId, const std::string& address)> connected = [](ConnectionId, const std::string&) {};
    std::function<void(ConnectionId, ByteSpan packet, Channel)> received = [](ConnectionId, ByteSpan, Channel) {};
    std::function<void(ConnectionId)> disconnected = [](ConnectionId) {};
    std::function<void(ConnectionId, TransportError, const std::string& reason)> failed =
        [](ConnectionId, TransportError, const std::string&) {};
};

} // namespace Engine
