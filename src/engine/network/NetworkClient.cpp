/*
 * Keeps the client's connection and the objects that the server has spawned on it. The transport's
 * callbacks only open the connection, feed it packets or note an error or a loss; Receive then
 * runs the message handlers, reports the error and stops the client if the connection is lost or
 * closing. A spawn message enters an object in mObjects, where state, call and despawn messages
 * look it up by its id. With ConnectLocal the server side is a connection in this process, and
 * ReceiveLocal handles the messages without updating the transport.
 */
#include "engine/network/NetworkClient.h"

#include "engine/core/Log.h"
#include "engine/network/NetworkIdentity.h"
#include "engine/network/NetworkManager.h"
#include "engine/network/transport/Transport.h"

namespace Engine {
namespace {

constexpr ConnectionId kRemoteServerId = 1;
/// More than an honest server can have: each of its clients owns a limited number.
constexpr size_t kMostObjects = 32768;

} // namespace

NetworkClient::NetworkClient(NetworkManager& manager) : mManager(manager) {
    RegisterHandler<SpawnMessage>([this](const SpawnMessage& message) { HandleSpawn(message); });
    RegisterHandler<DespawnMessage>([this](const DespawnMessage& message) {
        // Taken out of the map before Remove, so code that runs during the removal no longer finds
        // the object by its id. An unknown id is ignored.
        if (const auto entry = mObjects.extract(message.netId); entry && entry.mapped()) {
            entry.mapped()->Remove();
        }
    });
    RegisterHandler<StateMessage>([this](const StateMessage& message) {
        // An unknown id is no error: on an unreliable channel, a message may come before the
        // object's spawn or after its despawn.
        if (NetworkIdentity* object = FindObject(message.netId)) {
            object->ReadChanges(message.changes);
        }
    });
    RegisterHandler<CallMessage>([this](const CallMessage& message) {
        if (NetworkIdentity* object = FindObject(message.netId)) {
            object->RunCall(message);
        }
    });
}

NetworkIdentity* NetworkClient::LocalPlayer() const {
    if (!mConnection) {
        return nullptr;
    }
    // For a local connection the player is asked of the server's side of the pair.
    return mConnection->mLocalPartner ? mConnection->mLocalPartner->Player() : mConnection->Player();
}

NetworkIdentity* NetworkClient::FindObject(NetId netId) const {
    const auto found = mObjects.find(netId);
    return found == mObjects.end() ? nullptr : found->second.Get();
}

void NetworkClient::DestroyAllObjects() {
    // The map is emptied first, so that whatever Remove sets off cannot change the map this loop
    // walks through.
    for (const auto& [netId, object] : std::exchange(mObjects, {})) {
        if (object) {
            object->Remove();
        }
    }
}

/// The callbacks only take note. Game code runs once the transport has finished its pass.
void NetworkClient::Connect(const Uri& server) {
    // Leftovers of an earlier connection would make Receive report an old error or stop the new
    // client.
    mLost = false;
    mError.reset();
    ClientCallbacks& callbacks = mManager.transport->clientCallbacks;
    // The host is copied into the callback, which runs after the caller's Uri may be gone.
    callbacks.connected = [this, host = server.host] {
        mConnection = std::make_shared<NetworkConnection>(NetworkConnection::Peer::Server, kRemoteServerId, host);
    };
    callbacks.received = [this](ByteSpan packet, Channel channel) {
        // Packets are dropped while there is no connection, as after Close.
        if (mConnection) {
            mConnection->Feed(packet, channel);
        }
    };
    callbacks.disconnected = [this] { mLost = true; };
    callbacks.failed = [this](TransportError error, const std::string& reason) { mError.emplace(error, reason); };
    mManager.transport->ClientConnect(server);
}

void NetworkClient::ConnectLocal(NetworkConnection& serverSide) {
    mConnection = std::make_shared<NetworkConnection>(NetworkConnection::Peer::Server, serverSide.Id(), "local");
    mConnection->mLocalPartner = serverSide;
    serverSide.mLocalPartner = *mConnection;
}

void NetworkClient::Close() {
    Transport* transport = mManager.transport;
    // The member is cleared first, so code called from here on already finds the client closed,
    // while this reference keeps the connection alive to the end.
    const std::shared_ptr<NetworkConnection> connection = std::exchange(mConnection, nullptr);
    if (connection) {
        if (transport) {
            // Has to precede Disconnect, to give messages still queued a last chance to leave.
            connection->Flush(*transport);
        }
        connection->Disconnect();
    }
    if (transport) {
        transport->ClientDisconnect();
    }
    // Comes last, so that a disconnected callback during ClientDisconnect leaves no loss behind
    // for the next session.
    mLost = false;
}

void NetworkClient::Receive() {
    mManager.transport->ClientEarlyUpdate();
    // Messages that came in before a loss are still handled before the client is stopped below.
    HandleMessages();
    if (const auto error = std::exchange(mError, std::nullopt)) {
        Guarded("a transport error", [&] { mManager.OnClientError(error->first, error->second); });
    }
    // The connection is tested again because a handler may have closed it.
    if (mLost || (mConnection && mConnection->IsClosing())) {
        mManager.StopClient();
    }
}

void NetworkClient::ReceiveLocal() {
    if (mConnection && mConnection->IsLocal()) {
        HandleMessages();
    }
}

void NetworkClient::Send(bool withChanges) {
    if (mConnection) {
        for (const auto& [netId, object] : mObjects) {
            if (withChanges && object && object->HasAuthority()) {
                if (const PackedMessage changes = object->ChangesFor(NetworkIdentity::Audience::Server)) {
                    mConnection->Send(changes);
                }
                // Cleared even if ChangesFor had nothing for the server, so the same changes are
                // not looked at again next time.
                object->ClearChanges();
            }
        }
        mConnection->Flush(*mManager.transport);
    }
    // Needed without a connection too, as while an attempt to connect is still under way.
    mManager.transport->ClientLateUpdate();
}

void NetworkClient::HandleMessages() {
    // A handler may call Close; this reference keeps the connection alive until the loop ends.
    const std::shared_ptr<NetworkConnection> connection = mConnection;
    if (!connection) {
        return;
    }
    // The mark is set before the call, so OnClientConnect runs once per connection and ahead of
    // its first message.
    if (!std::exchange(connection->mAnnounced, true)) {
        Guarded("a connect", [&] { mManager.OnClientConnect(); });
    }
    while (connection->HandleNextMessage(mHandlers)) {
    }
}

void NetworkClient::HandleSpawn(const SpawnMessage& message) {
    // Refuses an id already in use, one object too many and a pose that is not finite, all before
    // anything is created.
    if (mObjects.contains(message.netId) || mObjects.size() >= kMostObjects || !IsFinite(message.position) ||
        !IsFinite(message.rotation)) {
        throw DataError("The object cannot be spawned");
    }
    const auto [kind, index] = message.source;
    const auto instantiate = [&](const Template& source) {
        // Adopt runs from within Instantiate, so that the role and the synced values are there by
        // the time of OnCreate.
        mManager.SpawnParent().Instantiate(source, [&](Node& node) { Adopt(node, message); });
    };
    if (kind == ObjectSource::Kind::Player && mManager.playerPrefab) {
        instantiate(mManager.playerPrefab);
    } else if (kind == ObjectSource::Kind::Spawnable && index < mManager.spawnPrefabs.size()) {
        instantiate(mManager.spawnPrefabs[index]);
    } else if (kind == ObjectSource::Kind::Scene && index < mManager.sceneObjects.size() &&
               mManager.sceneObjects[index]) {
        // Adopted while not yet activated, so that the object wakes up with its role and values in
        // place.
        Adopt(*mManager.sceneObjects[index], message);
        mManager.sceneObjects[index]->SetActive(true);
    } else {
        throw DataError("The server has spawned an object that this game does not know");
    }
}

void NetworkClient::Adopt(Node& node, const SpawnMessage& message) {
    node.SetPose(message.position, Normalized(message.rotation));
    NetworkIdentity& object = NetworkIdentity::Of(node);
    object.Bind(mManager, {.netId = message.netId,
                           .source = message.source,
                           .isLocalPlayer = message.isLocalPlayer,
                           .hasAuthority = message.isOwner});
    // Entered before the state is read: if that throws, DestroyAllObjects still finds the object
    // and removes it.
    mObjects[message.netId] = object;
    object.ReadFullState(message.state);
    if (message.isLocalPlayer) {
        mConnection->mPlayer = object;
    }
}

} // namespace Engine
