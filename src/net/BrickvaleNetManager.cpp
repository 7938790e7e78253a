/*
 * Runs the game's side of a network session, both as host and as guest. The host checks the edits
 * and actions that players send and passes them on; clients apply them to their own terrain. A
 * guest's level moves from None through Received to Loaded, and edits that arrive between the last
 * two are held until the terrain can take them. The update each frame drives that replay, gives up
 * on a host that never lets the guest in, and reports changes in reachability.
 */
#include "net/BrickvaleNetManager.h"

#include "engine/core/Time.h"
#include "engine/formats/MemoryStream.h"
#include "engine/network/NetworkIdentity.h"
#include "engine/network/socket/Reachability.h"
#include "engine/network/transport/Transport.h"
#include "engine/text/Localization.h"
#include "net/RemoteEdits.h"
#include "session/GameLogic.h"
#include "session/PlayerLogic.h"
#include "world/generators/TerrainGenBase.h"
#include "world/terrain/ChunkTerrain.h"

#include <algorithm>

using namespace BrickvaleNetwork;
using namespace Engine;

namespace Brickvale {
namespace {

/// A host answers a guest at once, but may be busy loading a world.
constexpr float kAdmissionSeconds = 15.0f;
/// Long enough to read.
constexpr float kRefusalNoticeSeconds = 12.0f;

/// Hours of building by a full house.
constexpr size_t kMostHeldChanges = 2'000'000;

GameLogic& Hub() {
    return *GameLogic::Instance();
}

// Null while the connection has no player, so callers must check.
PlayerLogic* PlayerOf(const NetworkConnection& connection) {
    return connection.Player() ? connection.Player()->GetNode().GetComponent<PlayerLogic>() : nullptr;
}

/// A dedicated host has no player of its own, but it sets off the explosions.
bool MayBuild(const NetworkConnection& connection) {
    // Where there is a player its own canBuild decides, for the host's player as well; being local
    // only counts without one.
    const PlayerLogic* player = PlayerOf(connection);
    return player ? player->canBuild : connection.IsLocal();
}

} // namespace

bool BrickvaleNetManager::InternetReachability() const {
    return Reachability::IsNetworkReachable();
}

LevelLoadedMessage BrickvaleNetManager::GetLevelDataMessage() const {
    GameLogic& hub = Hub();
    // The order matters: loaded chunks are saved before the terrain is written out, and the
    // project info is brought up to date before it is saved.
    hub.terrain->SaveLoadedChunks();
    MemoryStream terrainData;
    hub.terrain->SaveRLE(terrainData);

    hub.SyncToProjectInfo();
    MemoryStream projectInfo;
    hub.info.Save(projectInfo, hub.terrain->terrainGenerator.Get());
    return {projectInfo.TakeData(), terrainData.TakeData()};
}

void BrickvaleNetManager::OnStart() {
    // Taken here so that the first update compares against a real state and does not raise a
    // change that never happened.
    mWasReachable = InternetReachability();
    Hub().terrain->TerrainStreamLoaded.Subscribe(*this, [this] {
        // Terrain also loads for games that have no level from a host; the state is then not
        // Received and stays as it is. The field is set directly because SetLevelState would throw
        // away the held edits that are now due.
        if (mLevelState == LevelState::Received) {
            mLevelState = LevelState::Loaded;
        }
    });
}

void BrickvaleNetManager::OnUpdate() {
    WatchAdmission();
    ApplyHeldEdits();
    // Pictures are kept only while the remote view is on; switching it off drops them at the next
    // update.
    if (!Hub().remoteView) {
        mRemoteViews.clear();
    }
    // The exchange stores the new value while handing back the old one for the comparison, so the
    // event is raised once for each change.
    if (const bool reachable = InternetReachability(); reachable != std::exchange(mWasReachable, reachable)) {
        NetAvailabilityChanged.Raise(reachable);
    }
}

bool BrickvaleNetManager::DoesHostPlay() const {
    return !Hub().isDedicatedServer;
}

void BrickvaleNetManager::OnStartHost() {
    HostStarted.Raise();
}

void BrickvaleNetManager::OnStopHost() {
    HostStopped.Raise();
}

void BrickvaleNetManager::OnStopServer() {
    Server().UnregisterHandler<VersionMessage>();
    Server().UnregisterHandler<BulkBlockChangeMessage>();
    Server().UnregisterHandler<PlayerActionMessage>();
    Server().UnregisterHandler<ScreenshotMessage>();
}

void BrickvaleNetManager::OnServerReady(NetworkConnection&) {
    Server().RegisterHandler<VersionMessage>([](NetworkConnection&, const VersionMessage& message) {
        Log::Info("Version Message received : {}", message.versioncode);
    });
    Server().RegisterHandler<BulkBlockChangeMessage>(std::bind_front(&BrickvaleNetManager::RelayEdits, this));
    Server().RegisterHandler<PlayerActionMessage>(std::bind_front(&BrickvaleNetManager::RelayAction, this));
    Server().RegisterHandler<ScreenshotMessage>(std::bind_front(&BrickvaleNetManager::ServeScreenshot, this));
    ServerReady.Raise();
}

void BrickvaleNetManager::OnServerAddPlayer(NetworkConnection& connection) {
    // The base class goes first, because the next line dereferences the connection's player.
    NetworkManager::OnServerAddPlayer(connection);
    PlayerConnected.Raise(connection, connection.Player()->GetNode());
}

void BrickvaleNetManager::OnServerDisconnect(NetworkConnection& connection) {
    // Done before the base class handles the disconnect, while the player can still be reached
    // through the connection.
    if (PlayerLogic* player = PlayerOf(connection)) {
        mRemoteViews.erase(player->GetNetId());
        Hub().RemovePlayer(player);
    }
    NetworkManager::OnServerDisconnect(connection);
}

void BrickvaleNetManager::OnClientConnect() {
    NetworkManager::OnClientConnect();
    Client().RegisterHandler<LevelLoadedMessage>(std::bind_front(&BrickvaleNetManager::ReceiveLevel, this));
    Client().RegisterHandler<ChangeGameState>(std::bind_front(&BrickvaleNetManager::ReceiveGameState, this));
    Client().RegisterHandler<BulkBlockChangeMessage>(std::bind_front(&BrickvaleNetManager::ReceiveEdits, this));
    Client().RegisterHandler<PlayerActionMessage>([this](const PlayerActionMessage& action) {
        // Actions that come too early are dropped, not held as block edits are.
        if (CanApplyEdits()) {
            RemoteEdits::Apply(action, Hub());
        }
    });
    Client().RegisterHandler<ScreenshotMessage>([this](const ScreenshotMessage& message) {
        RemoteScreenReceived.Raise(message.playerNetID, message.imgData ? ByteSpan(*message.imgData) : ByteSpan());
    });
    ClientConnected.Raise();
    Client().Send(VersionMessage{netVersionCode});
}

void BrickvaleNetManager::OnClientDisconnect() {
    Client().UnregisterHandler<LevelLoadedMessage>();
    Client().UnregisterHandler<ChangeGameState>();
    Client().UnregisterHandler<BulkBlockChangeMessage>();
    Client().UnregisterHandler<PlayerActionMessage>();
    Client().UnregisterHandler<ScreenshotMessage>();
    // Also discards edits still held for that host's level, so they cannot reach a later game.
    SetLevelState(LevelState::None);
    // It was that host's choice, and would otherwise watch the guests of this player's own next game.
    Hub().remoteView = false;
    Hub().RemovePlayer(Hub().mainPlayerLogic, "You have been disconnected from server");
    NetworkManager::OnClientDisconnect();
    ClientDisconnectet.Raise();
}

void BrickvaleNetManager::OnClientError(TransportError error, const std::string& reason) {
    NetworkManager::OnClientError(error, reason);
    ClientError.Raise();
}

// An implausible message is dropped whole, but single unsound changes are only cut out and the
// rest goes on. The sender is left out of the relay.
void BrickvaleNetManager::RelayEdits(NetworkConnection& sender, const BulkBlockChangeMessage& message) {
    if (!MayBuild(sender) || !RemoteEdits::IsPlausible(message, *Hub().terrain)) {
        return;
    }
    BulkBlockChangeMessage sound = message;
    std::erase_if(sound.modifiedBlocks, [](const auto& change) { return !RemoteEdits::IsSound(change); });
    Server().SendToAll(sound, &sender);
}

// Unlike block edits, an action goes back to its sender too.
void BrickvaleNetManager::RelayAction(NetworkConnection& sender, const PlayerActionMessage& action) {
    if (MayBuild(sender) && RemoteEdits::IsSound(action)) {
        Server().SendToAll(action);
    }
}

void BrickvaleNetManager::ServeScreenshot(NetworkConnection& sender, const ScreenshotMessage& message) {
    // One message type serves two purposes. With a picture it is a player delivering its screen;
    // without one it is a request for the stored picture of playerNetID, answered only for the
    // host's own connection.
    if (message.imgData) {
        if (Hub().remoteView && sender.Player() && message.imgData->size() <= kLargestPicture) {
            // Filed under the sender's own id, not the one in the message, so a player can replace
            // only its own picture.
            mRemoteViews[sender.Player()->GetNetId()] = *message.imgData;
        }
    } else if (const auto view = mRemoteViews.find(message.playerNetID);
               sender.IsLocal() && view != mRemoteViews.end()) {
        sender.Send(ScreenshotMessage{.imgData = view->second});
    }
}

void BrickvaleNetManager::ReceiveLevel(LevelLoadedMessage level) {
    // The host's own client gets this message too, but that world is already the one being played.
    if (IsServer()) {
        Log::Info("Level Data received : {} but we're on server so doing nothing", level.streamData.size());
        return;
    }
    Log::Info("Level Data received : {}", level.streamData.size());
    // Must come before the event: listeners may start loading the terrain, and the end of a load
    // only counts while the state is Received.
    SetLevelState(LevelState::Received);
    LevelDataReceived.Raise(level.infoData, level.streamData);
}

void BrickvaleNetManager::ReceiveGameState(const ChangeGameState& message) {
    if (IsServer()) {
        return;
    }
    if (message.newGameState == ChangeGameState::kLobby) {
        SetLevelState(LevelState::None);
        Hub().GotoPlayerLobby();
    } else {
        // A guest enters the game through the level instead.
        Log::Info("Unhandled GameState ({}) received", message.newGameState);
    }
}

void BrickvaleNetManager::ReceiveEdits(const BulkBlockChangeMessage& message) {
    // Held edits go first, so that blocks changed twice end with the newer value.
    ApplyHeldEdits();
    if (CanApplyEdits()) {
        if (RemoteEdits::IsPlausible(message, *Hub().terrain)) {
            RemoteEdits::Apply(message, Hub());
        }
    } else if (mLevelState != LevelState::None) {
        // The extra 1 makes empty messages count as well: one with 3 changes adds 4. Otherwise a
        // stream of empty ones could grow the list without ever reaching the limit.
        mHeldChangeCount += message.modifiedBlocks.size() + 1;
        if (mHeldChangeCount > kMostHeldChanges) {
            throw DataError("Too many edits have piled up behind a level that does not load");
        }
        mHeldEdits.push_back(message);
    }
}

/// Edits that a guest gets before the level are part of it, and those that a host gets in the lobby are of a world
/// that it has left. A quick guest may already be building while the host still loads the land round itself.
bool BrickvaleNetManager::CanApplyEdits() const {
    const ChunkTerrain& terrain = *Hub().terrain;
    if (IsServer()) {
        return terrain.IsActiveAndEnabled() || terrain.IsInitialized();
    }
    // A guest needs both: the level's terrain must have finished loading, and the terrain must be
    // switched on.
    return mLevelState == LevelState::Loaded && terrain.IsActiveAndEnabled();
}

void BrickvaleNetManager::ApplyHeldEdits() {
    if (CanApplyEdits()) {
        mHeldChangeCount = 0;
        // ReceiveEdits calls back into this method, so the member list is emptied before the loop;
        // otherwise the two would call each other without end. Should the terrain stop taking
        // edits midway, the rest are held again and counted from 0.
        for (const BulkBlockChangeMessage& message : std::exchange(mHeldEdits, {})) {
            ReceiveEdits(message);
        }
    }
}

/// Peers whose keys differ are connected, but cannot read each other, so nothing tells the guest apart from this.
void BrickvaleNetManager::WatchAdmission() {
    // Outside a pure client session the watch is reset; -1 means that the wait has not begun.
    if (Mode() != NetworkMode::ClientOnly) {
        mAdmitted = false;
        mUnadmittedSince = -1.0;
        return;
    }
    // Once the local player has appeared this stays true for the session, so losing the player
    // object later does not restart the wait.
    mAdmitted = mAdmitted || Client().LocalPlayer();
    if (mAdmitted || !transport->ClientConnected()) {
        return;
    }
    // Real time, since slow frames count for less than they last.
    if (mUnadmittedSince < 0.0) {
        mUnadmittedSince = Time::RealNow();
    }
    // A guest whose transport connected at 100 s and who still has no player is stopped at the
    // first update after 115 s.
    if (Time::RealNow() - mUnadmittedSince > kAdmissionSeconds) {
        std::string refusal = Localization::Get("ERROR_NOTADMITTED");
        Log::Warning("{}", refusal);
        StopClient();
        Hub().ShowNotification(std::move(refusal), kRefusalNoticeSeconds, true);
    }
}

// Any change made through here drops the held edits, since they belong to the level that is being
// left or replaced.
void BrickvaleNetManager::SetLevelState(LevelState state) {
    mLevelState = state;
    mHeldEdits.clear();
    mHeldChangeCount = 0;
}

} // namespace Brickvale
