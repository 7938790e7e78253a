/*
 * Lets NAT punch-through datagrams and game traffic share one UDP socket. On the client, a timer
 * that EnsureStarted can set up reads the socket until natPunchStop is set; on the server, Divert
 * picks the marked datagrams out of the incoming ones. Both hand them to the callback that
 * SetNatPunchCallback installs, and SendMessage answers through the same socket.
 */
#include "net/transport/KVKcpTransport.h"

#include "engine/core/Log.h"
#include "engine/network/socket/UdpSocket.h"
#include "net/natpunch/PunchProtocol.h"

using namespace Engine;

namespace Brickvale {
namespace {

// At 0.1 seconds and one datagram a tick, five waiting datagrams take about half a second to
// drain.
constexpr double kPollSeconds = 0.1;

} // namespace

void KVKcpClient::EnsureStarted(bool createPunchTask) {
    if (NativeSocket()) {
        return;
    }
    UseSocket(std::make_unique<UdpSocket>());
    if (createPunchTask) {
        mPoller.StartRepeating(kPollSeconds, [this] { natPunchStop ? mPoller.Stop() : ReceivePunchLoop(); });
    }
}

void KVKcpClient::ReceivePunchLoop() {
    if (!NativeSocket() || IsActive()) {
        return;
    }
    std::array<uint8_t, UdpProtocol::kMaxDatagramSize> buffer;
    const std::optional<Datagram> datagram = NativeSocket()->Receive(buffer);
    if (datagram && KVNatPunch::HasMarker(datagram->data) && processMessageCallback) {
        processMessageCallback(datagram->data, datagram->sender);
    }
}

void KVKcpClient::Stop() {
    Disconnect();
    UseSocket(nullptr);
    // Set after Disconnect, because OnDisconnected clears the flag and a running timer would then
    // not stop.
    natPunchStop = true;
}

bool KVKcpServer::Divert(const Datagram& datagram) {
    if (!supportNATPunch || !KVNatPunch::HasMarker(datagram.data)) {
        return false;
    }
    // The result is true even with no callback set, so a marked datagram is claimed either way.
    if (processMessageCallback) {
        processMessageCallback(datagram.data, datagram.sender);
    }
    return true;
}

KVKcpTransport::KVKcpTransport() : UdpTransport(std::make_unique<KVKcpClient>(), std::make_unique<KVKcpServer>()) {}

void KVKcpTransport::SetNatPunchCallback(const ProcessMethod& callback) {
    Server().processMessageCallback = callback;
    Client().processMessageCallback = callback;
}

int KVKcpTransport::SendMessage(ByteSpan datagram, const Endpoint& receiver) const {
    DatagramSocket* socket = Server().IsActive() ? Server().NativeSocket() : Client().NativeSocket();
    return socket ? static_cast<int>(socket->SendTo(datagram, receiver)) : -1;
}

void KVKcpTransport::OnCreate() {
    Server().supportNATPunch = supportNATPunch;
    Log::Info("KVKcpTransport initialized!");
}

/// Not on quit already: the front end still needs the socket then, to unregister.
void KVKcpTransport::OnDestroy() {
    Client().Stop();
    Shutdown();
}

} // namespace Brickvale
