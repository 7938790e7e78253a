/*
 * Carries packed messages between the two ends of a session. Outgoing messages collect in two
 * cutters until Flush turns them into transport packets. Incoming packets go through Feed, which
 * joins them into whole messages in the inbox, and HandleNextMessage takes these out one at a
 * time. A local connection skips the packets and puts each message straight into its partner's
 * inbox.
 */
#include "engine/network/NetworkConnection.h"

#include "engine/core/Log.h"
#include "engine/network/transport/Transport.h"

namespace Engine {
namespace {

constexpr size_t kLargestBacklog = 32 << 20;
/// Of one client's messages in one frame. Play stays far below the second even after a stall of the whole time-out.
constexpr size_t kMostUnreliableWaiting = 4096;
constexpr size_t kMostWaiting = 4 * kMostUnreliableWaiting;

} // namespace

NetworkConnection::NetworkConnection(Peer peer, ConnectionId id, std::string address)
    : mPeer(peer), mId(id), mAddress(std::move(address)),
      mAssembler(peer == Peer::Server ? kLargestMessageToClient : kLargestMessageToServer) {}

void NetworkConnection::Send(PackedMessage message, Channel channel) {
    if (mClosing) {
        return;
    }
    // The channel makes no difference here, and without a partner the message is dropped.
    if (IsLocal()) {
        if (mLocalPartner) {
            mLocalPartner->mInbox.push_back(std::move(message));
        }
    } else if (message->size() > (mPeer == Peer::Server ? kLargestMessageToServer : kLargestMessageToClient)) {
        Reject(fmt::format("A message of {} bytes is too large to send", message->size()));
    } else if (mReliable.Backlog() > kLargestBacklog) {
        // The backlog is measured before the new message joins it, so the last one accepted may
        // take it past the limit.
        Reject("The peer does not keep up with what is sent to it");
    } else {
        (channel == Channel::Reliable ? mReliable : mUnreliable).Push(std::move(message));
    }
}

void NetworkConnection::Feed(ByteSpan packet, Channel channel) {
    const bool fromClient = mPeer == Peer::Client;
    // Under load, a client's unreliable packets are dropped from 4096 waiting messages on, while
    // reliable ones are still taken until 16384 wait. A gap in the reliable stream could not be
    // mended, so there the connection ends instead.
    if (mClosing || (fromClient && channel == Channel::Unreliable && mInbox.size() >= kMostUnreliableWaiting)) {
        return;
    }
    if (fromClient && mInbox.size() >= kMostWaiting) {
        Reject("The client floods the server with messages");
        return;
    }
    try {
        // An unreliable packet holds whole messages and gets an assembler of its own. The reliable
        // stream is cut anywhere, so mAssembler must keep the unfinished rest for the next packet.
        MessageAssembler single(packet.size());
        for (Bytes& message : (channel == Channel::Reliable ? mAssembler : single).Feed(packet)) {
            mInbox.push_back(std::make_shared<const Bytes>(std::move(message)));
        }
    } catch (const DataError& error) {
        Reject(error.what());
    }
}

bool NetworkConnection::HandleNextMessage(const Handlers& handlers) {
    if (mClosing || mInbox.empty()) {
        return false;
    }
    const PackedMessage message = std::move(mInbox.front());
    // Taken out before the handler runs, so a message that throws is not handled again.
    mInbox.pop_front();
    try {
        // Shared, so that a large field can be handed on without a copy.
        NetReader reader(message);
        const MessageId id = reader.ReadByte();
        const auto found = handlers.find(id);
        if (found == handlers.end()) {
            throw DataError(fmt::format("Message {} was not expected", id));
        }
        // A copy, as the handler may unregister itself.
        Handler(found->second)(*this, reader);
    } catch (const DataError& error) {
        Reject(error.what());
    } catch (...) {
        Log::CurrentException("a network message");
    }
    return true;
}

void NetworkConnection::Flush(Transport& transport) {
    const bool toServer = mPeer == Peer::Server;
    const auto send = [&](const Bytes& packet, Channel channel) {
        toServer ? transport.ClientSend(packet, channel) : transport.ServerSend(mId, packet, channel);
    };
    // What the transport has no room for stays in the cutter and counts towards the backlog that
    // Send checks.
    while (!mReliable.IsEmpty() && (toServer ? transport.ClientHasRoom() : transport.ServerHasRoom(mId))) {
        send(mReliable.CutAnywhere(transport.GetMaxPayloadSize(Channel::Reliable)), Channel::Reliable);
    }
    while (!mUnreliable.IsEmpty()) {
        send(mUnreliable.CutBetweenMessages(transport.GetMaxPayloadSize(Channel::Unreliable)), Channel::Unreliable);
    }
}

void NetworkConnection::Reject(std::string_view reason) {
    if (IsLocal()) {
        Log::Error("A message between the host and its own client was dropped: {}", reason);
        return;
    }
    Log::Warning("Ending connection {} ({}): {}", mId, mAddress, reason);
    Disconnect();
}

} // namespace Engine
