#pragma once

#include "engine/core/Event.h"
#include "engine/core/SystemTimer.h"
#include "net/natpunch/PunchProtocol.h"
#include "net/natpunch/SourceLimiter.h"

#include <map>

namespace Engine {
class UdpSocket;
}

namespace KVNatPunch {

/// The client side of the punch-through protocol. A host registers at the master server with it, a joiner asks it for
/// the host list or for the host of an invite code, and both punch through their NATs. Main thread only.
class NATPunchClient final : public Engine::Object {
public:
    /// Sends one datagram and returns its size, or -1 without a socket. It may throw.
    using SendMethod = std::function<int(Engine::ByteSpan datagram, const Engine::Endpoint& receiver)>;
    /// Whether the master server has done what was asked. May be empty.
    using RequestCallback = std::function<void(bool)>;

    static constexpr double kRequestTimeoutSeconds = 5.0;

    Engine::Event<const Engine::Endpoint&> PunchSucceeded;
    /// With the invite code.
    Engine::Event<const std::string&> ServerRegistered;
    /// True when dropped for silence, false on request.
    Engine::Event<bool> ServerUnregistered;
    Engine::Event<bool> ServerPublic;
    Engine::Event<> PingReceived;
    /// This side's state and the peer's.
    Engine::Event<NATPunchState, NATPunchState> PunchStateUpdate;
    Engine::Event<const std::vector<ServerData>&> HostListReceived;

    int maxPunchTries = 10;
    bool logWithTime = false;
    /// Without one, lines go to the log as they are.
    std::function<void(const std::string&)> logHandler;

    /// Nothing is sent to a master server that is none. Without `send`, the client opens a socket of its own on
    /// `punchPort` and reads it every frame. With `createPunchTask`, it runs `PunchLoop` by itself.
    NATPunchClient(SendMethod send, std::optional<Engine::Endpoint> master, uint16_t punchPort = 0,
                   bool createPunchTask = false);
    ~NATPunchClient() override;

    bool IsRegisteredServer() const { return mRegisteredServer; }
    void SetRegisteredServer(bool registered) { mRegisteredServer = registered; }

    /// One request with a callback may wait for its reply at a time. Meanwhile these six send nothing and return false.
    bool GetVersion(RequestCallback callback = {});
    bool RegisterHost(RequestCallback callback = {});
    bool UnregisterHost(RequestCallback callback = {});
    bool GetHostList(RequestCallback callback = {});
    bool SetPublic(bool isPublic, RequestCallback callback = {});
    /// No picture leaves the stored one; an empty picture removes it.
    bool SetInfos(const std::string& serverName, int playerCount, int maxSlots,
                  const std::optional<Engine::Bytes>& serverPic = {}, RequestCallback callback = {});

    bool SendConnectP2PRequest(const std::string& inviteCode);
    bool SendSimpleConnect(const Engine::Endpoint& target);
    void SendStringMessage(const Engine::Endpoint& receiver, const std::string& text);
    /// Sends the marker and the payload. A failure is logged, and gives -1.
    int SendRaw(Engine::ByteSpan payload, const Engine::Endpoint& receiver);

    /// Handles a datagram that starts with the marker. Never throws.
    void ProcessMessage(Engine::ByteSpan datagram, const Engine::Endpoint& sender);
    /// One pass over the punches under way; true while any remain. It also notices a silent master server.
    bool PunchLoop();
    void AbortConnect() { mActivePunching.clear(); }
    void Close();
    /// While a datagram from anybody but the master server is handled, a line counts against its sender's share of
    /// the log.
    void AddLog(const std::string& line);

private:
    struct Punch {
        NATPunchState own = NATPunchState::Trying;
        NATPunchState peer = NATPunchState::Trying;
        int attempts = 0;
    };

    void OpenOwnSocket(uint16_t port);
    void ReadOwnSocket();
    void RunPunchTask();

    bool Request(std::string_view name, const Engine::NetWriter& payload, RequestCallback callback);
    void SendToMaster(std::string_view name, const Engine::NetWriter& payload);
    /// Frees the slot before `announce` raises its event, so that a handler can make the next request.
    void CompleteRequest(NetMessage kind, bool succeeded, const std::function<void()>& announce = {});

    void Dispatch(Engine::ByteSpan datagram, const Engine::Endpoint& sender);
    void HandleRegistered(Engine::NetReader& reader, const std::string& from);
    void HandleUnregistered(Engine::NetReader& reader, const std::string& from);
    void HandleStateSwitch(Engine::NetReader& reader, const std::string& from);
    void HandleServerInfo(Engine::NetReader& reader, const std::string& from);
    void HandleHostList(Engine::NetReader& reader, const std::string& from);
    void HandleIntroduction(Engine::NetReader& reader, const std::string& from);
    void HandlePunch(Engine::NetReader& reader, const Engine::Endpoint& sender);
    void HandleSimpleConnect(Engine::NetReader& reader, const Engine::Endpoint& sender);
    void AdvancePunch(const Engine::Endpoint& peer);

    SendMethod mSend;
    std::optional<Engine::Endpoint> mMaster;
    std::unique_ptr<Engine::UdpSocket> mOwnSocket;
    Engine::SystemTimer mPunchTask;

    bool mRegisteredServer = false;
    /// The master server's last sign of life, in real seconds.
    std::optional<double> mLastPing;
    NetMessage mPendingKind = NetMessage::NOMSG;
    RequestCallback mPendingCallback;
    Engine::SystemTimer mRequestTimeout;
    std::map<Engine::Endpoint, Punch> mActivePunching;

    SourceLimiter mLogLines;
    /// Set while a stranger's datagram is handled.
    std::optional<Engine::IpAddress> mStranger;
    size_t mLeftOutLines = 0;
};

} // namespace KVNatPunch
