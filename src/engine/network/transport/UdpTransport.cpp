/*
 * Fits a client and a server to the `Transport` interface, mostly by passing calls on. An early
 * update receives and then flushes; a late update flushes what has been sent since. Both take
 * their time from `Time::RealNow`, whereas `Shutdown` has to make time pass by itself.
 */
#include "engine/network/transport/UdpTransport.h"

#include "engine/core/Time.h"
#include "engine/network/transport/UdpClient.h"
#include "engine/network/transport/UdpServer.h"

#include <chrono>
#include <thread>

namespace Engine {

UdpTransport::UdpTransport() : UdpTransport(std::make_unique<UdpClient>(), std::make_unique<UdpServer>()) {}

UdpTransport::UdpTransport(std::unique_ptr<UdpClient> client, std::unique_ptr<UdpServer> server)
    : mClient(std::move(client)), mServer(std::move(server)) {
    // References, not copies: a handler assigned to the transport later is the one that gets
    // called. The order in the braces must match the order of the fields.
    mClient->callbacks = {std::ref(clientCallbacks.connected), std::ref(clientCallbacks.received),
                          std::ref(clientCallbacks.disconnected), std::ref(clientCallbacks.failed)};
    mServer->callbacks = {std::ref(serverCallbacks.connected), std::ref(serverCallbacks.received),
                          std::ref(serverCallbacks.disconnected), std::ref(serverCallbacks.failed)};
}

// Defined here because `unique_ptr` needs complete types to delete, and the header only declares
// `UdpClient` and `UdpServer`.
UdpTransport::~UdpTransport() = default;

size_t UdpTransport::GetMaxPacketSize(Channel) const {
    // 1200 - 33 = 1167 bytes. The header of a reliable packet, the larger one, is allowed for on
    // both channels.
    return UdpProtocol::kMaxPacketSize;
}

void UdpTransport::SetTimeout(double seconds) {
    mClient->settings.timeout = seconds;
    mServer->settings.timeout = seconds;
}

/// The last chance to deliver what was sent before the connections ended, as no frame may follow: the game may be
/// quitting. Both ends are pumped for a short while as the frames would have done, by a clock of their own, since the
/// frame's clock stands still meanwhile.
void UdpTransport::Shutdown() {
    using SteadyClock = std::chrono::steady_clock;
    constexpr std::chrono::duration<double> kLongestWait(2.0);
    constexpr auto kPause = std::chrono::milliseconds(1);
    ClientDisconnect();
    ServerStop();
    const double frameTime = Time::RealNow();
    const SteadyClock::time_point start = SteadyClock::now();
    // Skipped when nothing is leaving; otherwise it ends with the last leaving peer or after about
    // two seconds.
    while ((mClient->IsLeaving() || mServer->IsLeaving()) && SteadyClock::now() - start < kLongestWait) {
        std::this_thread::sleep_for(kPause);
        // Counted on from the frame's time, so that the peers see no jump: a frame time of 100 s
        // becomes 100.5 half a second later.
        const double now = frameTime + std::chrono::duration<double>(SteadyClock::now() - start).count();
        mClient->Receive(now);
        mClient->Flush(now);
        mServer->Receive(now);
        mServer->Flush(now);
    }
}

void UdpTransport::ClientConnect(const Uri& server) {
    if (server.scheme != kScheme) {
        clientCallbacks.failed(TransportError::Unexpected, "Not an address of this transport: " + server.ToString());
        clientCallbacks.disconnected();
        return;
    }
    mClient->Connect(server.host, server.port != 0 ? server.port : port);
}

bool UdpTransport::ClientConnected() const {
    return mClient->IsConnected();
}

bool UdpTransport::ClientHasRoom() const {
    return mClient->HasRoom();
}

void UdpTransport::ClientSend(ByteSpan packet, Channel channel) {
    mClient->Send(packet, channel);
}

void UdpTransport::ClientDisconnect() {
    mClient->Disconnect();
}

void UdpTransport::ClientEarlyUpdate() {
    mClient->Receive(Time::RealNow());
    // Acknowledged now, the peer need not wait for the rest of our frame.
    ClientLateUpdate();
}

void UdpTransport::ClientLateUpdate() {
    mClient->Flush(Time::RealNow());
}

void UdpTransport::ServerStart(size_t maxConnections) {
    // Set even when the server runs already; a lower limit turns newcomers away but keeps the
    // clients that are connected.
    mServer->settings.maxConnections = maxConnections;
    if (!mServer->IsActive()) {
        mServer->Start(port);
    }
}

bool UdpTransport::ServerActive() const {
    return mServer->IsActive();
}

Uri UdpTransport::ServerUri() const {
    // A server started on a given socket may listen on another port than `port`, so the socket is
    // asked. `NativeSocket` is null unless active, hence the check first.
    return {std::string(kScheme), "", ServerActive() ? mServer->NativeSocket()->LocalEndpoint().port : port};
}

std::string UdpTransport::ServerGetClientAddress(ConnectionId id) const {
    const std::optional<Endpoint> endpoint = mServer->ClientEndpoint(id);
    return endpoint ? endpoint->address.ToString() : "";
}

bool UdpTransport::ServerHasRoom(ConnectionId id) const {
    return mServer->HasRoom(id);
}

void UdpTransport::ServerSend(ConnectionId id, ByteSpan packet, Channel channel) {
    mServer->Send(id, packet, channel);
}

void UdpTransport::ServerDisconnect(ConnectionId id) {
    mServer->Disconnect(id);
}

void UdpTransport::ServerStop() {
    mServer->Stop();
}

void UdpTransport::ServerEarlyUpdate() {
    mServer->Receive(Time::RealNow());
    // Sends acknowledgements, and reliable replies queued by the callbacks, without waiting for
    // the late update.
    ServerLateUpdate();
}

void UdpTransport::ServerLateUpdate() {
    mServer->Flush(Time::RealNow());
}

} // namespace Engine
