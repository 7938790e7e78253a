#pragma once

#include "engine/network/NetworkClient.h"
#include "engine/network/NetworkServer.h"

namespace Engine {

enum class NetworkMode { Offline = 0, ServerOnly = 1, ClientOnly = 2, Host = 3 };

/// Marks a node as a place where players appear. It counts even while it is inactive.
class NetworkStartPosition final : public Component {};

/// Runs a session: as server, as client, or as host, which is a server with a client in the same process. Messages are
/// handled at the start of the frame and sent at its end. A session may be stopped from any handler or event.
class NetworkManager : public Component {
public:
    Ref<Transport> transport;
    Template playerPrefab;
    /// What the server can spawn. Like `sceneObjects`, it must be the same on every peer.
    std::vector<Template> spawnPrefabs;
    /// Networked objects that every peer's scene already has. They are active only during a session.
    std::vector<Ref<Node>> sceneObjects;
    /// Where spawned objects go; by default the scene's root. It must be active.
    Ref<Node> spawnParent;
    /// A host's own client is one of them if `DoesHostPlay`.
    int maxConnections = 16;
    /// Whether a client asks for its player as soon as it has connected.
    bool autoCreatePlayer = false;
    /// Seconds of silence that end a connection. Read when a session starts.
    float disconnectInactiveTimeout = 20.0f;
    /// Seconds between two sendings of changed synced variables.
    float syncInterval = 0.05f;

    NetworkMode Mode() const { return mMode; }
    /// From the start of a server or host, or of a client's attempt to connect, until it stops.
    bool IsNetworkActive() const { return mMode != NetworkMode::Offline; }
    /// A server or a host.
    bool IsServer() const { return mMode == NetworkMode::ServerOnly || mMode == NetworkMode::Host; }
    NetworkServer& Server() { return mServer; }
    NetworkClient& Client() { return mClient; }

    /// These three are refused with a warning while a session runs. The first two throw SystemError when the port
    /// cannot be had. A host's client connects, and the server gets ready, only in the next frame.
    void StartHost();
    void StartServer();
    void StartClient(const Uri& server);

    /// Each does nothing in any other mode. A server's connections end with `OnServerDisconnect`, a host's own too;
    /// `OnClientDisconnect` is only for a client that has lost, left or never reached a server elsewhere.
    void StopHost();
    void StopServer();
    void StopClient();
    /// Ends whatever runs; false when nothing did.
    bool Stop();

    /// The start positions in turn; null if the scene has none.
    Node* GetStartPosition();
    /// The index in `spawnPrefabs` of the template of that name, or -1.
    int SpawnPrefabIndex(const Template& prefab) const;

protected:
    void OnCreate() override;
    void OnQuit() override;
    void OnDestroy() override;

    virtual bool DoesHostPlay() const { return true; }
    virtual void OnStartHost() {}
    virtual void OnStopHost() {}
    virtual void OnStopServer() {}
    /// Once for each connection, which has just been sent the networked objects.
    virtual void OnServerReady(NetworkConnection&) {}
    /// Spawns the player at the next start position.
    virtual void OnServerAddPlayer(NetworkConnection& connection);
    /// Destroys the connection's objects.
    virtual void OnServerDisconnect(NetworkConnection& connection);
    /// Tells the server that this client is ready.
    virtual void OnClientConnect();
    /// Destroys the client's objects. The network is already inactive.
    virtual void OnClientDisconnect();
    /// Logs the reason.
    virtual void OnClientError(TransportError error, const std::string& reason);

private:
    friend class NetworkClient;
    friend class NetworkServer;

    bool Enter(NetworkMode mode);
    bool Listen(NetworkMode mode);
    void Receive();
    void Send();
    void LeaveQuietly();
    Node& SpawnParent() const;

    NetworkMode mMode = NetworkMode::Offline;
    NetworkServer mServer{*this};
    NetworkClient mClient{*this};
    std::vector<Ref<Node>> mStartPositions;
    size_t mNextStartPosition = 0;
    double mNextSync = 0.0;
};

} // namespace Engine
