#pragma once

#include "engine/network/MessageStream.h"
#include "engine/network/SystemMessages.h"
#include "engine/network/transport/UdpClient.h"

namespace Testing {

/// A client on loopback without a scene, which says whatever it is told to and keeps what it is sent. It joins as soon
/// as it is pumped.
class BareGuest {
public:
    explicit BareGuest(uint16_t port, bool wantsPlayer = true);

    /// Sends and receives, on the current application's clock.
    void Pump();
    bool IsActive() const { return mClient.IsActive(); }
    /// 0 until the server has spawned its player.
    Engine::NetId PlayerId() const { return mPlayerId; }

    template <Engine::NetMessage T>
    void Send(const T& message) {
        Send(Engine::PackMessage(message));
    }
    void Send(Engine::PackedMessage message) { mOutgoing.Push(std::move(message)); }

    /// Removes and returns the reliable messages of that type.
    template <Engine::NetMessage T>
    std::vector<T> Take() {
        std::vector<T> messages;
        for (const Engine::Bytes& bytes : std::exchange(mReceived[T::kId], {})) {
            Engine::NetReader reader(Engine::ByteSpan(bytes).subspan(sizeof(Engine::MessageId)));
            messages.push_back(Engine::NetRead<T>(reader));
        }
        return messages;
    }

private:
    Engine::UdpClient mClient;
    Engine::MessageCutter mOutgoing;
    Engine::MessageAssembler mAssembler{Engine::kLargestMessageToClient};
    std::map<Engine::MessageId, std::vector<Engine::Bytes>> mReceived;
    Engine::NetId mPlayerId = 0;
};

} // namespace Testing
