#pragma once

#include "engine/core/Bytes.h"
#include "engine/network/socket/Endpoint.h"

#include <optional>
#include <span>

namespace Engine {

struct Datagram {
    /// Points into the buffer that was given to `Receive`.
    ByteSpan data;
    Endpoint sender;
    /// The datagram was longer than the buffer, and `data` is only its start.
    bool truncated = false;
};

/// What the protocols need of a socket: UdpSocket in the game, a simulated link in tests.
class DatagramSocket {
public:
    virtual ~DatagramSocket() = default;

    /// Returns the bytes sent, or 0 when the system had no room for the datagram. Throws SystemError.
    virtual size_t SendTo(ByteSpan data, const Endpoint& receiver) = 0;

    /// The next waiting datagram, if there is one. Never blocks. Throws SystemError.
    virtual std::optional<Datagram> Receive(std::span<uint8_t> buffer) = 0;

    /// From now on only datagrams of `peer` arrive.
    virtual void Connect(const Endpoint& peer) = 0;
    virtual bool IsConnected() const = 0;

    /// The system may grant less.
    virtual void SetBufferSizes(int bytes) = 0;

    /// The port is 0 until the socket is bound or has sent.
    virtual Endpoint LocalEndpoint() const = 0;
};

} // namespace Engine
