/*
 * Ties a node's behaviours to one networked object and turns their synced variables and calls into
 * bytes and back. Bind numbers the behaviours in the order it finds them, and these numbers
 * address them in messages, so both ends must find the same behaviours in the same order. The
 * server sends FullState to a peer that first sees the object and ChangesFor afterwards; the
 * matching Read methods apply them.
 */
#include "engine/network/NetworkIdentity.h"

#include "engine/core/Node.h"
#include "engine/network/NetworkBehaviour.h"
#include "engine/network/NetworkManager.h"

namespace Engine {

void NetworkIdentity::OnDestroy() {
    if (mManager && IsServer()) {
        mManager->Server().Forget(*this);
    }
}

NetworkIdentity& NetworkIdentity::Of(Node& node) {
    NetworkIdentity* identity = node.GetComponent<NetworkIdentity>();
    return identity ? *identity : node.AddComponent<NetworkIdentity>();
}

void NetworkIdentity::Bind(NetworkManager& manager, Role role) {
    mManager = manager;
    mRole = std::move(role);
    // Starts afresh, as a scene object is bound anew in each session.
    mBehaviours.clear();
    for (NetworkBehaviour* behaviour : GetNode().GetComponentsInChildren<NetworkBehaviour>(Inactive::Include)) {
        behaviour->mIdentity = this;
        behaviour->mIndex = static_cast<uint8_t>(mBehaviours.size());
        mBehaviours.emplace_back(behaviour);
    }
    ClearChanges();
}

void NetworkIdentity::Remove() {
    if (mRole.source.kind == ObjectSource::Kind::Scene) {
        GetNode().SetActive(false);
        // Without a manager, a later destruction of the node no longer reaches the server's
        // Forget.
        mManager = nullptr;
        mRole = {};
    } else {
        GetNode().DestroyNow();
    }
}

Bytes NetworkIdentity::FullState() const {
    NetWriter state;
    for (const NetworkBehaviour* behaviour : mBehaviours) {
        NetWriter values;
        if (behaviour) {
            behaviour->WriteFullState(values);
        }
        // A destroyed behaviour still writes an empty blob, so that the blobs after it keep their
        // places. With the second of three gone, the reader gets values, nothing, values.
        state.WriteBlob(values.Written());
    }
    return state.Take();
}

void NetworkIdentity::ReadFullState(ByteSpan state) {
    NetReader reader(state);
    for (NetworkBehaviour* behaviour : mBehaviours) {
        if (NetReader values(reader.ReadBlob()); !values.IsAtEnd()) {
            behaviour->ReadFullState(values);
        }
    }
}

PackedMessage NetworkIdentity::ChangesFor(Audience audience) const {
    NetWriter changes;
    for (const NetworkBehaviour* behaviour : mBehaviours) {
        if (!behaviour) {
            continue;
        }
        // One bit for each variable. With dirty 0101, owner-writable 0100 and relayed 0010, the
        // server hears 0100, the owner 0101 and the others 0111. The owner is not sent the relayed
        // bits, which came from it.
        uint64_t mask = behaviour->mDirty;
        if (audience == Audience::Server) {
            mask &= behaviour->mOwnerWritable;
        } else if (audience == Audience::Others) {
            mask |= behaviour->mRelayed;
        }
        if (mask != 0) {
            NetWriter values;
            behaviour->WriteChangeState(values, mask);
            changes.WriteByte(behaviour->mIndex);
            changes.WriteBlob(values.Written());
        }
    }
    return changes.Size() == 0 ? nullptr : PackMessage(StateMessage{GetNetId(), changes.Take()});
}

void NetworkIdentity::ClearChanges() {
    for (NetworkBehaviour* behaviour : mBehaviours) {
        if (behaviour) {
            behaviour->mDirty = 0;
            behaviour->mRelayed = 0;
        }
    }
}

void NetworkIdentity::ReadChanges(ByteSpan changes) {
    for (NetReader reader(changes); !reader.IsAtEnd();) {
        NetworkBehaviour* behaviour = BehaviourAt(reader.ReadByte());
        NetReader values(reader.ReadBlob());
        // The server takes only what the owner may write and notes it for relaying to the others.
        // A client takes everything.
        if (behaviour && IsServer()) {
            behaviour->mRelayed |= behaviour->ReadChangeState(values, behaviour->mOwnerWritable);
        } else if (behaviour) {
            behaviour->ReadChangeState(values);
        }
    }
}

void NetworkIdentity::RunCall(const CallMessage& message) {
    const NetworkBehaviour* behaviour = BehaviourAt(message.behaviour);
    if (!behaviour) {
        return;
    }
    // An index past the end counts as an unknown call. Calls aimed at the server run only there,
    // and the rest only on clients.
    const RemoteMember* call = message.call < behaviour->mCalls.size() ? behaviour->mCalls[message.call] : nullptr;
    if (!call || (call->Target() == CallTarget::Server) != IsServer()) {
        throw DataError("A call was sent that the peer may not make");
    }
    NetReader arguments(message.arguments);
    call->Run(arguments);
}

NetworkBehaviour* NetworkIdentity::BehaviourAt(size_t index) const {
    if (index >= mBehaviours.size()) {
        // While a message is being handled, this ends the sender's connection.
        throw DataError("The object has no such behaviour");
    }
    return mBehaviours[index];
}

} // namespace Engine
