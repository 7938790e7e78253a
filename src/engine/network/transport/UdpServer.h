#pragma once

#include "engine/network/transport/UdpPeer.h"

#include <array>
#include <map>
#include <memory>

namespace Engine {

/// The listening end of the reliable UDP protocol. Times are seconds on any steady clock. Main thread only.
///
/// It keeps nothing about a stranger: the token that a client must echo is a keyed hash of its endpoint.
class UdpServer {
public:
    ServerCallbacks callbacks;
    UdpSettings settings;

    virtual ~UdpServer();

    /// Throws SystemError when the port cannot be had.
    void Start(uint16_t port);
    void Start(std::unique_ptr<DatagramSocket> socket);
    /// Tells every client, but raises no callback.
    void Stop();
    bool IsActive() const { return mSocket != nullptr; }

    /// These four accept the id of a client that has gone.
    void Send(ConnectionId id, ByteSpan packet, Channel channel);
    bool HasRoom(ConnectionId id) const;
    void Disconnect(ConnectionId id);
    std::optional<Endpoint> ClientEndpoint(ConnectionId id) const;

    /// Reads what has arrived, and notices time-outs.
    void Receive(double now);
    void Flush(double now);

    /// Null unless active.
    DatagramSocket* NativeSocket() const { return mSocket.get(); }

protected:
    /// Sees each datagram first; true takes it away from the protocol. It may stop the server.
    virtual bool Divert(const Datagram&) { return false; }

private:
    struct Client {
        UdpPeer peer;
        uint64_t issueTime;
    };

    void ReceiveDatagrams();
    void HandleDatagram(const Datagram& datagram);
    void HandleHello(const Datagram& datagram, uint64_t nonce, NetReader& reader);
    void HandleJoin(const Endpoint& sender, uint64_t token, NetReader& reader);
    void HandleTraffic(ConnectionId id, UdpProtocol::Kind kind, NetReader& reader);
    void Accept(const Endpoint& sender, uint64_t token, uint64_t issueTime);
    void DropSilentClients();
    void Remove(ConnectionId id);
    uint64_t MakeToken(const Endpoint& client, uint64_t nonce, uint64_t issueTime) const;
    uint64_t ClockMilliseconds() const;
    bool HasExpired(uint64_t issueTime) const;

    std::unique_ptr<DatagramSocket> mSocket;
    std::map<ConnectionId, Client> mClients;
    std::map<Endpoint, ConnectionId> mIdByEndpoint;
    /// (issue time, token) of ended connections, until they expire: a replayed join must not bring one back.
    std::set<std::pair<uint64_t, uint64_t>> mSpentTokens;
    std::array<uint64_t, 4> mSecret{};
    ConnectionId mLastId = 0;
    AttentiveClock mClock;
};

} // namespace Engine
