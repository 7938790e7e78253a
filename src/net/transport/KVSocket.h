#pragma once

#include "engine/network/socket/UdpSocket.h"

#include <functional>

namespace KVNetwork {

/// A minimal IPv4 UDP endpoint whose sends go to whoever it last heard from. Failures throw Engine::SystemError.
class KVSocket {
public:
    using Log = std::function<void(const std::string&)>;

    /// By default, a line on standard output.
    Log logCB;

    KVSocket();

    /// Binds the socket. What it sends is not forwarded beyond the local network.
    void Server(const std::string& address, uint16_t port, bool blocking);
    /// Only aims the socket: nothing is bound or connected.
    void Client(const std::string& address, uint16_t port, bool blocking);
    bool IsServer() const { return mIsServer; }

    /// Returns the size of one datagram, or 0 at once when none waits.
    size_t Receive(std::span<uint8_t> buffer);
    size_t Send(Engine::ByteSpan datagram) { return mSocket.SendTo(datagram, mTarget); }

private:
    Engine::UdpSocket mSocket;
    Engine::Endpoint mTarget;
    bool mIsServer = false;
};

} // namespace KVNetwork
