/*
 * Finds hosts by UDP broadcast and answers the searches of others, with one socket for each role,
 * so that both can go on at once. An update first answers waiting requests, then repeats the
 * search request if its interval has passed, and last raises an event for each valid reply.
 * Whether a role is active is told by its socket alone: starting creates it and stopping destroys
 * it. A reply names the server's port and scheme but no host, which the searcher takes from the
 * sender's address.
 */
#include "engine/network/LanDiscovery.h"

#include "engine/core/Time.h"
#include "engine/network/socket/NetReader.h"
#include "engine/network/socket/SecureRandom.h"
#include "engine/network/socket/UdpSocket.h"
#include "engine/network/transport/Transport.h"
#include "engine/network/transport/UdpProtocol.h"

#include <array>

namespace Engine {
namespace {

constexpr std::string_view kRequestMagic = "BVLQ";
constexpr std::string_view kReplyMagic = "BVLR";
/// No smaller than a reply, so that a forged sender gains nothing by having us answer.
constexpr size_t kRequestSize = 64;
// Limits how many datagrams one loop takes per update, so that a steady stream of them cannot keep
// it running without end.
constexpr int kDatagramsPerFrame = 64;
constexpr IpAddress kLoopbackBroadcast{127, 255, 255, 255};

using Buffer = std::array<uint8_t, kRequestSize>;

// Anything but a complete reply yields nothing; reading past the end of a short one throws
// DataError, which stops here.
std::optional<ServerResponse> ParseReply(const Datagram& datagram) {
    try {
        NetReader reader(datagram.data);
        if (AsText(reader.ReadRaw(kReplyMagic.size())) != kReplyMagic) {
            return std::nullopt;
        }
        ServerResponse response{.endPoint = datagram.sender};
        response.serverId = reader.ReadFixed<uint64_t>();
        response.uri.port = reader.ReadFixed<uint16_t>();
        response.uri.scheme = reader.ReadString();
        response.uri.host = datagram.sender.address.ToString();
        return response;
    } catch (const DataError&) {
        return std::nullopt;
    }
}

} // namespace

LanDiscovery::LanDiscovery() = default;
LanDiscovery::~LanDiscovery() = default;

void LanDiscovery::AdvertiseServer() {
    auto socket = std::make_unique<UdpSocket>();
    // Has to come before Bind, since sharing a port must be asked for before the port is taken.
    socket->SharePort();
    socket->Bind({IpAddress::Any(), port});
    // Replaced only once Bind has succeeded, so a failure leaves an earlier advertiser running.
    mAdvertiser = std::move(socket);
    mServerId = SecureRandomBits();
}

void LanDiscovery::StopAdvertising() {
    mAdvertiser.reset();
}

void LanDiscovery::StartDiscovery() {
    if (!mSearcher) {
        mSearcher = std::make_unique<UdpSocket>();
        mSearcher->AllowBroadcast();
    }
    SendRequest();
}

void LanDiscovery::StopDiscovery() {
    mSearcher.reset();
}

void LanDiscovery::OnUpdate() {
    if (mAdvertiser) {
        AnswerRequests();
    }
    if (mSearcher && Time::RealNow() >= mNextRequest) {
        SendRequest();
    }
    ReadReplies();
}

void LanDiscovery::AnswerRequests() {
    Buffer buffer;
    for (int i = 0; i < kDatagramsPerFrame; ++i) {
        const std::optional<Datagram> request = mAdvertiser->Receive(buffer);
        if (!request) {
            return;
        }
        // The exact size matters too: 10 bytes that begin with the magic get no answer.
        if (request->data.size() == kRequestSize && AsText(request->data).starts_with(kRequestMagic) && transport &&
            transport->ServerActive()) {
            const Uri uri = transport->ServerUri();
            NetWriter reply;
            reply.WriteRaw(AsBytes(kReplyMagic));
            reply.WriteFixed(mServerId);
            reply.WriteFixed(uri.port);
            reply.WriteString(uri.scheme);
            UdpProtocol::SendQuietly(*mAdvertiser, reply.Written(), request->sender);
        }
    }
}

void LanDiscovery::SendRequest() {
    // Set before sending, so that a failed attempt also waits out the interval instead of being
    // repeated on every update.
    mNextRequest = Time::RealNow() + searchInterval;
    Bytes request = ToBytes(kRequestMagic);
    // The magic is 4 bytes, so 60 more are added; AnswerRequests takes no other size.
    request.resize(kRequestSize);
    try {
        mSearcher->SendTo(request, {broadcastAddress, port});
    } catch (const SystemError&) {
        // No route for a broadcast: hosts on this very machine can still be found.
        UdpProtocol::SendQuietly(*mSearcher, request, {kLoopbackBroadcast, port});
    }
}

void LanDiscovery::ReadReplies() {
    Buffer buffer;
    // A handler may end the search.
    for (int i = 0; i < kDatagramsPerFrame && mSearcher; ++i) {
        const std::optional<Datagram> reply = mSearcher->Receive(buffer);
        if (!reply) {
            return;
        }
        if (const std::optional<ServerResponse> response = ParseReply(*reply)) {
            ServerFound.Raise(*response);
        }
    }
}

} // namespace Engine
