#pragma once

// Frames; each field is a 32-bit little-endian length and that many bytes.
//
//   0  handshake value of the server
//   1  handshake value of the client
//   2  ciphertext, nonce

#include "engine/network/transport/Transport.h"

#include <array>
#include <map>

namespace Brickvale {

/// Wraps another transport and enciphers each packet with a key that both ends have been given. It hides packets from
/// a casual observer, no more: nothing is authenticated, so they can be altered or replayed unnoticed.
class Cloakwire final : public Engine::Transport {
public:
    /// Its callbacks are taken over when this component is created.
    Engine::Ref<Engine::Transport> communicationTransport;
    std::string key;
    bool showDebugLogs = false;

    bool Available() const override { return communicationTransport->Available(); }
    size_t GetMaxPacketSize(Engine::Channel channel) const override;
    /// A larger payload is refused with an error in the log.
    size_t GetMaxPayloadSize(Engine::Channel channel) const override;
    void SetTimeout(double seconds) override { communicationTransport->SetTimeout(seconds); }
    void Shutdown() override;

    void ClientConnect(const Engine::Uri& server) override;
    bool ClientConnected() const override { return communicationTransport->ClientConnected(); }
    bool ClientHasRoom() const override { return communicationTransport->ClientHasRoom(); }
    void ClientSend(Engine::ByteSpan packet, Engine::Channel channel) override;
    void ClientDisconnect() override { communicationTransport->ClientDisconnect(); }
    void ClientEarlyUpdate() override { communicationTransport->ClientEarlyUpdate(); }
    void ClientLateUpdate() override { communicationTransport->ClientLateUpdate(); }

    void ServerStart(size_t maxConnections) override;
    bool ServerActive() const override { return communicationTransport->ServerActive(); }
    Engine::Uri ServerUri() const override { return communicationTransport->ServerUri(); }
    std::string ServerGetClientAddress(Engine::ConnectionId id) const override;
    bool ServerHasRoom(Engine::ConnectionId id) const override { return communicationTransport->ServerHasRoom(id); }
    void ServerSend(Engine::ConnectionId id, Engine::ByteSpan packet, Engine::Channel channel) override;
    void ServerDisconnect(Engine::ConnectionId id) override { communicationTransport->ServerDisconnect(id); }
    void ServerStop() override { communicationTransport->ServerStop(); }
    void ServerEarlyUpdate() override { communicationTransport->ServerEarlyUpdate(); }
    void ServerLateUpdate() override { communicationTransport->ServerLateUpdate(); }

private:
    enum class Frame : uint8_t { ServerHandshake, ClientHandshake, Data };

    void OnCreate() override;
    void OnDestroy() override;

    void GenerateKeyPair();
    Engine::Bytes HandshakeFrame(Frame kind) const;
    std::optional<Engine::Bytes> DataFrame(Engine::ByteSpan payload, Engine::Channel channel) const;
    void ServerReceive(Engine::ConnectionId id, Engine::ByteSpan frame, Engine::Channel channel);
    void ClientReceive(Engine::ByteSpan frame, Engine::Channel channel);
    void LogStep(std::string_view step) const;
    void LogData(std::string_view description, size_t cipherSize, size_t plainSize) const;

    std::array<uint8_t, 16> mCipherKey{};
    Engine::Bytes mHandshakeValue;
    std::map<Engine::ConnectionId, Engine::Bytes> mServerSessions;
    std::optional<Engine::Bytes> mServerPublicKey;
};

} // namespace Brickvale
