#pragma once

#include "engine/core/Singleton.h"
#include "engine/math/Vector.h"
#include "net/natpunch/NATPunchClient.h"

namespace Brickvale {

class ActionQueue;
class KVKcpTransport;
class MessageBox;

/// Ties the punch-through client to the game: it runs it on the transport's socket, registers the host and keeps it
/// registered, and joins a host by its invite code.
class KVNatPunchHUD final : public Engine::Singleton<KVNatPunchHUD> {
public:
    using Action = std::function<void()>;
    using CodeCallback = std::function<void(const std::string& inviteCode)>;

    KVNatPunchHUD();
    ~KVNatPunchHUD() override;

    /// A name or an address. It is resolved at creation.
    std::string masterServer = "localhost";
    uint16_t port = KVNatPunch::kDefaultPort;
    /// Without it there is no punch client.
    Engine::Ref<KVKcpTransport> kcp;
    /// Shows the progress of a join.
    Engine::Ref<MessageBox> msgBox;
    /// Seconds between two punch passes.
    float currentPunchThreshhold = 1.0f;

    /// Null without a transport.
    KVNatPunch::NATPunchClient* PunchClient() const { return mPunchClient.get(); }
    /// Empty unless this host is registered.
    const std::string& InviteCode() const { return mInviteCode; }
    bool IsUnregisterPending() const { return !mUnregisterCallbacks.empty(); }

    /// `result` gets false when the master server has not answered in time. Without a punch client neither runs.
    void RegisterHost(CodeCallback registered = {}, KVNatPunch::NATPunchClient::RequestCallback result = {});
    /// Lists this host publicly: now, or as soon as it is registered.
    void MakePublic();
    /// Runs `done` exactly once: at once when not registered, else on the reply or after the time-out.
    void Unregister(Action done, int timeoutMilliseconds);
    /// Shows a dialog, punches through to the host of the code, and joins it.
    void Connect(const std::string& inviteCode);
    /// The list arrives through the punch client's `HostListReceived`.
    void GetHostList();

    /// Aids for developers, for a button to be bound to.
    void SendSimpleConnectToLastPunchSucces();
    void Test(int number);
    /// A window for developers, for a `GuiComponent` to draw.
    void DrawGUI();
    void StopButtons();

    static void AddLog(const std::string& line);
    /// The address 255.255.255.255 when the name has none.
    static Engine::IpAddress ResolveHostIP(const std::string& hostname);

private:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnQuit() override;

    void OnRegistered(const std::string& inviteCode);
    void OnUnregistered(bool timedOut);
    void FinishUnregistering();
    void ShowPunchState(KVNatPunch::NATPunchState own, KVNatPunch::NATPunchState peer);
    void FinishPunch(const Engine::Endpoint& peer);
    bool IsOwnDialogShown() const;
    void CloseOwnDialog();
    static void Join(const Engine::Endpoint& host);

    std::unique_ptr<KVNatPunch::NATPunchClient> mPunchClient;
    /// Keeps dialogs and joins out of the transport's receive pass and the punch pass.
    std::unique_ptr<ActionQueue> mDeferredActions;
    float mTimeSinceLastPunch = 0.0f;

    std::string mInviteCode;
    CodeCallback mRegisterCallback;
    bool mPublicOnceRegistered = false;
    std::vector<Action> mUnregisterCallbacks;
    Engine::SystemTimer mUnregisterTimeout;

    /// What the dialog of the join under way says; empty without one.
    std::string mDialogText;
    std::optional<Engine::Endpoint> mPunchedPeerBackup;

    /// Of the developers' window.
    std::vector<KVNatPunch::ServerData> mDiscoveredServers;
    std::optional<std::string> mOwnIP;
    Engine::Vector2 mScrollViewPos;
};

} // namespace Brickvale
