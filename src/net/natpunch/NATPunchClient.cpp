/*
 * Talks to the master server for a game and punches through to the peers that it introduces.
 * Datagrams come from `ReadOwnSocket`, or from the caller of `ProcessMessage` if a send method was
 * given, and `Dispatch` hands each to the code for its kind. One request with a callback can wait
 * at a time, and its answer or the timer ends it in `CompleteRequest`. An introduction adds an
 * entry to `mActivePunching`, which `PunchLoop` advances until both states are `Ack` or the tries
 * run out.
 */
#include "net/natpunch/NATPunchClient.h"

#include "engine/core/Application.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/network/socket/UdpSocket.h"

#include <array>

using namespace Engine;

namespace KVNatPunch {
namespace {

// Ten passes a second while a punch is under way. The idle pace of one a second is there to notice
// new punches and a silent master server.
constexpr double kBusyPassSeconds = 0.1;
constexpr double kIdlePassSeconds = 1.0;
constexpr int kDatagramsPerFrame = 256;
// The second byte of a `ConnectPunch` or `SimpleConnectPeer` payload. A request calls for an
// answer and an answer for nothing, so two peers do not answer each other forever.
constexpr uint8_t kRequest = 0;
constexpr uint8_t kAnswer = 1;
/// Log lines that the datagrams of anybody but the master server may cause: anyone can send to a game's port.
constexpr SourceLimiter::Rate kStrangerLinesPerAddress{2.0, 20.0};
constexpr SourceLimiter::Rate kStrangerLines{20.0, 100.0};
constexpr size_t kTrackedStrangers = 4096;

/// Of a simple connect, only the request is the master server's; that one is checked where its flag is read.
bool ComesOnlyFromMaster(NetMessage kind) {
    // The range relies on the order of the enum's values: a kind added between those two is
    // accepted from the master server alone.
    return kind == NetMessage::VerMsg || (kind >= NetMessage::PingMsg && kind <= NetMessage::GetHostList) ||
           kind == NetMessage::ConnectP2P;
}

} // namespace

NATPunchClient::NATPunchClient(SendMethod send, std::optional<Endpoint> master, uint16_t punchPort,
                               bool createPunchTask)
    : mSend(std::move(send)), mLogLines(kStrangerLinesPerAddress, kStrangerLines, kTrackedStrangers) {
    // With a send method given, no socket is opened, and the owner of that method has to pass
    // incoming datagrams to `ProcessMessage`.
    if (!mSend) {
        try {
            OpenOwnSocket(punchPort);
        } catch (const SystemError& error) {
            AddLog(error.what());
            // Leaves the client idle: `mSend` and `mMaster` stay empty, so requests are logged as
            // not sent, and no punch task runs.
            return;
        }
    }
    mMaster = master;
    if (createPunchTask) {
        RunPunchTask();
    }
}

NATPunchClient::~NATPunchClient() = default;

bool NATPunchClient::GetVersion(RequestCallback callback) {
    return Request("VerMsg", BeginPayload(NetMessage::VerMsg), std::move(callback));
}

bool NATPunchClient::RegisterHost(RequestCallback callback) {
    return Request("RegisterMsg", BeginPayload(NetMessage::RegisterMsg), std::move(callback));
}

bool NATPunchClient::UnregisterHost(RequestCallback callback) {
    return Request("UnregisterMsg", BeginPayload(NetMessage::UnregisterMsg), std::move(callback));
}

bool NATPunchClient::GetHostList(RequestCallback callback) {
    return Request("GetHostList", BeginPayload(NetMessage::GetHostList), std::move(callback));
}

bool NATPunchClient::SetPublic(bool isPublic, RequestCallback callback) {
    // The third byte is the one that the master server compares with 1.
    return Request(fmt::format("SetPublic ( + {} )", Text::FromBool(isPublic)),
                   BeginPayload(NetMessage::StateSwitchMsg, {0, 0, isPublic}), std::move(callback));
}

bool NATPunchClient::SetInfos(const std::string& serverName, int playerCount, int maxSlots,
                              const std::optional<Bytes>& serverPic, RequestCallback callback) {
    NetWriter payload = BeginPayload(NetMessage::ServerInfo);
    payload.WriteString(serverName);
    // Both counts travel as 16 bits, so they must not exceed 32767. The order of name, players,
    // picture and slots has to match `MasterServer::HandleServerInfo`.
    payload.WriteFixed(static_cast<int16_t>(playerCount));
    // Without a picture, -1 makes the server keep the one that it has, whereas an empty picture
    // gives size 0 and removes it.
    payload.WriteFixed(serverPic ? static_cast<int32_t>(serverPic->size()) : -1);
    if (serverPic) {
        payload.WriteRaw(*serverPic);
    }
    payload.WriteFixed(static_cast<int16_t>(maxSlots));
    return Request("SetInfos", payload, std::move(callback));
}

bool NATPunchClient::SendConnectP2PRequest(const std::string& inviteCode) {
    NetWriter payload = BeginPayload(NetMessage::ConnectP2P);
    // The master server draws its codes from lower-case letters and compares them exactly, so a
    // code typed in capitals has to be lowered first.
    payload.WriteString(Text::ToLower(inviteCode));
    // Does not take the slot of the pending request. The outcome arrives as an introduction, and
    // then through the punch events.
    SendToMaster("ConnectP2P", payload);
    return true;
}

bool NATPunchClient::SendSimpleConnect(const Endpoint& target) {
    NetWriter payload = BeginPayload(NetMessage::SimpleConnectPeer);
    WriteEndpoint(payload, target);
    // The master server passes this client's endpoint to the target, whose own client then sends
    // an answer straight back here.
    SendToMaster("SimpleConnect", payload);
    return true;
}

void NATPunchClient::SendStringMessage(const Endpoint& receiver, const std::string& text) {
    // The empty list leaves out the sub byte, as the receiving side reads the text right after the
    // kind.
    NetWriter payload = BeginPayload(NetMessage::StringMsg, {});
    WriteFreeText(payload, text);
    const int sent = SendRaw(payload.Written(), receiver);
    AddLog(fmt::format("Send StringMsg with : {} bytes to : {}", sent, receiver.ToString()));
}

int NATPunchClient::SendRaw(ByteSpan payload, const Endpoint& receiver) {
    try {
        // Gives -1 without a send method, as after `Close` with an own socket, and also when the
        // send throws.
        return mSend ? mSend(WithMarker(payload), receiver) : -1;
    } catch (const SystemError& error) {
        AddLog(error.what());
        return -1;
    }
}

void NATPunchClient::ProcessMessage(ByteSpan datagram, const Endpoint& sender) {
    // An empty `mMaster` differs from every endpoint, so without a master server each sender is
    // metered as a stranger.
    if (sender != mMaster) {
        mStranger = sender.address;
    }
    const auto endOfDatagram = [this](void*) { mStranger.reset(); };
    // Clears the stranger on every way out, so that later lines, such as those of `PunchLoop`, are
    // not charged to this sender.
    const std::unique_ptr<void, decltype(endOfDatagram)> guard(this, endOfDatagram);
    try {
        Dispatch(datagram, sender);
    } catch (const std::exception& error) {
        AddLog(fmt::format("ERROR in msg dispatcher ({}) from : {} - Exception : {}", ToString(KindOf(datagram)),
                           sender.ToString(), error.what()));
    }
}

bool NATPunchClient::PunchLoop() {
    // Over a copy, as a handler may abort the punches.
    for (const auto& [peer, punch] : std::map(mActivePunching)) {
        // Passes the key and not the copied entry, so `AdvancePunch` works on the live state, or
        // on nothing if the entry has gone.
        AdvancePunch(peer);
    }
    if (mLeftOutLines > 0) {
        AddLog(fmt::format("Left out {} lines about datagrams beyond their senders' share",
                           std::exchange(mLeftOutLines, 0)));
    }
    // `RealNow` counts seconds and the interval milliseconds, hence the factor. The master server
    // drops a silent host after the same interval, so both sides give up on the same terms.
    if (mRegisteredServer && (!mLastPing || (Time::RealNow() - *mLastPing) * 1000.0 > PunchVars::kickInterval)) {
        // Cleared before the event, so that the loss is announced once and a handler that
        // registers again is not overruled.
        mRegisteredServer = false;
        ServerUnregistered.Raise(true);
    }
    return !mActivePunching.empty();
}

void NATPunchClient::Close() {
    mPunchTask.Stop();
    if (mOwnSocket) {
        mOwnSocket.reset();
        // The send function uses the own socket, so it must go with it. A send method given by the
        // caller is kept.
        mSend = nullptr;
    }
    AddLog("Closed");
}

void NATPunchClient::AddLog(const std::string& line) {
    // The limiter is fed milliseconds, as in the master server.
    if (mStranger && !mLogLines.Take(*mStranger, 1.0, Time::RealNow() * 1000.0)) {
        ++mLeftOutLines;
        return;
    }
    const std::string full = logWithTime ? TimeStamp("%Y%m%d_%H%M%S") + " : " + line : line;
    // A handler takes the place of the log; the line does not go to both.
    if (logHandler) {
        logHandler(full);
    } else {
        Log::Write(Log::Level::Info, full);
    }
}

void NATPunchClient::OpenOwnSocket(uint16_t port) {
    auto socket = std::make_unique<UdpSocket>();
    // Bound before any member is set, so a port that is taken leaves `mOwnSocket` and `mSend`
    // empty.
    socket->Bind({IpAddress::Any(), port});
    mOwnSocket = std::move(socket);
    mSend = [this](ByteSpan datagram, const Endpoint& receiver) {
        return static_cast<int>(mOwnSocket->SendTo(datagram, receiver));
    };
    Application::Current().FrameStarted.Subscribe(*this, &NATPunchClient::ReadOwnSocket);
}

void NATPunchClient::ReadOwnSocket() {
    std::array<uint8_t, kLargestReply> buffer;
    // The socket is tested on each turn, because a handler run by `ProcessMessage` may call
    // `Close`.
    for (int i = 0; i < kDatagramsPerFrame && mOwnSocket; ++i) {
        std::optional<Datagram> datagram;
        try {
            datagram = mOwnSocket->Receive(buffer);
        } catch (const SystemError& error) {
            // `datagram` stays empty after a failure, so the check below ends the read until the
            // next frame.
            AddLog(fmt::format("EXCEPTION! : {}", error.what()));
        }
        if (!datagram) {
            return;
        }
        if (!HasMarker(datagram->data)) {
            // Foreign traffic is skipped without a log line, but still counts towards the 256 of
            // this frame.
            continue;
        }
        if (datagram->data.size() > kLargestRequest) {
            AddLog(fmt::format("Message has wrong size {}", datagram->data.size()));
        } else {
            ProcessMessage(datagram->data, datagram->sender);
        }
    }
}

void NATPunchClient::RunPunchTask() {
    // Armed before the pass, so that a handler's `Close` has the last word.
    mPunchTask.StartOnce(kIdlePassSeconds, [this] { RunPunchTask(); });
    // While punches remain, the wait drops from 1 second to 0.1. A timer that no longer runs means
    // that a handler has closed the client, so it is not armed again.
    if (PunchLoop() && mPunchTask.IsRunning()) {
        mPunchTask.StartOnce(kBusyPassSeconds, [this] { RunPunchTask(); });
    }
}

bool NATPunchClient::Request(std::string_view name, const NetWriter& payload, RequestCallback callback) {
    // A waiting callback blocks every further request, including one without a callback.
    if (mPendingCallback) {
        AddLog("ERROR! There's already a pending request");
        return false;
    }
    // A request without a callback leaves nothing pending, so its answer shows up through the
    // events alone.
    if (callback) {
        mPendingKind = static_cast<NetMessage>(payload.Written().front());
        mPendingCallback = std::move(callback);
        // Armed before the send. An answer does not stop the timer; if it runs out with no
        // callback left, `CompleteRequest` calls nothing.
        mRequestTimeout.StartOnce(kRequestTimeoutSeconds, [this] { CompleteRequest(mPendingKind, false); });
    }
    SendToMaster(name, payload);
    return true;
}

void NATPunchClient::SendToMaster(std::string_view name, const NetWriter& payload) {
    if (!mMaster) {
        AddLog(fmt::format("{} is not sent, as there is no master server", name));
        return;
    }
    const int sent = SendRaw(payload.Written(), *mMaster);
    AddLog(fmt::format("Send {} with : {} bytes to : {}", name, sent, mMaster->ToString()));
}

void NATPunchClient::CompleteRequest(NetMessage kind, bool succeeded, const std::function<void()>& announce) {
    // Taken out of its slot before any handler runs, so that a handler can start the next request
    // at once. An answer of another kind leaves the waiting callback where it is.
    const RequestCallback callback = kind == mPendingKind ? std::exchange(mPendingCallback, nullptr) : nullptr;
    // The event comes before the callback, and is raised even if nobody waits, as when the master
    // server drops a host unasked.
    if (announce) {
        announce();
    }
    try {
        if (callback) {
            callback(succeeded);
        }
    } catch (const std::exception&) {
        AddLog("ERROR in PendingRequest handler.");
        // It has not taken the answer, so it is left to the time-out.
        if (mRequestTimeout.IsRunning() && !mPendingCallback && kind == mPendingKind) {
            mPendingCallback = callback;
        }
    }
}

void NATPunchClient::Dispatch(ByteSpan datagram, const Endpoint& sender) {
    NetReader reader(datagram);
    // The marker and the kind. The reader starts at the front here, while the master server cuts
    // these two off beforehand.
    reader.ReadRaw(2);
    const NetMessage kind = KindOf(datagram);
    const std::string from = sender.ToString();
    // Dropped without a log line, so a stranger can neither complete a request nor start a punch.
    if (ComesOnlyFromMaster(kind) && sender != mMaster) {
        return;
    }
    switch (kind) {
    case NetMessage::VerMsg:
        AddLog(fmt::format("MasterServer Version : {}", reader.ReadByte()));
        return CompleteRequest(kind, true);
    case NetMessage::StringMsg:
        return AddLog(fmt::format("Received String Message : {} from : {}", Text::Escaped(ReadFreeText(reader)), from));
    case NetMessage::PingMsg:
        // Feeds the silence check in `PunchLoop`, while the answer below does the same for the
        // record at the master server.
        mLastPing = Time::RealNow();
        SendRaw(BeginPayload(kind).Written(), sender);
        return PingReceived.Raise();
    case NetMessage::RegisterMsg:
        return HandleRegistered(reader, from);
    case NetMessage::UnregisterMsg:
        return HandleUnregistered(reader, from);
    case NetMessage::StateSwitchMsg:
        return HandleStateSwitch(reader, from);
    case NetMessage::ServerInfo:
        return HandleServerInfo(reader, from);
    case NetMessage::GetHostList:
        return HandleHostList(reader, from);
    case NetMessage::ConnectP2P:
        return HandleIntroduction(reader, from);
    case NetMessage::ConnectPunch:
        return HandlePunch(reader, sender);
    case NetMessage::SimpleConnectPeer:
        return HandleSimpleConnect(reader, sender);
    default:
        return AddLog(fmt::format("Message : {} from : {} not defined", static_cast<int>(kind), from));
    }
}

void NATPunchClient::HandleRegistered(NetReader& reader, const std::string& from) {
    SkipSubByte(reader);
    const std::string code = ReadText(reader);
    AddLog(fmt::format("RegisterMsg from : {} - Invite Code : {}", from, Text::Escaped(code)));
    mRegisteredServer = true;
    // Counts as a first ping. Otherwise the next pass could take a fresh registration for a lost
    // one.
    mLastPing = Time::RealNow();
    CompleteRequest(NetMessage::RegisterMsg, true, [&] { ServerRegistered.Raise(code); });
}

void NATPunchClient::HandleUnregistered(NetReader& reader, const std::string& from) {
    SkipSubByte(reader);
    // The master server sends this kind both as an answer and when it drops a silent host, and
    // this byte tells them apart.
    const bool timedOut = reader.ReadByte() == 1;
    AddLog(fmt::format("UnregisterMsg from : {}{}", from, timedOut ? " because of TIMEOUT" : ""));
    mRegisteredServer = false;
    AbortConnect();
    CompleteRequest(NetMessage::UnregisterMsg, true, [&] { ServerUnregistered.Raise(timedOut); });
}

void NATPunchClient::HandleStateSwitch(NetReader& reader, const std::string& from) {
    SkipSubByte(reader);
    const uint8_t state = reader.ReadByte();
    const uint8_t value = reader.ReadByte();
    AddLog(fmt::format("StateSwitchMsg from : {} - State : {} changed to : {}", from, state, value));
    mLastPing = Time::RealNow();
    CompleteRequest(NetMessage::StateSwitchMsg, true, [&] { ServerPublic.Raise(value == 1); });
}

void NATPunchClient::HandleServerInfo(NetReader& reader, const std::string& from) {
    // The other three bytes of a kind that is 32 bits wide here, and the sub byte.
    reader.ReadRaw(4);
    const bool stored = reader.ReadFixed<int32_t>() != 0;
    AddLog("ServerInfo from : " + from);
    mLastPing = Time::RealNow();
    // `stored` is false if the master server has no record of this host, and the callback then
    // gets false although an answer came.
    CompleteRequest(NetMessage::ServerInfo, stored);
}

void NATPunchClient::HandleHostList(NetReader& reader, const std::string& from) {
    AddLog("GetHostList from : " + from);
    SkipSubByte(reader);
    std::vector<ServerData> hosts;
    for (auto left = reader.ReadFixed<int32_t>(); left > 0; --left) {
        const Endpoint endpoint = ReadEndpoint(reader);
        // The reference is good until the next `emplace_back`, so it is taken anew on each turn.
        ServerData& host = hosts.emplace_back();
        host.inviteCode = ReadText(reader);
        host.serverName = ReadText(reader);
        host.playerCount = reader.ReadFixed<int16_t>();
        host.maxSlots = reader.ReadFixed<int16_t>();
        AddLog(fmt::format("HostEntry : {} - IC : {} - ServerName :{}", endpoint.ToString(),
                           Text::Escaped(host.inviteCode), Text::Escaped(host.serverName)));
    }
    // Raised after the last entry, so a list that fails to read partway reaches no handler.
    CompleteRequest(NetMessage::GetHostList, true, [&] { HostListReceived.Raise(hosts); });
}

void NATPunchClient::HandleIntroduction(NetReader& reader, const std::string& from) {
    AddLog("ConnectP2P from : " + from);
    SkipSubByte(reader);
    if (reader.ReadByte() != 0) {
        AddLog("Unknown invite code");
        PunchStateUpdate.Raise(NATPunchState::Failure, NATPunchState::Failure);
        return;
    }
    const Endpoint peer = ReadEndpoint(reader);
    // A second introduction to the same peer keeps the running punch and its count of tries. The
    // first punch goes out with the next pass of `PunchLoop`, not from here.
    if (!mActivePunching.try_emplace(peer).second) {
        AddLog("ERROR already punching to peer : " + peer.address.ToString());
        return;
    }
    AddLog("<<< Punch to peer : " + peer.ToString());
    PunchStateUpdate.Raise(NATPunchState::Trying, NATPunchState::Trying);
}

void NATPunchClient::HandlePunch(NetReader& reader, const Endpoint& sender) {
    const uint8_t stateByte = reader.ReadByte();
    const uint8_t flag = reader.ReadByte();
    const auto state = static_cast<NATPunchState>(stateByte);
    AddLog(fmt::format(">>> ConnectPunch {} received from : {} who's in state :{}",
                       flag == kRequest ? "REQUEST" : "ANSWER", sender.ToString(), ToString(state)));
    const auto found = mActivePunching.find(sender);
    // Punches from peers that were not introduced, or whose punch has ended, get no answer.
    if (found == mActivePunching.end()) {
        AddLog("... unknown punch");
        return;
    }
    Punch& punch = found->second;
    AddLog(fmt::format("PunchStates : {} - {}", ToString(punch.own), ToString(state)));
    // An answer shows that a request got there and back, so the own side is done. A request leaves
    // the own state alone.
    punch.own = flag == kAnswer ? NATPunchState::Ack : punch.own;
    // An answer carries the state byte of the request that it answers. The first answer turns
    // `own` to `Ack`, the next request carries `Ack`, and its answer brings `peer` to `Ack` too.
    punch.peer = state;
    PunchStateUpdate.Raise(punch.own, state);
    if (flag == kRequest) {
        // Built from locals and not from `punch`, since the event above may have led a handler to
        // remove the entry.
        SendRaw(BeginPayload(NetMessage::ConnectPunch, {stateByte, kAnswer}).Written(), sender);
    }
}

void NATPunchClient::HandleSimpleConnect(NetReader& reader, const Endpoint& sender) {
    SkipSubByte(reader);
    if (reader.ReadByte() != kRequest) {
        AddLog("SimpleConnectPeer received from : " + sender.ToString());
    } else if (sender == mMaster) {
        // The answer goes straight to the requester, and sending it also opens this side's NAT for
        // packets from there. A request from anybody but the master server is ignored.
        const Endpoint requester = ReadEndpoint(reader);
        AddLog("Send SimpleConnectPeer to : " + requester.ToString());
        SendRaw(BeginPayload(NetMessage::SimpleConnectPeer, {0, kAnswer}).Written(), requester);
    }
}

void NATPunchClient::AdvancePunch(const Endpoint& peer) {
    const auto found = mActivePunching.find(peer);
    if (found == mActivePunching.end()) {
        return;
    }
    Punch& punch = found->second;
    if (punch.own == NATPunchState::Ack && punch.peer == NATPunchState::Ack) {
        // Erased before the event, so a handler sees the punch as finished. `peer` belongs to the
        // copy in `PunchLoop` and outlives the entry.
        mActivePunching.erase(found);
        PunchSucceeded.Raise(peer);
        return;
    }
    SendRaw(BeginPayload(NetMessage::ConnectPunch, {static_cast<uint8_t>(punch.own), kRequest}).Written(), peer);
    AddLog(fmt::format("Send NAT punch to : {} Attempt : {} State : ({}, {})", peer.ToString(), punch.attempts,
                       ToString(punch.own), ToString(punch.peer)));
    // The try that reaches `maxPunchTries` is sent and then fails at once, without a wait for its
    // answer; one that comes later finds no entry.
    if (++punch.attempts >= maxPunchTries) {
        mActivePunching.erase(found);
        PunchStateUpdate.Raise(NATPunchState::Failure, NATPunchState::Failure);
    }
}

} // namespace KVNatPunch
