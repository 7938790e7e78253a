#pragma once

#include "engine/core/Node.h"
#include "engine/network/NetworkConnection.h"
#include "engine/network/SystemMessages.h"
#include "engine/network/socket/Endpoint.h"

namespace Engine {

class NetworkManager;

/// The client half of a `NetworkManager`. A host's client shares the server's objects and has no copies of its own.
class NetworkClient {
public:
    explicit NetworkClient(NetworkManager& manager);
    NetworkClient(const NetworkClient&) = delete;

    bool IsConnected() const { return mConnection != nullptr; }
    /// Null until the server has added it.
    NetworkIdentity* LocalPlayer() const;
    NetworkIdentity* FindObject(NetId netId) const;

    /// Replaces an earlier handler of `T`. A message without a handler, or a DataError from one, ends the connection.
    /// The handler may take the message by value, and so keep its bytes without copying them.
    template <NetMessage T>
    void RegisterHandler(std::function<void(T)> handler) {
        mHandlers[T::kId] = [handler = std::move(handler)](NetworkConnection&, NetReader& reader) {
            handler(NetRead<T>(reader));
        };
    }

    template <NetMessage T>
    void UnregisterHandler() {
        mHandlers.erase(T::kId);
    }

    /// To the server; dropped unless connected.
    template <NetMessage T>
    void Send(const T& message, Channel channel = Channel::Reliable) {
        if (mConnection) {
            mConnection->Send(message, channel);
        }
    }

    /// Asks the server for this client's player object. Only the first request of a connection counts.
    void AddPlayer() { Send(AddPlayerMessage{}); }
    /// Destroys this peer's copies of the networked objects, as a disconnect does by itself.
    void DestroyAllObjects();

private:
    friend class NetworkManager;
    friend class NetworkServer;

    void Connect(const Uri& server);
    void ConnectLocal(NetworkConnection& serverSide);
    void Close();
    void Receive();
    void ReceiveLocal();
    void Send(bool withChanges);

    void HandleMessages();
    void HandleSpawn(const SpawnMessage& message);
    void Adopt(Node& node, const SpawnMessage& message);

    NetworkManager& mManager;
    /// Shared, so that it outlives a handler that stops the client.
    std::shared_ptr<NetworkConnection> mConnection;
    NetworkConnection::Handlers mHandlers;
    std::map<NetId, Ref<NetworkIdentity>> mObjects;
    std::optional<std::pair<TransportError, std::string>> mError;
    bool mLost = false;
};

} // namespace Engine
