#pragma once

#include "engine/core/Component.h"
#include "engine/network/SystemMessages.h"

namespace Engine {

class NetworkBehaviour;
class NetworkConnection;
class NetworkManager;

/// Makes its node a networked object, with all `NetworkBehaviour`s on that node and below it. A spawned template gets
/// one by itself. Destroying the node on the server removes it from every peer.
class NetworkIdentity final : public Component {
public:
    /// Null unless spawned.
    NetworkManager* Manager() const { return mManager; }
    NetId GetNetId() const { return mRole.netId; }
    bool IsServer() const { return mRole.isServer; }
    bool IsLocalPlayer() const { return mRole.isLocalPlayer; }
    bool HasAuthority() const { return !mManager || mRole.hasAuthority; }
    /// On the server, the connection that owns the object; else null.
    NetworkConnection* OwnerConnection() const { return mRole.owner; }

protected:
    void OnDestroy() override;

private:
    friend class NetworkClient;
    friend class NetworkServer;

    struct Role {
        NetId netId = 0;
        ObjectSource source;
        bool isServer = false;
        bool isLocalPlayer = false;
        bool hasAuthority = false;
        Ref<NetworkConnection> owner;
    };

    enum class Audience { Server, Owner, Others };

    static NetworkIdentity& Of(Node& node);
    void Bind(NetworkManager& manager, Role role);
    /// Destroys the node; a scene object is only switched off, to wait for the next session.
    void Remove();

    Bytes FullState() const;
    void ReadFullState(ByteSpan state);
    /// Null when that audience has nothing to hear.
    PackedMessage ChangesFor(Audience audience) const;
    void ClearChanges();
    void ReadChanges(ByteSpan changes);
    void RunCall(const CallMessage& message);
    /// Null when it has been destroyed. Throws DataError when there never was one.
    NetworkBehaviour* BehaviourAt(size_t index) const;

    Ref<NetworkManager> mManager;
    Role mRole;
    std::vector<Ref<NetworkBehaviour>> mBehaviours;
};

} // namespace Engine
