/*
 * Answers the datagrams of hosts and joining players, and keeps the table of registered hosts.
 * `Receive` passes what waits on the socket to `HandleDatagram`, which filters and meters it
 * before `Dispatch` picks a handler by its kind. Handlers answer through `Reply`, which charges
 * the receiver's byte budget, while pings and time-out notices go straight to `SendRaw`. `Update`
 * sets the clock that the limiters and the hosts' ping times share. The host table, the invite
 * code index and the count per address describe the same hosts, so `HandleRegister` and `Erase`
 * change all three together.
 */
#include "net/natpunch/MasterServer.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/network/socket/SecureRandom.h"

#include <array>

using namespace Engine;

namespace KVNatPunch {
namespace {

constexpr std::string_view kGlyphs = "abcdefghijklmnopqrstuvwxyz";
constexpr int kDatagramsPerPass = 1024;
// Above the largest UDP payload over IPv4 (65535 - 20 - 8 = 65507 bytes), so a datagram is not cut
// short here and `HandleDatagram` judges its true size.
constexpr size_t kLargestDatagram = 65536;
/// The marker, the kind, the sub byte and the count.
constexpr size_t kHostListHeaderSize = 7;
/// What IPv4 and UDP add to each datagram.
constexpr size_t kDatagramOverhead = 28;

// The kind takes four bytes here, then come the sub byte and a 32-bit result. With the marker that
// makes 1 + 4 + 1 + 4 = 10 bytes, and `NATPunchClient::HandleServerInfo` skips the extra ones, so
// both ends must change together.
NetWriter ServerInfoReply(bool stored) {
    NetWriter reply;
    reply.WriteFixed(static_cast<int32_t>(NetMessage::ServerInfo));
    reply.WriteByte(0);
    reply.WriteFixed<int32_t>(stored ? 1 : 0);
    return reply;
}

/// An invite code is all that protects a private host, so the log gets only enough of it to tell hosts apart.
std::string Masked(std::string_view code) {
    // The code "qwerty" is logged as "qw****". The stars are the same for any length, and the
    // escaping is there because `HandleConnect` passes text straight from a request.
    constexpr size_t kShownLetters = 2;
    return Text::Escaped(Text::Prefix(code, kShownLetters)) + "****";
}

} // namespace

MasterServerLimits MasterServerLimits::Off() {
    constexpr SourceLimiter::Rate kUnlimited{};
    return {.replyBytesPerAddress = kUnlimited,
            .requestsPerAddress = kUnlimited,
            .lookupsPerAddress = kUnlimited,
            .logLinesPerAddress = kUnlimited,
            .hostsPerAddress = SIZE_MAX,
            .hosts = SIZE_MAX};
}

MasterServer::MasterServer(std::unique_ptr<DatagramSocket> socket, const Limits& limits)
    : mSocket(std::move(socket)), mLimits(limits),
      mReplyBytes(limits.replyBytesPerAddress, limits.replyBytes, limits.trackedAddresses),
      mRequests(limits.requestsPerAddress, limits.requests, limits.trackedAddresses),
      mLookups(limits.lookupsPerAddress, limits.lookups, limits.trackedAddresses),
      mLogLines(limits.logLinesPerAddress, limits.logLines, limits.trackedAddresses) {
    // Reads the port from `mSocket`, as `socket` was emptied by the move above. No request is
    // being handled yet, so the line is not metered.
    AddLog(fmt::format("MasterServerLogic : Listening on port : {}", mSocket->LocalEndpoint().port));
}

void MasterServer::Receive() {
    std::array<uint8_t, kLargestDatagram> buffer;
    // A receive that throws uses up a turn as well, so a socket that keeps failing ends the pass
    // after 1024 tries.
    for (int i = 0; i < kDatagramsPerPass; ++i) {
        try {
            const std::optional<Datagram> datagram = mSocket->Receive(buffer);
            if (!datagram) {
                return;
            }
            HandleDatagram(*datagram);
        } catch (const SystemError&) {
            // The datagram is out of scope here, so the line shows a default endpoint.
            AddLog("ERROR in msg header from : " + Endpoint().ToString());
        }
    }
}

void MasterServer::Update(double timeSinceAppStart) {
    // Set before the interval test, so the clock moves on every call and not just on ping passes.
    // Datagrams handled between two calls share one time, and the limiters' buckets see no time
    // pass between them.
    mTimeSinceAppStart = timeSinceAppStart;
    // An empty `mLastCheck` lets the first call through at once.
    if (mLastCheck && mTimeSinceAppStart - *mLastCheck < checkInterval) {
        return;
    }
    mLastCheck = mTimeSinceAppStart;
    // Comes ahead of the `noping` test, so the count is reported and reset with pings switched off
    // too.
    if (mLeftOutLines > 0) {
        AddLog(fmt::format("Left out {} lines about requests beyond their senders' share",
                           std::exchange(mLeftOutLines, 0)));
    }
    if (noping) {
        return;
    }
    // Collected first, because `UnregisterHost` removes entries from the table that the loop below
    // walks.
    std::vector<Endpoint> silent;
    for (const auto& [endpoint, host] : mRegisteredServers) {
        SendRaw(BeginPayload(NetMessage::PingMsg).Written(), endpoint);
        // Both times are in milliseconds. A host that is about to be dropped has just been sent
        // one more ping, but an answer to it finds no record.
        if (mTimeSinceAppStart - host.lastCheckTime > PunchVars::kickInterval) {
            AddLog("Timeout : " + endpoint.ToString());
            silent.push_back(endpoint);
        }
    }
    for (const Endpoint& endpoint : silent) {
        UnregisterHost(endpoint, true);
    }
}

void MasterServer::UnregisterHost(const Endpoint& host, bool timeout) {
    AddLog(fmt::format("Unregister : {}{}", host.ToString(), timeout ? " because of TIMEOUT" : ""));
    // An endpoint without a record gets the log line and no notice. The notice's second byte is 1
    // for a time-out and 0 for a host's own request, and the client passes that on to its event.
    if (Erase(host)) {
        const NetWriter notice = BeginPayload(NetMessage::UnregisterMsg, {0, timeout});
        // A drop for silence was asked by nobody, and so is no reply.
        timeout ? SendRaw(notice.Written(), host) : Reply(notice.Written(), host);
    }
}

void MasterServer::RemoveAllHosts() {
    while (!mRegisteredServers.IsEmpty()) {
        // A copy, since `UnregisterHost` still needs the endpoint for the notice after the entry
        // that holds it has been erased.
        const Endpoint first = mRegisteredServers.begin()->first;
        UnregisterHost(first, true);
    }
    AddLog("Removed All Hosts ...");
}

void MasterServer::SendPeerInfo(const Endpoint& receiver, const Endpoint& peer) {
    // The second byte is the result: 0 means that an endpoint follows, and 1, sent by
    // `HandleConnect`, means that the code is unknown.
    NetWriter payload = BeginPayload(NetMessage::ConnectP2P, {0, 0});
    WriteEndpoint(payload, peer);
    Reply(payload.Written(), receiver);
    AddLog(fmt::format("Send Peer Info ({}) to receiver : {}", peer.ToString(), receiver.ToString()));
}

std::string MasterServer::GetRandomString(size_t charAmount) {
    std::string text(charAmount, ' ');
    for (char& letter : text) {
        // The remainder is an index from 0 to 25, so a draw of 27 gives 1, the letter b.
        letter = kGlyphs[SecureRandomBits() % kGlyphs.size()];
    }
    return text;
}

size_t MasterServer::SendRaw(ByteSpan payload, const Endpoint& receiver) {
    try {
        return mSocket->SendTo(WithMarker(payload), receiver);
    } catch (const SystemError& error) {
        // Caught here, so that one host that cannot be reached does not end the ping loop in
        // `Update`.
        AddLog(error.what());
        return 0;
    }
}

void MasterServer::AddLog(const std::string& line) {
    // Without a requester, as in `Update` or the constructor, the line is written unmetered. A
    // line over the share is counted for the summary that `Update` writes.
    if (mRequester && !mLogLines.Take(*mRequester, 1.0, mTimeSinceAppStart)) {
        ++mLeftOutLines;
        return;
    }
    Log::Write(Log::Level::Info, logWithTime ? TimeStamp("%Y-%m-%d %H:%M:%S") + " : " + line : line);
}

size_t MasterServer::EndpointHash::operator()(const Endpoint& endpoint) const {
    // The port is added so that hosts behind one address get different hashes.
    return std::hash<std::string_view>()(AsText(endpoint.address.AsOctets())) + endpoint.port;
}

void MasterServer::HandleDatagram(const Datagram& datagram) {
    // Foreign traffic is dropped before it costs a token or a log line.
    if (!HasMarker(datagram.data)) {
        return;
    }
    // The hosts behind one address answer a ping each a second, which costs nothing and must not crowd out the rest.
    const bool isHostsPing =
        KindOf(datagram.data) == NetMessage::PingMsg && mRegisteredServers.Contains(datagram.sender);
    if (!isHostsPing && !mRequests.Take(datagram.sender.address, 1.0, mTimeSinceAppStart)) {
        return;
    }
    // From here on, `AddLog` charges the lines to this address.
    mRequester = datagram.sender.address;
    const auto endOfRequest = [this](void*) { mRequester.reset(); };
    // `this` merely serves as a non-null pointer, so that the deleter runs on every way out;
    // nothing is freed. If the requester stayed set, later lines of the server's own would be
    // charged to the last sender.
    const std::unique_ptr<void, decltype(endOfRequest)> guard(this, endOfRequest);
    if (datagram.data.size() < 2 || datagram.data.size() > kLargestRequest) {
        AddLog(fmt::format("Message has wrong size {}", datagram.data.size()));
        return;
    }
    try {
        Dispatch(datagram.data, datagram.sender);
    } catch (const DataError&) {
        AddLog("ERROR in msg dispatcher from : " + datagram.sender.ToString());
    }
}

void MasterServer::Dispatch(ByteSpan datagram, const Endpoint& sender) {
    // Skips the marker and the kind, so the handlers start at the sub byte, or at the text for a
    // `StringMsg`.
    NetReader reader(datagram.subspan(2));
    switch (const NetMessage kind = KindOf(datagram)) {
    case NetMessage::VerMsg:
        Reply(BeginPayload(kind, {kVersion}).Written(), sender);
        return;
    case NetMessage::StringMsg:
        return AddLog(fmt::format("Received String Message : {} from : {}", Text::Escaped(ReadFreeText(reader)),
                                  sender.ToString()));
    case NetMessage::PingMsg:
        return HandlePing(sender);
    case NetMessage::RegisterMsg:
        return HandleRegister(sender);
    case NetMessage::UnregisterMsg:
        // The record is found by the sender's endpoint; nothing inside the datagram names a host.
        return UnregisterHost(sender, false);
    case NetMessage::StateSwitchMsg:
        return HandleStateSwitch(reader, sender);
    case NetMessage::ServerInfo:
        return HandleServerInfo(reader, sender);
    case NetMessage::GetHostList:
    case NetMessage::GetAddtionalHostData:
        return HandleHostList(kind, sender);
    case NetMessage::ConnectP2P:
        return HandleConnect(reader, sender);
    case NetMessage::SimpleConnectPeer:
        return HandleSimpleConnect(reader, sender);
    default:
        return AddLog(fmt::format("Message : {} from : {} not defined", static_cast<int>(kind), sender.ToString()));
    }
}

void MasterServer::HandlePing(const Endpoint& sender) {
    if (ServerData* host = mRegisteredServers.Find(sender)) {
        // This is what keeps a host registered: `Update` measures its silence from here.
        host->lastCheckTime = mTimeSinceAppStart;
    } else {
        AddLog("ERROR. Ping received but no registered server. Ignore : " + sender.ToString());
    }
}

void MasterServer::HandleRegister(const Endpoint& sender) {
    if (!MayRegister(sender)) {
        return AddLog("Register from : " + sender.ToString() + " refused: too many hosts");
    }
    std::string code;
    do {
        // Draws again while the code is taken, since the index holds one host for each code. The
        // old record is still in place, so a host that registers again also gets a code that
        // differs from its last.
        code = GetRandomString(kInviteCodeLength);
    } while (mInviteCode2Server.contains(code));
    AddLog(fmt::format("Register from : {} - InviteCode : {}", sender.ToString(), Masked(code)));

    // Takes out the sender's earlier record, its code and its place in the count. With three hosts
    // at the address, the count goes from 3 to 2 and back to 3; without this step, the old code
    // would stay in the index.
    Erase(sender);
    mRegisteredServers.Add(sender, {.lastCheckTime = mTimeSinceAppStart, .inviteCode = code});
    mInviteCode2Server[code] = sender;
    ++mHostsPerAddress[sender.address];
    NetWriter reply = BeginPayload(NetMessage::RegisterMsg);
    reply.WriteString(code);
    Reply(reply.Written(), sender);
}

void MasterServer::HandleStateSwitch(NetReader& reader, const Endpoint& sender) {
    AddLog(fmt::format("StateSwitchMsg from : {} ", sender.ToString()));
    if (ServerData* host = FindSender(sender)) {
        // The sub byte, the state and its value. All three are echoed, and a value of 1 makes the
        // host public.
        const ByteSpan request = reader.ReadRaw(3);
        host->isPublic = request[2] == 1;
        AddLog(fmt::format("Server ({}) is now : {}", Masked(host->inviteCode), host->isPublic ? "PUBLIC" : "PRIVATE"));
        Reply(BeginPayload(NetMessage::StateSwitchMsg, {request[0], request[1], request[2]}).Written(), sender);
    }
}

void MasterServer::HandleServerInfo(NetReader& reader, const Endpoint& sender) {
    AddLog("Server Info from : " + sender.ToString());
    ServerData* host = FindSender(sender);
    if (!host) {
        Reply(ServerInfoReply(false).Written(), sender);
        return;
    }
    // The fields are read into a copy, so a message that fails halfway leaves the stored record as
    // it was.
    ServerData updated = *host;
    SkipSubByte(reader);
    updated.serverName = ReadText(reader);
    updated.playerCount = reader.ReadFixed<int16_t>();
    // A positive size brings a new picture, 0 removes the stored one, and a negative size, which
    // the client sends when it has none to give, keeps it.
    if (const auto pictureSize = reader.ReadFixed<int32_t>(); pictureSize > 0) {
        updated.serverPic = ToBytes(reader.ReadRaw(pictureSize));
    } else if (pictureSize == 0) {
        updated.serverPic.reset();
    }
    updated.maxSlots = reader.ReadFixed<int16_t>();
    *host = std::move(updated);

    AddLog(fmt::format("... {} [{}] {}/{}", sender.ToString(), Text::Escaped(host->serverName), host->playerCount,
                       host->maxSlots));
    NetWriter reply = ServerInfoReply(true);
    reply.WriteString(host->serverName);
    Reply(reply.Written(), sender);
}

void MasterServer::HandleHostList(NetMessage kind, const Endpoint& sender) {
    AddLog(fmt::format("{} from : {}", ToString(kind), sender.ToString()));
    // Gathered apart from the reply, because the count goes ahead of the entries and is known
    // after the loop.
    NetWriter entries;
    int32_t count = 0;
    for (const auto& [endpoint, host] : mRegisteredServers) {
        if (!host.isPublic) {
            continue;
        }
        NetWriter entry;
        WriteEndpoint(entry, endpoint);
        entry.WriteString(host.inviteCode);
        entry.WriteString(host.serverName);
        // The other kind that shares this handler gets entries without the two numbers.
        if (kind == NetMessage::GetHostList) {
            entry.WriteFixed(host.playerCount);
            entry.WriteFixed(host.maxSlots);
        }
        // Stops at the first entry that would not fit, so the reply holds whole entries and
        // `count` matches them. Public hosts later in the table are then left out.
        if (kHostListHeaderSize + entries.Size() + entry.Size() > kLargestReply) {
            break;
        }
        entries.WriteRaw(entry.Written());
        ++count;
    }
    NetWriter reply = BeginPayload(kind);
    reply.WriteFixed(count);
    reply.WriteRaw(entries.Written());
    // Shows 0 bytes when the receiver's budget is used up, as `Reply` then sends nothing.
    AddLog(fmt::format("Send : {} bytes", Reply(reply.Written(), sender)));
}

void MasterServer::HandleConnect(NetReader& reader, const Endpoint& sender) {
    SkipSubByte(reader);
    const std::string code = ReadText(reader);
    AddLog(fmt::format("ConnectP2P from : {} to Invite Code : {}", sender.ToString(), Masked(code)));
    // Each look-up is a guess at a code, whether or not it finds one, and a refusal would answer it too.
    if (!mLookups.Take(sender.address, 1.0, mTimeSinceAppStart)) {
        return;
    }
    if (const auto host = mInviteCode2Server.find(code); host != mInviteCode2Server.end()) {
        // Each side learns the other's endpoint, so both can begin to punch.
        SendPeerInfo(host->second, sender);
        SendPeerInfo(sender, host->second);
    } else {
        AddLog(fmt::format("Host with {} not found", Masked(code)));
        Reply(BeginPayload(NetMessage::ConnectP2P, {0, 1}).Written(), sender);
    }
}

void MasterServer::HandleSimpleConnect(NetReader& reader, const Endpoint& sender) {
    SkipSubByte(reader);
    const Endpoint target = ReadEndpoint(reader);
    AddLog(fmt::format("SimpleConnectPeer from : {} to Remote : {}", sender.ToString(), target.ToString()));
    NetWriter payload = BeginPayload(NetMessage::SimpleConnectPeer, {0, 0});
    WriteEndpoint(payload, sender);
    // Goes to the target with the sender's endpoint inside, so the target's byte budget is
    // charged. The target then answers the sender directly.
    Reply(payload.Written(), target);
}

/// Null, with a line in the log, unless the sender is registered.
ServerData* MasterServer::FindSender(const Endpoint& sender) {
    ServerData* host = mRegisteredServers.Find(sender);
    if (!host) {
        AddLog("[ERROR] No server registered with IP : " + sender.ToString());
    }
    return host;
}

bool MasterServer::Erase(const Endpoint& host) {
    const ServerData* record = mRegisteredServers.Find(host);
    if (!record) {
        return false;
    }
    // Must come before `Remove`, as `record` points into the table.
    mInviteCode2Server.erase(record->inviteCode);
    // The look-up needs no test, because `HandleRegister` counts every host that it adds. An
    // address that loses its last host leaves the map, which keeps the map no larger than the host
    // table.
    if (const auto count = mHostsPerAddress.find(host.address); --count->second == 0) {
        mHostsPerAddress.erase(count);
    }
    return mRegisteredServers.Remove(host);
}

size_t MasterServer::Reply(ByteSpan payload, const Endpoint& receiver) {
    // The marker.
    const auto size = static_cast<double>(payload.size() + 1 + kDatagramOverhead);
    return mReplyBytes.Take(receiver.address, size, mTimeSinceAppStart) ? SendRaw(payload, receiver) : 0;
}

bool MasterServer::MayRegister(const Endpoint& sender) const {
    if (mRegisteredServers.Find(sender)) {
        // It takes the place of its earlier record.
        return true;
    }
    const auto count = mHostsPerAddress.find(sender.address);
    const size_t atAddress = count == mHostsPerAddress.end() ? 0 : count->second;
    // With the default of 16 per address, a host is accepted while 15 are there and refused at 16.
    return atAddress < mLimits.hostsPerAddress && mRegisteredServers.Count() < mLimits.hosts;
}

} // namespace KVNatPunch
