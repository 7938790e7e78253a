#include "engine/core/Application.h"
#include "engine/network/transport/UdpClient.h"
#include "engine/network/transport/UdpServer.h"
#include "engine/network/transport/UdpTransport.h"
#include "fuzz/network/Pieces.h"
#include "support/network/SampleSession.h"

using namespace Engine;
using namespace Testing;

namespace {

/// Longer than any connection lingers as it leaves.
constexpr int kLeavingFrames = 24;

} // namespace

/// The first byte of a piece says who sends the rest, and whether as a whole message or as a packet of the stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceLog();
    SimulatedNetwork network;
    Application app;
    SamplePeer& host = SamplePeer::Create(app.GetScene().Root());
    SamplePeer& guest = SamplePeer::Create(app.GetScene().Root());
    host.HostOn(network, 1);
    guest.JoinOn(network, 2, 1);
    while (!guest.OwnPawn()) {
        app.Step(0.05f);
    }

    for (const ByteSpan piece : Pieces(data, size)) {
        if (piece.empty()) {
            continue;
        }
        NetWriter packet;
        if ((piece[0] & 1) != 0) {
            packet.WriteFixed(static_cast<uint32_t>(piece.size() - 1));
        }
        packet.WriteRaw(piece.subspan(1));
        const Channel channel = (piece[0] & 2) != 0 ? Channel::Reliable : Channel::Unreliable;
        if ((piece[0] & 4) != 0) {
            guest.udp->ClientSend(packet.Written(), channel);
        } else {
            host.udp->ServerSend(1, packet.Written(), channel);
        }
        app.Step(0.05f);
        app.Step(0.05f);
    }

    // Both ends leave in frames, as a game that goes on would let them. Else tearing down waits in real time for an end
    // that lingers to be acknowledged by one that is no longer pumped.
    guest.udp->ClientDisconnect();
    host.udp->ServerStop();
    for (int frame = 0; frame < kLeavingFrames && (guest.udp->Client().IsLeaving() || host.udp->Server().IsLeaving());
         ++frame) {
        app.Step(0.25f);
    }
    return 0;
}
