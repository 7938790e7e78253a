/*
 * Challenges newcomers without storing anything, opens a connection once a valid token comes back,
 * and from then on passes datagrams to the peer that matches endpoint and token. `Receive`
 * advances the clock, reads the socket and drops silent clients; `Flush` sends what the peers owe.
 * An ended connection may move from `mClients` to `mLeaving` and go on resending, so the socket
 * must outlive the peers in both. Callbacks may end connections or stop the server in mid-loop, so
 * code that runs on after one checks its state again.
 */
#include "engine/network/transport/UdpServer.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/network/socket/SecureRandom.h"
#include "engine/network/socket/UdpSocket.h"

#include <openssl/hmac.h>

#include <algorithm>

namespace Engine {
namespace {

using UdpProtocol::Kind;

constexpr uint64_t kTokenLifetimeMs = 30'000;
constexpr size_t kMostSpentTokens = 4096;

} // namespace

UdpServer::~UdpServer() {
    // `Stop` may leave peers in `mLeaving` that still refer to the socket; `EndLeaving` closes
    // them while it exists.
    Stop();
    EndLeaving();
}

void UdpServer::Start(uint16_t port) {
    // The port may be the one that the leaving connections still hold.
    EndLeaving();
    Start(UdpSocket::Listen(port));
}

void UdpServer::Start(std::unique_ptr<DatagramSocket> socket) {
    BV_ASSERT(!IsActive());
    // Leaving peers hold a reference to the old socket, so they must be closed before it is
    // replaced.
    EndLeaving();
    socket->SetBufferSizes(UdpProtocol::kSocketBufferBytes);
    // A new secret voids the tokens issued before, which is why `Stop` can forget the spent ones.
    std::ranges::generate(mSecret, SecureRandomBits);
    mSocket = std::move(socket);
    mListening = true;
}

void UdpServer::Stop() {
    for (auto& [id, client] : std::exchange(mClients, {})) {
        Leave(std::move(client.peer));
    }
    mIdByEndpoint.clear();
    mSpentTokens.clear();
    mListening = false;
    if (mLeaving.empty()) {
        mSocket.reset();
    }
}

void UdpServer::Send(ConnectionId id, ByteSpan packet, Channel channel) {
    if (const auto found = mClients.find(id); found != mClients.end()) {
        found->second.peer.Send(packet, channel);
    }
}

bool UdpServer::HasRoom(ConnectionId id) const {
    const auto found = mClients.find(id);
    return found != mClients.end() && found->second.peer.HasRoom();
}

void UdpServer::Disconnect(ConnectionId id) {
    if (const auto found = mClients.find(id); found != mClients.end()) {
        Leave(std::move(found->second.peer));
        Remove(id);
    }
}

std::optional<Endpoint> UdpServer::ClientEndpoint(ConnectionId id) const {
    const auto found = mClients.find(id);
    return found == mClients.end() ? std::nullopt : std::optional(found->second.peer.Remote());
}

void UdpServer::Receive(double now) {
    mClock.Advance(now);
    ReceiveDatagrams();
    DropSilentClients();
    // The set is ordered by issue time, so the oldest entry is in front, and the loop can end at
    // the first one that is unexpired and within the size limit.
    while (!mSpentTokens.empty() &&
           (HasExpired(mSpentTokens.begin()->first) || mSpentTokens.size() > kMostSpentTokens)) {
        mSpentTokens.erase(mSpentTokens.begin());
    }
}

void UdpServer::Flush(double now) {
    // Peers get the attentive time, not the caller's, as all their times must come from one clock.
    // After a `Receive` with the same `now`, this adds nothing.
    now = mClock.Advance(now);
    for (auto& [id, client] : mClients) {
        client.peer.Flush(now);
    }
    std::erase_if(mLeaving, [now](UdpPeer& peer) {
        if (peer.HasLeft(now)) {
            peer.Close(now);
            return true;
        }
        peer.Flush(now);
        return false;
    });
    if (!mListening && mLeaving.empty()) {
        mSocket.reset();
    }
}

void UdpServer::ReceiveDatagrams() {
    std::array<uint8_t, UdpProtocol::kMaxDatagramSize> buffer;
    // `mSocket` is checked each round because a callback or `Divert` may stop the server and
    // release it.
    for (int i = 0; i < UdpProtocol::kDatagramsPerPass && mSocket; ++i) {
        std::optional<Datagram> datagram;
        try {
            datagram = mSocket->Receive(buffer);
        } catch (const SystemError& error) {
            Log::Error("KcpServer: ReceiveFrom failed: {}", error.what());
        }
        if (!datagram) {
            return;
        }
        if (!datagram->truncated && (!IsActive() || !Divert(*datagram))) {
            HandleDatagram(*datagram);
        }
    }
}

void UdpServer::HandleDatagram(const Datagram& datagram) {
    NetReader reader(datagram.data);
    try {
        const auto kind = static_cast<Kind>(reader.ReadByte());
        const auto token = reader.ReadFixed<uint64_t>();
        if (!IsActive()) {
            HandleLeaving(datagram.sender, token, kind, reader);
        } else if (kind == Kind::Hello) {
            HandleHello(datagram, token, reader);
        } else if (kind == Kind::Join) {
            HandleJoin(datagram.sender, token, reader);
        } else if (const auto known = mIdByEndpoint.find(datagram.sender);
                   known != mIdByEndpoint.end() && mClients.at(known->second).peer.Token() == token) {
            HandleTraffic(known->second, kind, reader);
        } else {
            // The endpoint may have a new connection while an old one, with another token, is
            // still leaving.
            HandleLeaving(datagram.sender, token, kind, reader);
        }
    } catch (const DataError&) {
        // Dropped in silence, or anybody could fill the log.
    }
}

void UdpServer::HandleHello(const Datagram& datagram, uint64_t nonce, NetReader& reader) {
    // The exact 32 bytes exceed the 25 of the challenge (1 + 8 + 8 + 8), so the answer is smaller
    // than the question.
    if (datagram.data.size() != UdpProtocol::kHelloSize || reader.ReadFixed<uint32_t>() != UdpProtocol::kMagic) {
        return;
    }
    NetWriter challenge = UdpProtocol::BeginDatagram(Kind::Challenge, nonce);
    challenge.WriteFixed(ClockMilliseconds());
    // `mClock` moves only in `Receive` and `Flush`, so both readings agree and the client is sent
    // the very time that was hashed.
    challenge.WriteFixed(MakeToken(datagram.sender, nonce, ClockMilliseconds()));
    UdpProtocol::SendQuietly(*mSocket, challenge.Written(), datagram.sender);
}

void UdpServer::HandleJoin(const Endpoint& sender, uint64_t token, NetReader& reader) {
    const auto issueTime = reader.ReadFixed<uint64_t>();
    const auto nonce = reader.ReadFixed<uint64_t>();
    if (token != MakeToken(sender, nonce, issueTime) || HasExpired(issueTime) ||
        mSpentTokens.contains({issueTime, token})) {
        return;
    }
    if (const auto known = mIdByEndpoint.find(sender); known != mIdByEndpoint.end()) {
        Client& client = mClients.at(known->second);
        // A join that is no newer is a repeat or a latecomer: the client is acknowledged again,
        // and no second connection opens.
        if (issueTime <= client.issueTime) {
            client.peer.AcknowledgeSoon();
            return;
        }
        // The client has started again on the same port, and its notice was lost.
        Remove(known->second);
    }
    // The disconnected callback in `Remove` may have stopped the server.
    if (IsActive()) {
        Accept(sender, token, issueTime);
    }
}

void UdpServer::Accept(const Endpoint& sender, uint64_t token, uint64_t issueTime) {
    if (mClients.size() >= settings.maxConnections) {
        NetWriter refusal = UdpProtocol::BeginDatagram(Kind::Close, token);
        refusal.WriteByte(static_cast<uint8_t>(UdpProtocol::CloseReason::Full));
        UdpProtocol::SendQuietly(*mSocket, refusal.Written(), sender);
        return;
    }
    const ConnectionId id = ++mLastId;
    const auto added = mClients.emplace(id, Client{UdpPeer(*mSocket, sender, token, mClock.Seconds()), issueTime});
    added.first->second.peer.AcknowledgeSoon();
    mIdByEndpoint[sender] = id;
    // Called last, when both maps hold the client, so that the callback can already send to this
    // id or disconnect it.
    callbacks.connected(id, sender.address.ToString());
}

void UdpServer::HandleTraffic(ConnectionId id, Kind kind, NetReader& reader) {
    if (kind == Kind::Close) {
        Remove(id);
        return;
    }
    // The returned vector is not part of the peer, so the loop survives a callback that removes
    // this client; the check then drops the remaining packets.
    for (const UdpPeer::Packet& packet : mClients.at(id).peer.Receive(kind, reader, mClock.Seconds())) {
        if (mClients.contains(id)) {
            callbacks.received(id, packet.data, packet.channel);
        }
    }
}

/// Takes acknowledgements, and drops what the client still sends. Its notice ends the leave.
void UdpServer::HandleLeaving(const Endpoint& sender, uint64_t token, Kind kind, NetReader& reader) {
    const auto found = std::ranges::find_if(
        mLeaving, [&](const UdpPeer& peer) { return peer.Remote() == sender && peer.Token() == token; });
    if (found == mLeaving.end()) {
        return;
    }
    if (kind == Kind::Close) {
        mLeaving.erase(found);
    } else {
        found->Receive(kind, reader, mClock.Seconds());
    }
}

void UdpServer::Leave(UdpPeer peer) {
    peer.Leave(mClock.Seconds());
    if (peer.HasLeft(mClock.Seconds())) {
        peer.Close(mClock.Seconds());
    } else {
        mLeaving.push_back(std::move(peer));
    }
}

void UdpServer::EndLeaving() {
    for (UdpPeer& peer : std::exchange(mLeaving, {})) {
        peer.Close(mClock.Seconds());
    }
    if (!mListening) {
        mSocket.reset();
    }
}

void UdpServer::DropSilentClients() {
    std::vector<ConnectionId> silent;
    for (const auto& [id, client] : mClients) {
        if (client.peer.Silence(mClock.Seconds()) > settings.timeout) {
            silent.push_back(id);
        }
    }
    for (const ConnectionId id : silent) {
        callbacks.failed(id, TransportError::Timeout, "The client has stopped answering");
        // The failed callback may already have ended this connection; `Disconnect` then does
        // nothing.
        Disconnect(id);
    }
}

void UdpServer::Remove(ConnectionId id) {
    // This refers into the map, so it must not be used after the erase. The callback comes last,
    // when the id is already unknown, and may call back into the server.
    const Client& client = mClients.at(id);
    mSpentTokens.emplace(client.issueTime, client.peer.Token());
    mIdByEndpoint.erase(client.peer.Remote());
    mClients.erase(id);
    callbacks.disconnected(id);
}

uint64_t UdpServer::MakeToken(const Endpoint& client, uint64_t nonce, uint64_t issueTime) const {
    NetWriter input;
    input.WriteRaw(client.address.AsOctets());
    input.WriteFixed(client.port);
    input.WriteFixed(nonce);
    input.WriteFixed(issueTime);
    std::array<uint8_t, EVP_MAX_MD_SIZE> digest{};
    // The 32-byte digest lies at the front of the buffer, and its first 8 bytes become the token.
    const bool hashed = HMAC(EVP_sha256(), mSecret.data(), sizeof(mSecret), input.Written().data(), input.Size(),
                             digest.data(), nullptr) != nullptr;
    BV_ASSERT(hashed);
    return NetReader(digest).ReadFixed<uint64_t>();
}

uint64_t UdpServer::ClockMilliseconds() const {
    return static_cast<uint64_t>(mClock.Seconds() * 1000.0);
}

bool UdpServer::HasExpired(uint64_t issueTime) const {
    // With a lifetime of 30,000 ms, a token issued at 10,000 still counts at 40,000 and has
    // expired at 40,001. An issue time ahead of the clock wraps to a huge difference and so counts
    // as expired.
    return ClockMilliseconds() - issueTime > kTokenLifetimeMs;
}

} // namespace Engine
