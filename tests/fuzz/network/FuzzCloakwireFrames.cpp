/*
 * Passes each piece of the input to both receive callbacks of the transport beneath a `Cloakwire`,
 * as if sent by connection 1 and then by the server. No connection is announced first, so frames
 * arrive unexpected.
 */
#include "engine/core/Application.h"
#include "engine/network/transport/UdpTransport.h"
#include "fuzz/network/Pieces.h"
#include "net/transport/Cloakwire.h"

using namespace Engine;
using namespace Testing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceLog();
    Application app;
    auto& inner = app.GetScene().Root().AddComponent<UdpTransport>();
    app.GetScene().Root().AddChild(
        "Cloakwire", [&](Node& node) { node.AddComponent<Brickvale::Cloakwire>().communicationTransport = inner; });
    for (const ByteSpan frame : Pieces(data, size)) {
        inner.serverCallbacks.received(1, frame, Channel::Reliable);
        inner.clientCallbacks.received(frame, Channel::Reliable);
    }
    return 0;
}
