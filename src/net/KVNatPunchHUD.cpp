/*
 * Runs the punch client through start-up, host registration and joins by invite code. OnCreate
 * builds the client and subscribes to its events, OnStart feeds it the datagrams that the
 * transport passes on, and OnUpdate drives its punch passes. Connect sends the request; progress
 * and success come back as events, wait in the action queue, and reach ShowPunchState or
 * FinishPunch when OnUpdate next drains it. Registration replies are handled at once. The dialog
 * text doubles as the mark of a join under way.
 */
#include "net/KVNatPunchHUD.h"

#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/text/TextLabel.h"
#include "net/screens/LobbyMenu.h"
#include "net/transport/KVKcpTransport.h"
#include "session/ActionQueue.h"
#include "session/GameLogic.h"
#include "ui/MessageBox.h"

using namespace Engine;
using namespace KVNatPunch;

namespace Brickvale {
namespace {

constexpr float kFailureNoticeSeconds = 2.0f;

std::string Describe(const DatagramSocket* socket) {
    return socket ? Text::FromBool(socket->IsConnected()) + "/" + socket->LocalEndpoint().ToString() : "false";
}

} // namespace

KVNatPunchHUD::KVNatPunchHUD() : mDeferredActions(std::make_unique<ActionQueue>()) {}

KVNatPunchHUD::~KVNatPunchHUD() = default;

// One code callback waits at a time: a second call before the reply replaces the first one's, even
// with an empty one.
void KVNatPunchHUD::RegisterHost(CodeCallback registered, NATPunchClient::RequestCallback result) {
    if (mPunchClient) {
        mRegisterCallback = std::move(registered);
        mPunchClient->RegisterHost(std::move(result));
    }
}

void KVNatPunchHUD::MakePublic() {
    // Set when the host could not be made public yet; OnRegistered then calls this again. Success
    // clears it.
    mPublicOnceRegistered = !mPunchClient || !mPunchClient->IsRegisteredServer() || !mPunchClient->SetPublic(true);
}

void KVNatPunchHUD::Unregister(Action done, int timeoutMilliseconds) {
    mPublicOnceRegistered = false;
    if (!mPunchClient || !mPunchClient->IsRegisteredServer()) {
        if (mPunchClient) {
            Log::Info("Host is not registered. Quickout!");
        }
        if (done) {
            done();
        }
        return;
    }
    // Callbacks of several calls share the list and the timer. Without `done` nothing is pending,
    // so a timed-out unregistration may be answered by registering again.
    if (done) {
        mUnregisterCallbacks.push_back(std::move(done));
        mUnregisterTimeout.StartOnce(timeoutMilliseconds / 1000.0, [this] {
            Log::Info("Timeout...");
            FinishUnregistering();
        });
    }
    mPunchClient->UnregisterHost();
}

void KVNatPunchHUD::Connect(const std::string& inviteCode) {
    if (!mPunchClient) {
        return;
    }
    kcp->Client().EnsureStarted();
    // Set even without a message box, since FinishPunch joins only while this text is not empty.
    mDialogText = "Connecting ... ";
    if (msgBox) {
        msgBox->Show(mDialogText, [this] {
            // Marks the join as given up, so that a punch which still succeeds does not join.
            mDialogText.clear();
            mPunchClient->AbortConnect();
            AddLog("Punch Abort!");
        });
    }
    mPunchClient->SendConnectP2PRequest(inviteCode);
}

void KVNatPunchHUD::GetHostList() {
    if (mPunchClient) {
        kcp->Client().EnsureStarted();
        mPunchClient->GetHostList();
    }
}

void KVNatPunchHUD::SendSimpleConnectToLastPunchSucces() {
    if (!mPunchedPeerBackup) {
        Log::Error("No punched peer avail");
        return;
    }
    Log::Info("Send Simple Connect To : {}", mPunchedPeerBackup->ToString());
    mPunchClient->SendSimpleConnect(*mPunchedPeerBackup);
}

void KVNatPunchHUD::Test(int number) {
    if (number == 2 && mPunchedPeerBackup) {
        Join(*mPunchedPeerBackup);
    } else if (number == 1) {
        Log::Info("Socket Info : Server : {} - Client : {}", Describe(kcp->Server().NativeSocket()),
                  Describe(kcp->Client().NativeSocket()));
    } else {
        Log::Info("Test : {}", number);
    }
}

void KVNatPunchHUD::AddLog(const std::string& line) {
    Log::Info("[NATPunchClient]: {}", line);
}

IpAddress KVNatPunchHUD::ResolveHostIP(const std::string& hostname) {
    try {
        return IpAddress::Resolve(hostname);
    } catch (const SystemError& error) {
        Log::Info("ERROR in ResolveHostIP : {}", error.what());
        // OnCreate reads this address as a failure and builds the client without a master server.
        return IpAddress::Broadcast();
    }
}

void KVNatPunchHUD::OnCreate() {
    const IpAddress address = ResolveHostIP(masterServer);
    Log::Info("Master Server IP : {}", address.ToString());
    if (!kcp) {
        return;
    }
    const auto send = [this](ByteSpan datagram, const Endpoint& receiver) {
        return kcp ? kcp->SendMessage(datagram, receiver) : -1;
    };
    const bool resolved = address != IpAddress::Broadcast();
    mPunchClient =
        std::make_unique<NATPunchClient>(send, resolved ? std::optional(Endpoint{address, port}) : std::nullopt);
    mPunchClient->logHandler = AddLog;
    mPunchClient->ServerRegistered.Subscribe(*this, &KVNatPunchHUD::OnRegistered);
    mPunchClient->ServerUnregistered.Subscribe(*this, &KVNatPunchHUD::OnUnregistered);
    mPunchClient->HostListReceived.Subscribe(*this, [this](const auto& hosts) { mDiscoveredServers = hosts; });
    mPunchClient->PunchStateUpdate.Subscribe(*this, [this](NATPunchState own, NATPunchState peer) {
        mDeferredActions->Add([=, this] { ShowPunchState(own, peer); });
    });
    mPunchClient->PunchSucceeded.Subscribe(
        *this, [this](const Endpoint& peer) { mDeferredActions->Add([=, this] { FinishPunch(peer); }); });
}

void KVNatPunchHUD::OnStart() {
    if (mPunchClient) {
        // The transport may hold this callback longer than the client lives, so it checks a Ref
        // instead of using `this`.
        kcp->SetNatPunchCallback([client = Ref(mPunchClient.get())](ByteSpan datagram, const Endpoint& sender) {
            if (client) {
                client->ProcessMessage(datagram, sender);
            }
        });
    }
}

void KVNatPunchHUD::OnUpdate() {
    // Comes before the early return, so queued dialogs and joins wait for neither the punch
    // interval nor a client.
    mDeferredActions->Drain();
    mTimeSinceLastPunch += Time::UnscaledDelta();
    if (!mPunchClient || mTimeSinceLastPunch <= currentPunchThreshhold) {
        return;
    }
    // The overshoot is dropped: 0.9 s plus a frame of 0.2 s gives 1.1 s and a pass, and counting
    // restarts at 0, not 0.1.
    mTimeSinceLastPunch = 0.0f;
    if (!kcp->Client().natPunchStop) {
        kcp->Client().ReceivePunchLoop();
    }
    mPunchClient->PunchLoop();
}

void KVNatPunchHUD::OnQuit() {
    if (!mPunchClient) {
        return;
    }
    if (!mInviteCode.empty()) {
        mPunchClient->UnregisterHost();
    }
    mPunchClient->Close();
    mPunchClient->ServerRegistered.Unsubscribe(*this);
    mPunchClient->ServerUnregistered.Unsubscribe(*this);
}

void KVNatPunchHUD::OnRegistered(const std::string& inviteCode) {
    mInviteCode = inviteCode;
    // Emptied before the call, so that a callback which registers again keeps its new callback.
    if (const CodeCallback registered = std::exchange(mRegisterCallback, nullptr)) {
        registered(inviteCode);
    }
    Log::Info("Registered at MasterServer");
    if (mPublicOnceRegistered) {
        MakePublic();
    }
}

void KVNatPunchHUD::OnUnregistered(bool timedOut) {
    AddLog(fmt::format("ServerAttribute unregistered. Timeout ? {}", timedOut ? "TRUE" : "FALSE"));
    mInviteCode.clear();
    // A waiting caller is served however the registration ended. Otherwise only a time-out while
    // this peer hosts with a lobby leads to a new registration.
    if (IsUnregisterPending()) {
        FinishUnregistering();
        Log::Info("Unregistered from MasterServer");
    } else if (const LobbyMenu* lobby = LobbyMenu::Instance(); timedOut && lobby && kcp->ServerActive()) {
        // The lobby's choice is noted for OnRegistered to apply, as the host is not registered at
        // this point.
        mPublicOnceRegistered = lobby->IsPublicServer();
        RegisterHost();
    }
}

void KVNatPunchHUD::FinishUnregistering() {
    mUnregisterTimeout.Stop();
    // The list is emptied first: a callback may call Unregister again, which would otherwise add
    // to the list being walked.
    for (const Action& done : std::exchange(mUnregisterCallbacks, {})) {
        done();
    }
}

void KVNatPunchHUD::ShowPunchState(NATPunchState own, NATPunchState peer) {
    if (IsOwnDialogShown()) {
        // Both texts change together, since IsOwnDialogShown recognises the dialog by their being
        // equal.
        mDialogText = fmt::format("Punching State : {} / {}", ToString(own), ToString(peer));
        msgBox->msgBody->text = mDialogText;
    }
    if (own == NATPunchState::Failure || peer == NATPunchState::Failure) {
        if (GameLogic* hub = GameLogic::Instance()) {
            hub->ShowNotification("Punching to host failed...", kFailureNoticeSeconds, true);
        }
        CloseOwnDialog();
    }
}

void KVNatPunchHUD::FinishPunch(const Endpoint& peer) {
    AddLog("Success fully punched to host/client : " + peer.ToString());
    // The master server's reply starts a punch even when the player has given up meanwhile.
    const bool wanted = !mDialogText.empty();
    try {
        CloseOwnDialog();
        mPunchedPeerBackup = peer;
        if (wanted && !kcp->ServerActive()) {
            Join(peer);
        }
    } catch (const std::exception& error) {
        AddLog(fmt::format("Exception in punch callback : {}", error.what()));
    }
}

// An open box is not enough, because another message may have replaced this one in it.
bool KVNatPunchHUD::IsOwnDialogShown() const {
    return !mDialogText.empty() && msgBox && msgBox->IsOpen() && msgBox->msgBody->text == mDialogText;
}

void KVNatPunchHUD::CloseOwnDialog() {
    if (IsOwnDialogShown()) {
        msgBox->OK();
    }
    // Cleared even if another message is showing, which stays open; the join is over either way.
    mDialogText.clear();
}

void KVNatPunchHUD::Join(const Endpoint& host) {
    GameLogic::Instance()->JoinHostByIP({std::string(KVKcpTransport::kScheme), host.address.ToString(), host.port});
}

} // namespace Brickvale
