#pragma once

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "engine/network/NetworkManager.h"
#include "net/GameMessages.h"

namespace Engine {
class LanDiscovery;
} // namespace Engine

namespace Brickvale {

/// The game's network manager: it relays and applies block edits, sends and receives the world, keeps the players'
/// remote-view pictures, and raises the events by which the hub and the menus follow hosting and joining.
class BrickvaleNetManager final : public Engine::Singleton<BrickvaleNetManager, Engine::NetworkManager> {
public:
    static constexpr size_t kLargestPicture = 512 << 10;

    int32_t netVersionCode = 1;
    Engine::Ref<Engine::LanDiscovery> discovery;

    Engine::Event<> HostStarted;
    Engine::Event<> HostStopped;
    /// On the server, for each connection that becomes ready, the host's own too.
    Engine::Event<> ServerReady;
    /// On the server, with the new player object.
    Engine::Event<Engine::NetworkConnection&, Engine::Node&> PlayerConnected;
    /// Also for a host's own client.
    Engine::Event<> ClientConnected;
    /// A client has left, lost or never reached a host. The network is inactive and its objects are gone.
    Engine::Event<> ClientDisconnectet;
    Engine::Event<> ClientError;
    /// On a guest: the project information and the terrain stream, as they stand in the host's message. Edits that
    /// follow are held back until the terrain has loaded a stream.
    Engine::Event<const Engine::SharedBytes&, const Engine::SharedBytes&> LevelDataReceived;
    /// A JPEG picture that the server has sent, and the network id that it named.
    Engine::Event<uint32_t, Engine::ByteSpan> RemoteScreenReceived;
    Engine::Event<bool> NetAvailabilityChanged;

    bool InternetReachability() const;
    /// The running world, for a guest to load.
    BrickvaleNetwork::LevelLoadedMessage GetLevelDataMessage() const;
    /// On the server: each player's last picture, by network id.
    const std::map<uint32_t, Engine::Bytes>& RemoteViews() const { return mRemoteViews; }

private:
    /// How far a guest is with the host's world.
    enum class LevelState { None, Received, Loaded };

    void OnStart() override;
    void OnUpdate() override;

    bool DoesHostPlay() const override;
    void OnStartHost() override;
    void OnStopHost() override;
    void OnStopServer() override;
    void OnServerReady(Engine::NetworkConnection& connection) override;
    void OnServerAddPlayer(Engine::NetworkConnection& connection) override;
    void OnServerDisconnect(Engine::NetworkConnection& connection) override;
    void OnClientConnect() override;
    void OnClientDisconnect() override;
    void OnClientError(Engine::TransportError error, const std::string& reason) override;

    void RelayEdits(Engine::NetworkConnection& sender, const BrickvaleNetwork::BulkBlockChangeMessage& message);
    void RelayAction(Engine::NetworkConnection& sender, const BrickvaleNetwork::PlayerActionMessage& action);
    void ServeScreenshot(Engine::NetworkConnection& sender, const BrickvaleNetwork::ScreenshotMessage& message);

    void ReceiveLevel(BrickvaleNetwork::LevelLoadedMessage level);
    void ReceiveGameState(const BrickvaleNetwork::ChangeGameState& message);
    void ReceiveEdits(const BrickvaleNetwork::BulkBlockChangeMessage& message);
    bool CanApplyEdits() const;
    void ApplyHeldEdits();
    void SetLevelState(LevelState state);
    void WatchAdmission();

    std::map<uint32_t, Engine::Bytes> mRemoteViews;
    LevelState mLevelState = LevelState::None;
    /// Made since the host took the snapshot that this guest is still loading.
    std::vector<BrickvaleNetwork::BulkBlockChangeMessage> mHeldEdits;
    size_t mHeldChangeCount = 0;
    bool mWasReachable = true;
    /// A guest's: whether the host has given it its player yet, and since when (real time) it has waited for that on
    /// a connected transport, or below zero.
    bool mAdmitted = false;
    double mUnadmittedSince = -1.0;
};

} // namespace Brickvale
