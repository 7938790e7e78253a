/*
 * Holds the server's connections and networked objects and keeps every ready remote client's view
 * of those objects up to date. Publish gives an object its id and shows it to the clients that are
 * ready; a client that becomes ready later is shown everything at once, and from then on
 * SendChanges and Forget pass on changes and removals. In each frame Receive lets the transport
 * fill the inboxes and then runs the handlers, and Send flushes what they and the game queued.
 * Handlers and events may stop the server, so loops that run them work on copies.
 */
#include "engine/network/NetworkServer.h"

#include "engine/core/Log.h"
#include "engine/network/NetworkIdentity.h"
#include "engine/network/NetworkManager.h"
#include "engine/network/transport/Transport.h"

#include <algorithm>
#include <ranges>

namespace Engine {

NetworkServer::NetworkServer(NetworkManager& manager) : mManager(manager) {
    RegisterHandler<ReadyMessage>([this](NetworkConnection& sender, const auto&) { HandleReady(sender); });
    RegisterHandler<AddPlayerMessage>([this](NetworkConnection& sender, const auto&) { HandleAddPlayer(sender); });
    RegisterHandler<StateMessage>([this](NetworkConnection& sender, const StateMessage& message) {
        // An object that is gone or belongs to someone else makes the message count for nothing,
        // but does not end the connection: the object may have been destroyed while the message
        // was on its way.
        if (NetworkIdentity* object = FindOwned(message.netId, sender)) {
            object->ReadChanges(message.changes);
        }
    });
    RegisterHandler<CallMessage>([this](NetworkConnection& sender, const CallMessage& message) {
        if (NetworkIdentity* object = FindOwned(message.netId, sender)) {
            object->RunCall(message);
        }
    });
}

std::vector<NetworkConnection*> NetworkServer::Connections() const {
    std::vector<NetworkConnection*> connections;
    for (const auto& [id, connection] : mConnections) {
        connections.push_back(connection.get());
    }
    return connections;
}

int NetworkServer::NumPlayers() const {
    // A connection counts while its player object exists.
    return static_cast<int>(std::ranges::count_if(Connections(), &NetworkConnection::Player));
}

// Reaches connections that are not ready and the host's own client as well, unlike
// SendToObservers.
void NetworkServer::SendToAll(const PackedMessage& message, const NetworkConnection* except) {
    for (const auto& [id, connection] : mConnections) {
        if (connection.get() != except) {
            connection->Send(message);
        }
    }
}

void NetworkServer::SendToObservers(const PackedMessage& message, Channel channel, const NetworkConnection* except) {
    for (const auto& [id, connection] : mConnections) {
        // The host's client shares the server's objects, so it needs no news of them.
        if (connection->IsReady() && !connection->IsLocal() && connection.get() != except) {
            connection->Send(message, channel);
        }
    }
}

Node* NetworkServer::Spawn(int prefabIndex, Vector3 position, Quaternion rotation, NetworkConnection* owner) {
    // A negative index turns into a huge one, -1 into 4294967295, and so fails the range check
    // below.
    const auto index = static_cast<uint32_t>(prefabIndex);
    const auto isOwned = [&](const auto& entry) { return entry.second && entry.second->OwnerConnection() == owner; };
    if (!mActive || index >= mManager.spawnPrefabs.size() || !IsFinite(position) || !IsFinite(rotation) ||
        (owner && std::cmp_greater_equal(std::ranges::count_if(mObjects, isOwned), kMostObjectsPerOwner))) {
        return nullptr;
    }
    return &mManager.SpawnParent().Instantiate(mManager.spawnPrefabs[index], [&](Node& node) {
        // The pose must be set before Publish, which sends it to the clients.
        node.SetPose(position, Normalized(rotation));
        Publish(node, {ObjectSource::Kind::Spawnable, index}, owner);
    });
}

Node& NetworkServer::SpawnPlayer(NetworkConnection& connection, const Node* place, const std::string& name) {
    BV_ASSERT(mActive && !connection.Player());
    return mManager.SpawnParent().Instantiate(mManager.playerPrefab, [&](Node& node) {
        node.name = name;
        if (place) {
            node.SetPose(place->Position(), place->Rotation());
        }
        // Set before Publish, because Show compares it with the object to tell the client that
        // this is its own player.
        connection.mPlayer = NetworkIdentity::Of(node);
        Publish(node, {ObjectSource::Kind::Player}, &connection);
    });
}

void NetworkServer::DestroyObjectsOf(const NetworkConnection& owner) {
    // Goes through a copy, as removing an object makes Forget erase it from mObjects. An entry may
    // also turn null on the way, when its node was destroyed along with an earlier one.
    for (const auto& [netId, object] : std::map(mObjects)) {
        if (object && object->OwnerConnection() == &owner) {
            object->Remove();
        }
    }
}

NetworkIdentity* NetworkServer::FindObject(NetId netId) const {
    const auto found = mObjects.find(netId);
    return found == mObjects.end() ? nullptr : found->second.Get();
}

void NetworkServer::Start() {
    // The callbacks must be in place before the transport starts to accept connections.
    ListenToTransport();
    const bool hostPlays = mManager.Mode() == NetworkMode::Host && mManager.DoesHostPlay();
    // A host that plays takes one place itself: of 16, the transport gets 15.
    mManager.transport->ServerStart(mManager.maxConnections - (hostPlays ? 1 : 0));
    mActive = true;
    for (uint32_t index = 0; index < mManager.sceneObjects.size(); ++index) {
        if (Node* node = mManager.sceneObjects[index]) {
            // Published before it is switched on, so that its components already find it bound.
            // The index counts empty entries too, as it must mean the same object on every peer.
            Publish(*node, {ObjectSource::Kind::Scene, index}, nullptr);
            node->SetActive(true);
        }
    }
}

void NetworkServer::Stop() {
    if (Transport* transport = mManager.transport) {
        for (const auto& [id, connection] : mConnections) {
            // The last chance for queued messages, as the transport stops next.
            connection->Flush(*transport);
        }
        transport->ServerStop();
    }
    // From here on Spawn refuses, and RemoveConnection leaves the stopped transport alone.
    mActive = false;
    for (const auto& connection : HoldConnections()) {
        RemoveConnection(connection);
    }
    // The map is emptied first, so that Forget finds nothing to erase while this loop runs. The
    // objects go after the connections, so that OnServerDisconnect still finds them.
    for (const auto& [netId, object] : std::exchange(mObjects, {})) {
        if (object) {
            object->Remove();
        }
    }
}

NetworkConnection& NetworkServer::AddLocalConnection() {
    constexpr ConnectionId kId = NetworkConnection::kLocalId;
    return *(mConnections[kId] = std::make_shared<NetworkConnection>(NetworkConnection::Peer::Client, kId, "local"));
}

void NetworkServer::Receive() {
    mManager.transport->ServerEarlyUpdate();
    // The copies keep each connection alive even if a handler stops the server. Stopping also
    // marks them as closing, which ends the inner loop.
    for (const auto& connection : HoldConnections()) {
        while (connection->HandleNextMessage(mHandlers)) {
            // What was relayed to the host takes effect before the next message, which may ask for a snapshot.
            mManager.Client().ReceiveLocal();
        }
        // Looked at only once the inbox is empty, so that what a leaving peer sent last is still
        // handled.
        if (connection->IsClosing() || connection->mPeerLeft) {
            RemoveConnection(connection);
        }
    }
}

void NetworkServer::Send(bool withChanges) {
    if (withChanges) {
        // Before the flush, so that the changes leave in this same frame.
        SendChanges();
    }
    for (const auto& [id, connection] : mConnections) {
        // Does nothing for the local connection, whose messages never enter the cutters.
        connection->Flush(*mManager.transport);
    }
    mManager.transport->ServerLateUpdate();
}

/// The callbacks only take note. Game code runs once the transport has finished its pass.
void NetworkServer::ListenToTransport() {
    const auto find = [this](ConnectionId id) {
        const auto found = mConnections.find(id);
        return found == mConnections.end() ? nullptr : found->second.get();
    };
    ServerCallbacks& callbacks = mManager.transport->serverCallbacks;
    callbacks.connected = [this](ConnectionId id, const std::string& address) {
        mConnections[id] = std::make_shared<NetworkConnection>(NetworkConnection::Peer::Client, id, address);
    };
    callbacks.received = [find](ConnectionId id, ByteSpan packet, Channel channel) {
        if (NetworkConnection* connection = find(id)) {
            connection->Feed(packet, channel);
        }
    };
    callbacks.disconnected = [find](ConnectionId id) {
        if (NetworkConnection* connection = find(id)) {
            connection->mPeerLeft = true;
        }
    };
    callbacks.failed = [find](ConnectionId id, TransportError, const std::string& reason) {
        const NetworkConnection* connection = find(id);
        Log::Warning("Ending connection {} ({}): {}", id, connection ? connection->Address() : "", reason);
    };
}

void NetworkServer::RemoveConnection(const std::shared_ptr<NetworkConnection>& connection) {
    const auto found = mConnections.find(connection->Id());
    // It may have been removed already, by a handler that stopped the server, and a new session
    // may have reused the id. Only this very connection is taken out, so its disconnect is
    // reported once.
    if (found == mConnections.end() || found->second != connection) {
        return;
    }
    // Erased before the event, so that the despawns of its objects are not sent to it.
    mConnections.erase(found);
    connection->Disconnect();
    if (mActive) {
        mManager.transport->ServerDisconnect(connection->Id());
    }
    Guarded("a disconnect", [&] { mManager.OnServerDisconnect(*connection); });
}

std::vector<std::shared_ptr<NetworkConnection>> NetworkServer::HoldConnections() const {
    const auto connections = std::views::values(mConnections);
    return {connections.begin(), connections.end()};
}

void NetworkServer::HandleReady(NetworkConnection& sender) {
    // The mark is set before the objects are shown, as Show passes over a connection that is not
    // ready. A repeated request ends here.
    if (std::exchange(sender.mReady, true)) {
        return;
    }
    for (const auto& [netId, object] : mObjects) {
        if (object) {
            Show(*object, sender);
        }
    }
    mManager.OnServerReady(sender);
}

void NetworkServer::HandleAddPlayer(NetworkConnection& sender) {
    // The order matters: a request that comes before the client is ready is not noted, so a later
    // one can still count.
    if (sender.IsReady() && mManager.playerPrefab && !std::exchange(sender.mPlayerRequested, true)) {
        mManager.OnServerAddPlayer(sender);
    }
}

NetworkIdentity* NetworkServer::FindOwned(NetId netId, const NetworkConnection& owner) const {
    NetworkIdentity* object = FindObject(netId);
    return object && object->OwnerConnection() == &owner ? object : nullptr;
}

void NetworkServer::Publish(Node& node, ObjectSource source, NetworkConnection* owner) {
    NetworkIdentity& object = NetworkIdentity::Of(node);
    // The server has authority over objects without an owner and over those of the host's client.
    // An object owned by a remote client is controlled there, so it has none here.
    const bool ownedHere = owner && owner->IsLocal();
    object.Bind(mManager, {.netId = ++mLastNetId,
                           .source = source,
                           .isServer = true,
                           .isLocalPlayer = ownedHere && source.kind == ObjectSource::Kind::Player,
                           .hasAuthority = ownedHere || !owner,
                           .owner = owner});
    mObjects[object.GetNetId()] = object;
    // Comes after Bind, since the spawn message is made from the role and the state. Connections
    // that are not ready yet are shown the object by HandleReady.
    for (const auto& [id, connection] : mConnections) {
        Show(object, *connection);
    }
}

void NetworkServer::Show(const NetworkIdentity& object, NetworkConnection& observer) const {
    if (observer.IsReady() && !observer.IsLocal()) {
        // Built for each observer separately, because ownership differs between them.
        observer.Send(SpawnMessage{.netId = object.GetNetId(),
                                   .source = object.mRole.source,
                                   .isOwner = object.OwnerConnection() == &observer,
                                   .isLocalPlayer = observer.Player() == &object,
                                   .position = object.GetNode().Position(),
                                   .rotation = object.GetNode().Rotation(),
                                   .state = object.FullState()});
    }
}

void NetworkServer::Forget(const NetworkIdentity& object) {
    // Only an object still listed is announced, so each is despawned at most once, and none while
    // Stop clears up.
    if (mObjects.erase(object.GetNetId()) > 0) {
        SendToObservers(PackMessage(DespawnMessage{object.GetNetId()}), Channel::Reliable);
    }
}

void NetworkServer::SendChanges() {
    for (const auto& [netId, object] : mObjects) {
        // The others hear all that the owner hears and the relayed variables besides. If there is
        // nothing for them, there is nothing for the owner either.
        const PackedMessage forOthers = object ? object->ChangesFor(NetworkIdentity::Audience::Others) : nullptr;
        if (!forOthers) {
            continue;
        }
        NetworkConnection* owner = object->OwnerConnection();
        // The owner is left out, as it would get its own values back. If it wrote bit 1 while the
        // server changed bit 0, the others get both and the owner only bit 0.
        SendToObservers(forOthers, Channel::Reliable, owner);
        if (owner && !owner->IsLocal()) {
            if (const PackedMessage forOwner = object->ChangesFor(NetworkIdentity::Audience::Owner)) {
                owner->Send(forOwner);
            }
        }
        // Only after both messages are made, as each reads the same marks. Clients that join later
        // do not miss the changes, since they get the full state.
        object->ClearChanges();
    }
}

} // namespace Engine
