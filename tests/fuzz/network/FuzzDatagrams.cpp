/*
 * Connects a server and a client over a simulated network with its own clock, then mixes forged
 * datagrams into their traffic. The connection must be up before the first piece, since forging
 * needs its token.
 */
#include "engine/network/transport/UdpClient.h"
#include "engine/network/transport/UdpServer.h"
#include "fuzz/network/Pieces.h"
#include "support/network/SimulatedNetwork.h"

using namespace Engine;
using namespace Testing;

/// Each piece reaches both ends of a busy connection: as it is, and with the connection's token after its first byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceLog();
    const Endpoint serverAddress = SimulatedNetwork::Address(1);
    const Endpoint clientAddress = SimulatedNetwork::Address(2);
    uint64_t token = 0;
    SimulatedNetwork network;
    UdpServer server;
    UdpClient client;
    const auto pump = [&] {
        network.now += 0.05;
        server.Receive(network.now);
        server.Flush(network.now);
        client.Receive(network.now);
        client.Flush(network.now);
    };

    // The token is the eight bytes after a datagram's first byte. It is read while connecting, and
    // the tap is then removed so that the value stays fixed.
    network.tap = [&](auto, auto, ByteSpan datagram) { token = NetReader(datagram.subspan(1)).ReadFixed<uint64_t>(); };
    server.Start(network.Open(serverAddress));
    client.UseSocket(network.Open(clientAddress));
    client.Connect(serverAddress.address.ToString(), serverAddress.port);
    while (!client.IsConnected()) {
        pump();
    }
    network.tap = {};

    for (const ByteSpan piece : Pieces(data, size)) {
        // Reliable messages from both ends give the forged datagrams live traffic to disturb.
        server.Send(1, piece, Channel::Reliable);
        client.Send(piece, Channel::Reliable);
        pump();
        network.Send(clientAddress, serverAddress, piece);
        // An empty piece has no first byte to serve as the kind, so it is sent only as it is.
        if (!piece.empty()) {
            NetWriter genuine = UdpProtocol::BeginDatagram(static_cast<UdpProtocol::Kind>(piece[0]), token);
            genuine.WriteRaw(piece.subspan(1));
            network.Send(clientAddress, serverAddress, genuine.Written());
            network.Send(serverAddress, clientAddress, genuine.Written());
        }
    }
    // The last piece's datagrams were sent after the loop's last pump, so one more is needed to
    // receive them.
    pump();
    return 0;
}
