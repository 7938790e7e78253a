#pragma once

#include "engine/core/Component.h"
#include "engine/network/socket/Endpoint.h"
#include "engine/network/transport/TransportTypes.h"

namespace Engine {

/// Carries small packets between a server and its clients. Whoever uses it sets the callbacks and makes the four
/// per-frame calls, also for a side that is not in use: an ended connection may still be delivering what it sent.
/// Operations on a connection that has gone do nothing.
class Transport : public Component {
public:
    ClientCallbacks clientCallbacks;
    ServerCallbacks serverCallbacks;

    virtual bool Available() const { return true; }
    /// The largest packet that the link carries.
    virtual size_t GetMaxPacketSize(Channel channel) const = 0;
    /// The most that one send may be given: less than the packet size if this transport adds to it.
    virtual size_t GetMaxPayloadSize(Channel channel) const { return GetMaxPacketSize(channel); }
    /// Seconds of silence that end a connection.
    virtual void SetTimeout(double seconds) = 0;
    /// Ends both sides, and may wait a little for what they had sent to arrive.
    virtual void Shutdown() = 0;

    /// The outcome is reported through the callbacks.
    virtual void ClientConnect(const Uri& server) = 0;
    virtual bool ClientConnected() const = 0;
    /// False while further reliable packets should be held back.
    virtual bool ClientHasRoom() const = 0;
    virtual void ClientSend(ByteSpan packet, Channel channel) = 0;
    virtual void ClientDisconnect() = 0;
    virtual void ClientEarlyUpdate() = 0;
    virtual void ClientLateUpdate() = 0;

    /// Throws SystemError when it cannot listen.
    virtual void ServerStart(size_t maxConnections) = 0;
    virtual bool ServerActive() const = 0;
    /// The scheme and port to join by; the host is empty.
    virtual Uri ServerUri() const = 0;
    virtual std::string ServerGetClientAddress(ConnectionId id) const = 0;
    virtual bool ServerHasRoom(ConnectionId id) const = 0;
    virtual void ServerSend(ConnectionId id, ByteSpan packet, Channel channel) = 0;
    virtual void ServerDisconnect(ConnectionId id) = 0;
    /// Raises no callbacks.
    virtual void ServerStop() = 0;
    virtual void ServerEarlyUpdate() = 0;
    virtual void ServerLateUpdate() = 0;
};

} // namespace Engine
