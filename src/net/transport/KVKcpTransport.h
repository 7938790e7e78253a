#pragma once

#include "engine/core/SystemTimer.h"
#include "engine/network/transport/UdpClient.h"
#include "engine/network/transport/UdpServer.h"
#include "engine/network/transport/UdpTransport.h"

namespace Brickvale {

/// Takes a punch-through datagram, marker included. The bytes are valid only during the call.
using ProcessMethod = std::function<void(Engine::ByteSpan datagram, const Engine::Endpoint& sender)>;

/// A client whose socket exists before it connects, so that the connection uses the port that a punch has opened.
class KVKcpClient final : public Engine::UdpClient {
public:
    ProcessMethod processMessageCallback;
    /// Punch datagrams are not to be read: from authentication until the disconnect, and after `Stop`.
    bool natPunchStop = false;

    /// Opens the socket unless there is one. With `createPunchTask`, a new socket is polled ten times a second.
    void EnsureStarted(bool createPunchTask = false);
    /// Reads at most one datagram, and drops it unless it is a punch datagram. Not while connecting or connected,
    /// when all that arrives belongs to the game.
    void ReceivePunchLoop();
    /// Ends a connection and closes the socket.
    void Stop();

private:
    void OnAuthenticated() override { natPunchStop = true; }
    void OnDisconnected() override { natPunchStop = false; }

    Engine::SystemTimer mPoller;
};

/// A server that hands the punch datagrams on its port to a callback.
class KVKcpServer final : public Engine::UdpServer {
public:
    bool supportNATPunch = false;
    ProcessMethod processMessageCallback;

private:
    bool Divert(const Engine::Datagram& datagram) override;
};

/// The game's transport. It shares its socket with the punch-through client, whose datagrams start with 0xFF, so that
/// the game's traffic passes through the NAT mapping that the punch has opened.
class KVKcpTransport final : public Engine::UdpTransport {
public:
    /// Read at creation.
    bool supportNATPunch = false;

    KVKcpTransport();

    KVKcpClient& Client() const { return static_cast<KVKcpClient&>(UdpTransport::Client()); }
    KVKcpServer& Server() const { return static_cast<KVKcpServer&>(UdpTransport::Server()); }

    void SetNatPunchCallback(const ProcessMethod& callback);
    /// Sends through the server's socket, else the client's, and returns the bytes sent; -1 when there is neither.
    /// Throws SystemError.
    int SendMessage(Engine::ByteSpan datagram, const Engine::Endpoint& receiver) const;

private:
    void OnCreate() override;
    void OnDestroy() override;
};

} // namespace Brickvale
