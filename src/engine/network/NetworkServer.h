#pragma once

#include "engine/core/Node.h"
#include "engine/network/NetworkConnection.h"
#include "engine/network/SystemMessages.h"

namespace Engine {

class NetworkManager;

/// The server half of a `NetworkManager`. While it is not active, sending does nothing.
class NetworkServer {
public:
    /// What one client can make the server hold for it.
    static constexpr size_t kMostObjectsPerOwner = 256;

    explicit NetworkServer(NetworkManager& manager);
    NetworkServer(const NetworkServer&) = delete;

    bool IsActive() const { return mActive; }
    /// In order of arrival, a host's own client included.
    std::vector<NetworkConnection*> Connections() const;
    /// The connections that have a player object.
    int NumPlayers() const;

    /// Replaces an earlier handler of `T`. A message without a handler, or a DataError from one, ends that connection.
    template <NetMessage T>
    void RegisterHandler(std::function<void(NetworkConnection&, const T&)> handler) {
        mHandlers[T::kId] = [handler = std::move(handler)](NetworkConnection& sender, NetReader& reader) {
            handler(sender, NetRead<T>(reader));
        };
    }

    template <NetMessage T>
    void UnregisterHandler() {
        mHandlers.erase(T::kId);
    }

    /// To every connection, ready or not, but `except`.
    template <NetMessage T>
    void SendToAll(const T& message, const NetworkConnection* except = nullptr) {
        SendToAll(PackMessage(message), except);
    }
    void SendToAll(const PackedMessage& message, const NetworkConnection* except = nullptr);
    /// To the ready clients in other processes, which hold copies of the networked objects.
    void SendToObservers(const PackedMessage& message, Channel channel, const NetworkConnection* except = nullptr);

    /// Creates an entry of the manager's `spawnPrefabs` on all peers. An owned object goes when its owner leaves.
    /// Null, and nothing happens, for a bad index or pose, or when the owner has too many objects.
    Node* Spawn(int prefabIndex, Vector3 position, Quaternion rotation, NetworkConnection* owner = nullptr);
    /// Creates the manager's `playerPrefab` as the connection's player, at `place` or else where the template puts it.
    Node& SpawnPlayer(NetworkConnection& connection, const Node* place, const std::string& name);
    void DestroyObjectsOf(const NetworkConnection& owner);
    NetworkIdentity* FindObject(NetId netId) const;

private:
    friend class NetworkIdentity;
    friend class NetworkManager;

    void Start();
    void Stop();
    NetworkConnection& AddLocalConnection();
    void Receive();
    void Send(bool withChanges);

    void ListenToTransport();
    void RemoveConnection(const std::shared_ptr<NetworkConnection>& connection);
    std::vector<std::shared_ptr<NetworkConnection>> HoldConnections() const;
    void HandleReady(NetworkConnection& sender);
    void HandleAddPlayer(NetworkConnection& sender);
    NetworkIdentity* FindOwned(NetId netId, const NetworkConnection& owner) const;

    void Publish(Node& node, ObjectSource source, NetworkConnection* owner);
    void Show(const NetworkIdentity& object, NetworkConnection& observer) const;
    void Forget(const NetworkIdentity& object);
    void SendChanges();

    NetworkManager& mManager;
    bool mActive = false;
    /// Shared, so that a connection outlives a handler that stops the server.
    std::map<ConnectionId, std::shared_ptr<NetworkConnection>> mConnections;
    NetworkConnection::Handlers mHandlers;
    std::map<NetId, Ref<NetworkIdentity>> mObjects;
    NetId mLastNetId = 0;
};

} // namespace Engine
