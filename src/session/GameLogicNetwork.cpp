/*
 * Hosts, finds, joins and leaves network sessions, and takes in the level that a host sends.
 * Callbacks that belong to one attempt at a session are bound to mSessionAttempt; renewing it ends
 * them, so that a late answer can't act on the next session. A received level is checked over
 * several frames and loaded when the guest's player is there. Leaving differs for guests, who stop
 * at once, and hosts, who unregister first.
 */
#include "engine/core/Application.h"
#include "engine/core/Deployment.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/network/LanDiscovery.h"
#include "engine/network/transport/Transport.h"
#include "engine/render/Window.h"
#include "engine/text/Localization.h"
#include "foundation/KVCommonHelper.h"
#include "foundation/KVNetworkHelper.h"
#include "net/BrickvaleNetManager.h"
#include "net/KVNatPunchHUD.h"
#include "net/screens/LobbyMenu.h"
#include "session/GameLogic.h"
#include "session/LevelCheck.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/MessageBox.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {

namespace {

constexpr double kAutoSaveSeconds = 300.0;
constexpr int kUnregisterTimeoutMilliseconds = 5000;

BrickvaleNetManager& Network() {
    return *BrickvaleNetManager::Instance();
}

void AllowScreenSaver(bool allowed) {
    // A process without a window, such as a server, simply skips this.
    if (Window* window = FindDevice<Window>()) {
        window->SetScreenSaverAllowed(allowed);
    }
}

} // namespace

bool GameLogic::IsNetworkActive() const {
    // The instance is tested first, since Network() dereferences it unconditionally.
    return BrickvaleNetManager::Instance() && Network().IsNetworkActive();
}

bool GameLogic::IsNetworkServer() const {
    return IsNetworkActive() && Network().IsServer();
}

void GameLogic::SubscribeToNetwork() {
    BrickvaleNetManager& network = Network();
    network.HostStarted.Subscribe(*this, &GameLogic::OnHostStarted);
    // Put off to the next drain in OnUpdate instead of being handled within the network's own
    // call. By then a new host may be running, which OnHostStopped checks.
    network.HostStopped.Subscribe(*this, [this] { mDeferredActions.Add([this] { OnHostStopped(); }); });
    network.LevelDataReceived.Subscribe(*this, &GameLogic::OnLevelDataReceived);
    network.ClientDisconnectet.Subscribe(*this, &GameLogic::OnClientDisconnected);
    network.discovery->ServerFound.Subscribe(*this, &GameLogic::OnDiscoveredServer);
    network.PlayerConnected.Subscribe(*this, [this](NetworkConnection& connection, Node&) {
        // Also while the host is still on its way from the lobby into a world, which the others have been sent.
        if (gameScene->IsActive() || terrain->IsInitialized()) {
            connection.Send(Network().GetLevelDataMessage());
        }
    });

    LobbyMenu::Instance()->RegisterEventHandlers();
    // Without a punch client there is no invite code, and its label is left alone.
    if (KVNatPunch::NATPunchClient* punchClient = natPunch->PunchClient()) {
        natPunch->msgBox = menuLogic->msgBox;
        punchClient->ServerRegistered.Subscribe(
            *this, [this](const std::string& code) { SetChildLabel("InviteCode", Text::ToUpper(code)); });
        punchClient->ServerUnregistered.Subscribe(*this, [this](bool) { SetChildLabel("InviteCode", {}); });
    }
}

void GameLogic::StartLANLobby() {
    if (IsNetworkActive()) {
        return;
    }
    mSessionAttempt.emplace();
    // Subscribed before the start, so that the event isn't missed if StartHost raises it before
    // returning.
    Network().ServerReady.SubscribeOnce(*mSessionAttempt, [this] { GotoPlayerLobby(); });
    try {
        Network().StartHost();
    } catch (const SystemError& error) {
        // Renewed once more, so that the waiting step into the lobby is gone before the half
        // started host is stopped.
        mSessionAttempt.emplace();
        Network().StopHost();
        Log::Error("{}", error.what());
        menuLogic->msgBox->Show(
            Localization::Format("ERROR_HOSTSTART", std::to_string(Network().transport->ServerUri().port)));
        if (isDedicatedServer) {
            Application::Current().RequestQuit(EXIT_FAILURE);
        }
    }
    RefreshHostButton();
}

