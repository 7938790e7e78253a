#pragma once

#include "engine/network/transport/Transport.h"

#include <memory>

namespace Engine {

class UdpClient;
class UdpServer;

/// The reliable UDP protocol of docs/protocol.md as a transport.
class UdpTransport : public Transport {
public:
    static constexpr std::string_view kScheme = "kcp";

    /// Where the server listens, and where a client goes when the address names no port.
    uint16_t port = 7777;

    UdpTransport();
    ~UdpTransport() override;

    UdpClient& Client() const { return *mClient; }
    UdpServer& Server() const { return *mServer; }

    size_t GetMaxPacketSize(Channel channel) const override;
    void SetTimeout(double seconds) override;
    void Shutdown() override;

    void ClientConnect(const Uri& server) override;
    bool ClientConnected() const override;
    bool ClientHasRoom() const override;
    void ClientSend(ByteSpan packet, Channel channel) override;
    void ClientDisconnect() override;
    void ClientEarlyUpdate() override;
    void ClientLateUpdate() override;

    /// Listens on `port`, unless `Server()` has been started on a socket already.
    void ServerStart(size_t maxConnections) override;
    bool ServerActive() const override;
    Uri ServerUri() const override;
    std::string ServerGetClientAddress(ConnectionId id) const override;
    bool ServerHasRoom(ConnectionId id) const override;
    void ServerSend(ConnectionId id, ByteSpan packet, Channel channel) override;
    void ServerDisconnect(ConnectionId id) override;
    void ServerStop() override;
    void ServerEarlyUpdate() override;
    void ServerLateUpdate() override;

protected:
    UdpTransport(std::unique_ptr<UdpClient> client, std::unique_ptr<UdpServer> server);

private:
    std::unique_ptr<UdpClient> mClient;
    std::unique_ptr<UdpServer> mServer;
};

} // namespace Engine
