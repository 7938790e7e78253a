/*
 * Tells what role this peer has for an object, carries its synced variables and routes its calls.
 * Variables and calls enter themselves in the behaviour's lists while they are constructed, and
 * their place there becomes their mask bit or their index on the wire, so all peers need the same
 * declarations in the same order. The role queries rest on Manager(), which is null without an
 * identity or a session.
 */
#include "engine/network/NetworkBehaviour.h"

#include "engine/core/Log.h"
#include "engine/network/NetworkIdentity.h"
#include "engine/network/NetworkManager.h"

namespace Engine {
namespace {

constexpr size_t kMaskBits = 64;

} // namespace

bool NetworkBehaviour::IsSpawned() const {
    return Manager() != nullptr;
}

bool NetworkBehaviour::IsServer() const {
    return IsSpawned() && mIdentity->IsServer();
}

bool NetworkBehaviour::IsClient() const {
    // A host counts as server and client at once; a server in another mode is no client.
    return IsSpawned() && (!IsServer() || Manager()->Mode() == NetworkMode::Host);
}

bool NetworkBehaviour::IsLocalPlayer() const {
    return IsSpawned() && mIdentity->IsLocalPlayer();
}

bool NetworkBehaviour::HasAuthority() const {
    return !IsSpawned() || mIdentity->HasAuthority();
}

NetId NetworkBehaviour::GetNetId() const {
    return IsSpawned() ? mIdentity->GetNetId() : 0;
}

NetworkManager* NetworkBehaviour::Manager() const {
    return mIdentity ? mIdentity->Manager() : nullptr;
}

NetworkConnection* NetworkBehaviour::OwnerConnection() const {
    return IsSpawned() ? mIdentity->OwnerConnection() : nullptr;
}

void NetworkBehaviour::WriteFullState(NetWriter& writer) const {
    // No mask or count goes ahead of the values, so the reader must have the same variables.
    for (const SyncVarBase* variable : mVariables) {
        variable->Write(writer);
    }
}

void NetworkBehaviour::ReadFullState(NetReader& reader) {
    for (SyncVarBase* variable : mVariables) {
        variable->Read(reader);
    }
}

void NetworkBehaviour::WriteChangeState(NetWriter& writer, uint64_t mask) const {
    writer.WriteVarUInt(mask);
    // With mask 5, binary 101, the values of variables 0 and 2 follow.
    for (size_t bit = 0; bit < mVariables.size(); ++bit) {
        if ((mask >> bit & 1) != 0) {
            mVariables[bit]->Write(writer);
        }
    }
}

uint64_t NetworkBehaviour::ReadChangeState(NetReader& reader, uint64_t allowed) {
    const uint64_t mask = reader.ReadVarUInt();
    // Tested before any value is read, so a refused mask changes nothing. The width is the highest
    // set bit plus one: with three variables, mask 8 has width 4 and is refused.
    if ((mask & ~allowed) != 0 || std::bit_width(mask) > mVariables.size()) {
        throw DataError("A synced variable was sent that the peer may not change");
    }
    for (size_t bit = 0; bit < mVariables.size(); ++bit) {
        if ((mask >> bit & 1) != 0) {
            mVariables[bit]->Read(reader);
        }
    }
    return mask;
}

SyncVarBase::SyncVarBase(NetworkBehaviour& behaviour, SyncFrom writer) : mBehaviour(behaviour) {
    // Another variable would need a shift by 64, which is undefined for this type.
    BV_ASSERT(behaviour.mVariables.size() < kMaskBits);
    mBit = uint64_t{1} << behaviour.mVariables.size();
    behaviour.mVariables.push_back(this);
    if (writer == SyncFrom::Owner) {
        behaviour.mOwnerWritable |= mBit;
    }
}

RemoteMember::RemoteMember(NetworkBehaviour& behaviour, CallTarget target, Channel channel)
    : mBehaviour(behaviour), mIndex(static_cast<uint8_t>(behaviour.mCalls.size())), mTarget(target), mChannel(channel) {
    behaviour.mCalls.push_back(this);
}

void RemoteMember::Dispatch(Bytes arguments) const {
    NetworkManager* manager = mBehaviour.Manager();
    const CallMessage message{mBehaviour.GetNetId(), mBehaviour.mIndex, mIndex, std::move(arguments)};
    const bool isCommand = mTarget == CallTarget::Server;

    // A client runs nothing here itself: it sends a command if it has authority, and otherwise
    // just logs the attempt.
    if (manager && !mBehaviour.IsServer()) {
        if (isCommand && mBehaviour.HasAuthority()) {
            manager->Client().Send(message, mChannel);
        } else {
            Log::Warning("A client may not make call {} of {}", mIndex, mBehaviour.GetNode().name);
        }
        return;
    }

    const bool skipsAuthority = mTarget == CallTarget::OtherClients;
    if (manager && !isCommand) {
        manager->Server().SendToObservers(PackMessage(message), mChannel,
                                          skipsAuthority ? mBehaviour.OwnerConnection() : nullptr);
    }
    // A relay call runs here if this peer lacks authority, as on a host whose object belongs to a
    // remote client. A command that gets this far runs here. A call to all clients runs without a
    // session or on a host.
    const bool runsHere = skipsAuthority ? !mBehaviour.HasAuthority() : isCommand || !manager || mBehaviour.IsClient();
    if (runsHere) {
        // Decoded from the bytes even for a local run, so the same reading rules apply as for a
        // remote one.
        NetReader reader(message.arguments);
        Run(reader);
    }
}

} // namespace Engine
