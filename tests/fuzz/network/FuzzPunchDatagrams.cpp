/*
 * Plays a master server and a punch client against forged datagrams. For each piece the server
 * receives and updates first, then its replies reach the client, and the forged reply comes last.
 */
#include "engine/core/Application.h"
#include "fuzz/network/Pieces.h"
#include "net/natpunch/MasterServer.h"
#include "net/natpunch/NATPunchClient.h"
#include "support/network/SimulatedNetwork.h"

using namespace Engine;
using namespace KVNatPunch;
using namespace Testing;

/// Each piece goes to the master server, and to a client in the master server's name. So do the real replies.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceLog();
    const Endpoint masterAddress = SimulatedNetwork::Address(1);
    const Endpoint clientAddress = SimulatedNetwork::Address(2);
    Application app;
    SimulatedNetwork network;
    MasterServer master(network.Open(masterAddress));
    // Reports every datagram as fully sent but drops it, so the server hears only the pieces.
    NATPunchClient client([](ByteSpan datagram, auto) { return static_cast<int>(datagram.size()); }, masterAddress);

    for (const ByteSpan piece : Pieces(data, size)) {
        // Asking again for each piece gives the replies a request to answer.
        client.GetHostList([](bool) {});
        network.Send(clientAddress, masterAddress, WithMarker(piece));
        master.Receive();
        master.Update(network.now += 5000.0);
        for (const Bytes& reply : network.TakeAll(clientAddress)) {
            client.ProcessMessage(reply, masterAddress);
        }
        client.ProcessMessage(WithMarker(piece), masterAddress);
        client.PunchLoop();
    }
    return 0;
}