void GameLogic::RefreshHostButton() {
    if (const Node* button = KVCommonHelper::RecursiveFindChild(GetNode(), "StartCoop")) {
        const bool canHost = Network().InternetReachability() && !IsNetworkActive();
        button->GetComponent<KVButtonLogic>()->SetState(canHost ? KVButtonLogic::State::Default
                                                                : KVButtonLogic::State::Disabled);
    }
}

void GameLogic::MakePublic() {
    natPunch->MakePublic();
    if (isDedicatedServer) {
        // The timer only queues the save, every 300 seconds. It then runs in OnUpdate, in turn
        // with the other deferred actions.
        mAutoSaveTimer.StartRepeating(kAutoSaveSeconds, [this] { mDeferredActions.Add([this] { AutoSave(); }); });
        EnterStartWorld();
    } else {
        // The host's own player, whom the view and the saved pose need, has only just been asked for.
        MainPlayerChanged.SubscribeOnce(*mSessionAttempt, [this](bool) { EnterStartWorld(); });
    }
}

void GameLogic::AutoSave() {
    Log::Info("Auto Save ... {:.0f}", Time::RealNow());
    SaveGame();
}

void GameLogic::OnHostStarted() {
    Log::Info("BrickvaleNetManager.singleton.HostStarted ... starting advertising");
    try {
        Network().discovery->AdvertiseServer();
    } catch (const SystemError& error) {
        Log::Error("[ERROR] in server advertising");
        Log::Error("{}", error.what());
    }
    natPunch->RegisterHost({}, [this](bool registered) {
        if (!registered) {
            ShowNotification("Couldn't register at master server.", kNoticeSeconds, true);
        }
    });
    // A host is in its lobby, among the menus, when others can start to join.
    ShowNotification(Localization::Get("HOST_STARTED"), kNoticeSeconds, true);
    AllowScreenSaver(false);
    SetChildLabel("ServerInfoString", JoinAddressText(KVNetworkHelper::LocalIPAddress().value_or(""),
                                                      Network().transport->ServerUri().port));
}

void GameLogic::OnHostStopped() {
    Log::Info("BrickvaleNetManager.singleton.HostStopped ... stopping advertising");
    // This runs deferred, and if a new host has started meanwhile, its advertising must not be
    // stopped nor its label overwritten.
    if (IsNetworkServer()) {
        return;
    }
    Network().discovery->StopAdvertising();
    ShowNotification(Localization::Get("HOST_STOPPED"), kNoticeSeconds, true);
    AllowScreenSaver(true);
    SetChildLabel("ServerInfoString", "Local Game");
    RefreshHostButton();

    // Unregistering can take seconds, in which the player may have gone on to play alone.
    if (lobbyScene->IsActive() && !mainPlayerLogic && !IsNetworkActive()) {
        GotoPlayerLobby();
    }
}

void GameLogic::QuickJoin() {
    mQuickJoin = true;
    Network().discovery->StartDiscovery();
}

void GameLogic::OnDiscoveredServer(const ServerResponse& response) {
    // The flag is read and cleared in one step, so of several hosts that answer only the first is
    // joined. Answers to a discovery that QuickJoin didn't start are ignored.
    if (std::exchange(mQuickJoin, false)) {
        Network().discovery->StopDiscovery();
        Log::Info("Host Discovered at {}", response.uri.ToString());
        JoinHostByIP(response.uri);
    }
}

