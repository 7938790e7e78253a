#pragma once

#include "engine/core/Component.h"
#include "engine/network/SystemMessages.h"
#include "engine/network/transport/TransportTypes.h"

#include <functional>

namespace Engine {

class NetworkConnection;
class NetworkIdentity;
class NetworkManager;
class RemoteMember;
class SyncVarBase;

/// A component with synced variables, commands and remote calls, on the node of a `NetworkIdentity`. They are
/// members, and their order of declaration numbers them on the wire:
///
///     class Lamp final : public NetworkBehaviour {
///     public:
///         SyncVar<bool> lit{*this, false};
///         Command<bool> CmdSwitch{*this, &Lamp::Switch};
///     private:
///         void Switch(bool on) { lit = on; }
///     };
///
/// The role and the synced values are known from `OnCreate` on. An object that no session has spawned works alone:
/// it has authority, and its commands and calls run on the spot.
class NetworkBehaviour : public Component {
public:
    NetworkBehaviour(const NetworkBehaviour&) = delete;

    /// Part of a running session.
    bool IsSpawned() const;
    /// Spawned, and this peer is the server or the host.
    bool IsServer() const;
    /// Spawned, and this peer is a client or the host.
    bool IsClient() const;
    /// Spawned, and the player object of this peer.
    bool IsLocalPlayer() const;
    /// This peer moves the object: it is the owner, or the server of an object without one, or there is no session.
    bool HasAuthority() const;
    /// 0 unless spawned.
    NetId GetNetId() const;
    /// Null unless spawned.
    NetworkManager* Manager() const;
    /// On the server, the connection that owns the object; else null.
    NetworkConnection* OwnerConnection() const;

    /// All values in order.
    void WriteFullState(NetWriter& writer) const;
    void ReadFullState(NetReader& reader);
    /// The mask, then the values of its bits.
    void WriteChangeState(NetWriter& writer, uint64_t mask) const;
    /// Returns the mask. Throws DataError if it has a bit outside `allowed`.
    uint64_t ReadChangeState(NetReader& reader, uint64_t allowed = UINT64_MAX);
    /// The variables that this peer has changed and not yet sent.
    uint64_t DirtyMask() const { return mDirty; }

protected:
    NetworkBehaviour() = default;

private:
    friend class NetworkIdentity;
    friend class RemoteMember;
    friend class SyncVarBase;

    std::vector<SyncVarBase*> mVariables;
    std::vector<RemoteMember*> mCalls;
    Ref<NetworkIdentity> mIdentity;
    uint8_t mIndex = 0;
    uint64_t mOwnerWritable = 0;
    uint64_t mDirty = 0;
    /// On the server: what the owner has changed and the other clients have yet to hear.
    uint64_t mRelayed = 0;
};

/// Whose changes of a synced variable reach the other peers. Anybody else changes only their own copy.
enum class SyncFrom {
    Server,
    Owner, ///< The owning client, through the server; and the server itself.
};

class SyncVarBase {
public:
    SyncVarBase(const SyncVarBase&) = delete;

    virtual void Write(NetWriter& writer) const = 0;
    virtual void Read(NetReader& reader) = 0;

protected:
    SyncVarBase(NetworkBehaviour& behaviour, SyncFrom writer);
    ~SyncVarBase() = default;

    void MarkDirty() { mBehaviour.mDirty |= mBit; }

private:
    NetworkBehaviour& mBehaviour;
    uint64_t mBit;
};

/// A value that is kept equal on all peers. It reads and assigns like a `T`.
template <class T>
class SyncVar final : public SyncVarBase {
public:
    explicit SyncVar(NetworkBehaviour& behaviour, T initial = {}, SyncFrom writer = SyncFrom::Server)
        : SyncVarBase(behaviour, writer), mValue(std::move(initial)) {}

    const T& Get() const { return mValue; }
    operator const T&() const { return mValue; }
    const T* operator->() const { return &mValue; }

    /// The same value again sends nothing.
    SyncVar& operator=(T value) {
        if (value != mValue) {
            mValue = std::move(value);
            MarkDirty();
        }
        return *this;
    }

    void Write(NetWriter& writer) const override { NetWrite(writer, mValue); }

    /// A number or position that is not finite is ignored.
    void Read(NetReader& reader) override {
        T value = NetRead<T>(reader);
        if constexpr (std::is_floating_point_v<T>) {
            mValue = std::isfinite(value) ? value : mValue;
        } else if constexpr (requires { IsFinite(value); }) {
            mValue = IsFinite(value) ? value : mValue;
        } else {
            mValue = std::move(value);
        }
    }

private:
    T mValue;
};

/// Who runs a call.
enum class CallTarget {
    Server,
    AllClients,   ///< A host runs it too.
    OtherClients, ///< All but the peer that has authority.
};

class RemoteMember {
public:
    RemoteMember(const RemoteMember&) = delete;

    CallTarget Target() const { return mTarget; }
    /// Reads the arguments and runs the handler.
    virtual void Run(NetReader& arguments) const = 0;

protected:
    RemoteMember(NetworkBehaviour& behaviour, CallTarget target, Channel channel);
    ~RemoteMember() = default;

    void Dispatch(Bytes arguments) const;

private:
    NetworkBehaviour& mBehaviour;
    uint8_t mIndex;
    CallTarget mTarget;
    Channel mChannel;
};

/// A member that is called like a function, and whose handler runs on `Who`. Where that includes the calling peer,
/// it runs there at once. A handler gets whatever a peer has sent, so it checks its arguments.
template <CallTarget Who, class... Args>
class NetworkCall final : public RemoteMember {
public:
    template <class Owner, class Method>
    NetworkCall(Owner& behaviour, Method handler, Channel channel = Channel::Reliable)
        : RemoteMember(behaviour, Who, channel),
          mHandler([&behaviour, handler](const Args&... arguments) { (behaviour.*handler)(arguments...); }) {}

    void operator()(const Args&... arguments) const {
        NetWriter writer;
        (NetWrite(writer, arguments), ...);
        Dispatch(writer.Take());
    }

    void Run([[maybe_unused]] NetReader& arguments) const override {
        std::apply(mHandler, std::tuple<Args...>{NetRead<Args>(arguments)...});
    }

private:
    std::function<void(const Args&...)> mHandler;
};

/// From the owning client to the server. The server drops it if anybody else sends it.
template <class... Args>
using Command = NetworkCall<CallTarget::Server, Args...>;

/// From the server to all clients.
template <class... Args>
using RemoteCall = NetworkCall<CallTarget::AllClients, Args...>;

/// From the server to all peers but the one with authority, to pass on what a command has brought.
template <class... Args>
using RelayCall = NetworkCall<CallTarget::OtherClients, Args...>;

} // namespace Engine
