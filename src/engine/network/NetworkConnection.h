#pragma once

#include "engine/core/Ref.h"
#include "engine/network/MessageStream.h"
#include "engine/network/transport/TransportTypes.h"

#include <functional>
#include <map>

namespace Engine {

class NetworkIdentity;
class Transport;

/// The server's view of one client, or a client's view of its server. Keep it only in a `Ref`.
class NetworkConnection final : public Object {
public:
    /// The id of a host's own client.
    static constexpr ConnectionId kLocalId = 0;

    enum class Peer { Client, Server };

    /// `peer` is who is at the other end.
    NetworkConnection(Peer peer, ConnectionId id, std::string address);
    NetworkConnection(const NetworkConnection&) = delete;

    ConnectionId Id() const { return mId; }
    const std::string& Address() const { return mAddress; }
    /// Between a host's server and its own client.
    bool IsLocal() const { return mId == kLocalId; }
    /// The client has asked for the networked objects.
    bool IsReady() const { return mReady; }
    /// The client's player object, if it has one.
    NetworkIdentity* Player() const { return mPlayer; }

    /// Leaves at the end of the frame. A local connection, too, delivers later and never from within this call.
    template <NetMessage T>
    void Send(const T& message, Channel channel = Channel::Reliable) {
        Send(PackMessage(message), channel);
    }
    void Send(PackedMessage message, Channel channel = Channel::Reliable);

    /// Ends the connection when the network is next pumped. Nothing further is sent or handled.
    void Disconnect() { mClosing = true; }
    bool IsClosing() const { return mClosing; }

private:
    friend class NetworkClient;
    friend class NetworkServer;

    using Handler = std::function<void(NetworkConnection&, NetReader&)>;
    using Handlers = std::map<MessageId, Handler>;

    void Feed(ByteSpan packet, Channel channel);
    /// False when no message waits.
    bool HandleNextMessage(const Handlers& handlers);
    void Flush(Transport& transport);
    void Reject(std::string_view reason);

    Peer mPeer;
    ConnectionId mId;
    std::string mAddress;
    Ref<NetworkConnection> mLocalPartner;
    MessageCutter mReliable;
    MessageCutter mUnreliable;
    MessageAssembler mAssembler;
    std::deque<PackedMessage> mInbox;
    Ref<NetworkIdentity> mPlayer;
    bool mAnnounced = false;
    bool mReady = false;
    bool mPlayerRequested = false;
    bool mClosing = false;
    /// The peer has left, but what it sent before is still to be handled.
    bool mPeerLeft = false;
};

} // namespace Engine