void GameLogic::JoinHostByIP(const Uri& uri) {
    if (IsNetworkActive()) {
        return;
    }
    Log::Info("Connecting to : {}", uri.ToString());
    ShowNotification("Connecting ... ", kNoticeSeconds, true, false);
    // An earlier attempt that is still connecting loses its subscription here and can't lead into
    // the lobby any more.
    mSessionAttempt.emplace();
    Network().ClientConnected.SubscribeOnce(*mSessionAttempt, [this] { GotoPlayerLobby(); });
    Network().StartClient(uri);
}

void GameLogic::OnLevelDataReceived(const SharedBytes& projectInfo, const SharedBytes& terrainData) {
    Log::Info("Received Level Data from Network. Check if MainPlayer Ready");
    // Only the latest level counts.
    mLevelRead.Stop();
    // A former level may have been read already and be waiting for the player. It is dropped too,
    // or both would be loaded.
    MainPlayerChanged.Unsubscribe(*mSessionAttempt);
    mLevelRead = StartRoutine(ReadLevelAside(projectInfo, terrainData));
}

/// The frames go on while the level is read; the edits that the host makes meanwhile wait for it in the network
/// manager.
Routine GameLogic::ReadLevelAside(SharedBytes projectInfo, SharedBytes terrainData) {
    // The flag turns false as soon as mSessionAttempt is renewed or destroyed, and stays readable
    // after that.
    const Object::AliveFlag session = mSessionAttempt->GetAliveFlag();
    // Shared, because the callback at the end may hold the check after this routine has finished.
    const auto check = std::make_shared<LevelCheck>(std::move(projectInfo), std::move(terrainData));
    // At least until the next frame, however quick the check, so that a newer level of the same frame replaces it.
    do {
        co_await NextFrame();
    } while (!check->IsDone());
    // A guest that has left that host meanwhile, or is joining another, is not taken into its world.
    if (!*session) {
        co_return;
    }
    // Loading needs the main player, whose record in the project gives the pose and the material
    // belt. If the player isn't there yet, the load waits for the change, bound to the same
    // attempt.
    if (mainPlayerLogic) {
        LoadLevel(*check);
        co_return;
    }
    MainPlayerChanged.SubscribeOnce(*mSessionAttempt, [this, check](bool) { LoadLevel(*check); });
}

// Gives the address as a guest would type it, with the port only if that isn't the default. For
// another port, say 9000, "myhost" becomes "myhost:9000". An address that contains colons itself,
// as in IPv6, is put in brackets, since the port couldn't be told from its last group otherwise.
// An empty address stays empty.
std::string GameLogic::JoinAddressText(const std::string& address, uint16_t port) {
    if (address.empty() || port == Deployment::kDefaultPort) {
        return address;
    }
    return address.find(':') == std::string::npos ? fmt::format("{}:{}", address, port)
                                                  : fmt::format("[{}]:{}", address, port);
}

void GameLogic::OnClientDisconnected() {
    Log::Info("Client Disconnect.");
    // The notice is left out when the guest has chosen to go, but the way to the main menu is
    // taken in both cases.
    if (!mLeavingOnPurpose) {
        ShowNotification("Disconnected from Server.", kNoticeSeconds, true);
    }
    GotoMain(true);
}

void GameLogic::ShutdownNetwork() {
    // Comes first, so that nothing still pending from this session can act while it is being taken
    // down.
    mSessionAttempt.emplace();
    if (!IsNetworkServer()) {
        // Set just around Stop, so that a disconnect reported during the call counts as intended,
        // while one at any other time is shown to the player.
        mLeavingOnPurpose = true;
        Network().Stop();
        mLeavingOnPurpose = false;
        return;
    }
    Log::Info("Unregister host from MasterServer ... and then stop host, since we need the active socket for "
              "communication with MasterServer");
    const auto stopHost = [] {
        Log::Info("Stop network host");
        Network().StopHost();
    };
    // The host is stopped from the callback, for which up to 5000 milliseconds are allowed. The
    // network can therefore still be active when this method returns, and callers must not take it
    // to be down.
    natPunch->Unregister(stopHost, kUnregisterTimeoutMilliseconds);
}

} // namespace Brickvale
