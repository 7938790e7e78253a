#pragma once

#include "engine/network/transport/UdpPeer.h"

#include <array>
#include <list>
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
    /// Ends every connection as `Disconnect` does, but raises no callback. The socket is kept while they leave.
    void Stop();
    bool IsActive() const { return mListening; }
    /// Connections that have been ended still deliver what they had sent.
    bool IsLeaving() const { return !mLeaving.empty(); }

    /// These four accept the id of a client that has gone.
    void Send(ConnectionId id, ByteSpan packet, Channel channel);
    bool HasRoom(ConnectionId id) const;
    /// Ends the connection at once for the caller. What was sent to the client reliably goes on being resent, by the
    /// calls to `Receive` and `Flush` that follow, until it is acknowledged or the client seems gone.
    void Disconnect(ConnectionId id);
    std::optional<Endpoint> ClientEndpoint(ConnectionId id) const;

    /// Reads what has arrived, and notices time-outs.
    void Receive(double now);
    void Flush(double now);

    /// Null unless active.
    DatagramSocket* NativeSocket() const { return IsActive() ? mSocket.get() : nullptr; }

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
    void HandleLeaving(const Endpoint& sender, uint64_t token, UdpProtocol::Kind kind, NetReader& reader);
    void Leave(UdpPeer peer);
    /// Sends the notices at once, and lets the socket go unless listening.
    void EndLeaving();
    void Accept(const Endpoint& sender, uint64_t token, uint64_t issueTime);
    void DropSilentClients();
    void Remove(ConnectionId id);
    uint64_t MakeToken(const Endpoint& client, uint64_t nonce, uint64_t issueTime) const;
    uint64_t ClockMilliseconds() const;
    bool HasExpired(uint64_t issueTime) const;

    std::unique_ptr<DatagramSocket> mSocket;
    bool mListening = false;
    std::list<UdpPeer> mLeaving;
    std::map<ConnectionId, Client> mClients;
    std::map<Endpoint, ConnectionId> mIdByEndpoint;
    /// (issue time, token) of ended connections, until they expire: a replayed join must not bring one back.
    std::set<std::pair<uint64_t, uint64_t>> mSpentTokens;
    std::array<uint64_t, 4> mSecret{};
    ConnectionId mLastId = 0;
    AttentiveClock mClock;
};

} // namespace Engine
