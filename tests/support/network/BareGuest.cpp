/*
 * Speaks the message protocol straight through a UdpClient. `Send` only queues; `Pump` receives,
 * sends what the client has room for and flushes, so a test must keep calling it.
 */
#include "support/network/BareGuest.h"

#include "engine/core/Time.h"

using namespace Engine;

namespace Testing {

BareGuest::BareGuest(uint16_t port, bool wantsPlayer) {
    mClient.callbacks.received = [this](ByteSpan packet, Channel channel) {
        if (channel == Channel::Reliable) {
            for (Bytes& message : mAssembler.Feed(packet)) {
                mReceived[message.front()].push_back(std::move(message));
            }
        }
    };
    mClient.Connect("127.0.0.1", port);
    Send(ReadyMessage{});
    if (wantsPlayer) {
        Send(AddPlayerMessage{});
    }
}

void BareGuest::Pump() {
    mClient.Receive(Time::RealNow());
    while (!mOutgoing.IsEmpty() && mClient.HasRoom()) {
        // Packets may end in the middle of a message, since the reliable channel carries one
        // continuous stream.
        mClient.Send(mOutgoing.CutAnywhere(UdpProtocol::kMaxPacketSize), Channel::Reliable);
    }
    mClient.Flush(Time::RealNow());
    // This removes the spawn messages, so a test cannot `Take` them after a pump.
    for (const SpawnMessage& spawn : Take<SpawnMessage>()) {
        mPlayerId = spawn.isLocalPlayer ? spawn.netId : mPlayerId;
    }
}

} // namespace Testing
