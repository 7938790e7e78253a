#include "net/transport/Cloakwire.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/formats/Crypto.h"
#include "net/transport/CloakwireTools.h"
#include "storage/KVPlatformSpecific.h"

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {
namespace {

constexpr size_t kNonceSize = 16;
/// The kind, two lengths and the nonce.
constexpr size_t kFrameOverhead = 1 + 4 + 4 + kNonceSize;

/// Any other character becomes a question mark.
Bytes ToAscii(std::string_view text) {
    Bytes ascii;
    for (const char32_t character : Text::Decode(text)) {
        ascii.push_back(character < 0x80 ? static_cast<uint8_t>(character) : '?');
    }
    return ascii;
}

/// A bad frame is dropped, and the connection stays.
void DropIfMalformed(const std::function<void()>& receive) {
    try {
        receive();
    } catch (const DataError& error) {
        Log::Error("Error: {}", error.what());
    }
}

} // namespace

size_t Cloakwire::GetMaxPacketSize(Channel channel) const {
    return communicationTransport->GetMaxPacketSize(channel);
}

size_t Cloakwire::GetMaxPayloadSize(Channel channel) const {
    // The padding takes at least one byte.
    return (communicationTransport->GetMaxPayloadSize(channel) - kFrameOverhead) / kAesBlockSize * kAesBlockSize - 1;
}

void Cloakwire::Shutdown() {
    if (communicationTransport) {
        communicationTransport->Shutdown();
    }
}

void Cloakwire::ClientConnect(const Uri& server) {
    GenerateKeyPair();
    communicationTransport->ClientConnect(server);
}

void Cloakwire::ClientSend(ByteSpan packet, Channel channel) {
    if (const auto frame = mServerPublicKey ? DataFrame(packet, channel) : std::nullopt) {
        communicationTransport->ClientSend(*frame, channel);
    }
}

void Cloakwire::ServerStart(size_t maxConnections) {
    GenerateKeyPair();
    mServerSessions.clear();
    communicationTransport->ServerStart(maxConnections);
}

std::string Cloakwire::ServerGetClientAddress(ConnectionId id) const {
    return communicationTransport->ServerGetClientAddress(id);
}

void Cloakwire::ServerSend(ConnectionId id, ByteSpan packet, Channel channel) {
    if (const auto frame = mServerSessions.contains(id) ? DataFrame(packet, channel) : std::nullopt) {
        communicationTransport->ServerSend(id, *frame, channel);
    }
}

void Cloakwire::OnCreate() {
    communicationTransport->serverCallbacks = {
        .connected =
            [this](ConnectionId id, const std::string&) {
                communicationTransport->ServerSend(id, HandshakeFrame(Frame::ServerHandshake), Channel::Reliable);
            },
        .received = [this](ConnectionId id, ByteSpan frame,
                           Channel channel) { DropIfMalformed([&] { ServerReceive(id, frame, channel); }); },
        .disconnected =
            [this](ConnectionId id) {
                mServerSessions.erase(id);
                serverCallbacks.disconnected(id);
            },
        .failed = std::ref(serverCallbacks.failed)};
    communicationTransport->clientCallbacks = {
        .received = [this](ByteSpan frame,
                           Channel channel) { DropIfMalformed([&] { ClientReceive(frame, channel); }); },
        .disconnected =
            [this] {
                mServerPublicKey.reset();
                clientCallbacks.disconnected();
            },
        .failed = std::ref(clientCallbacks.failed)};
    LogStep("CLOAKWIRE STARTED SUCCESSFULLY!");
}

void Cloakwire::OnDestroy() {
    if (communicationTransport) {
        communicationTransport->serverCallbacks = {};
        communicationTransport->clientCallbacks = {};
    }
}

void Cloakwire::GenerateKeyPair() {
    mCipherKey = Md5(ToAscii(key));
    mHandshakeValue = KVPlatformSpecific::GetRandomBytes(kNonceSize);
    LogStep("KEYPAIR GENERATED!");
}

Bytes Cloakwire::HandshakeFrame(Frame kind) const {
    NetWriter frame;
    CloakwireTools::WriteByte(frame, static_cast<uint8_t>(kind));
    CloakwireTools::WriteBytes(frame, mHandshakeValue);
    return frame.Take();
}

std::optional<Bytes> Cloakwire::DataFrame(ByteSpan payload, Channel channel) const {
    if (payload.size() > GetMaxPayloadSize(channel)) {
        Log::Error("A payload of {} bytes does not fit into a frame", payload.size());
        return std::nullopt;
    }
    const Bytes nonce = KVPlatformSpecific::GetRandomBytes(kNonceSize);
    NetWriter frame;
    CloakwireTools::WriteByte(frame, static_cast<uint8_t>(Frame::Data));
    CloakwireTools::WriteBytes(frame, KVPlatformSpecific::Encrypt(nonce, payload, mCipherKey));
    CloakwireTools::WriteBytes(frame, nonce);
    return frame.Take();
}

void Cloakwire::ServerReceive(ConnectionId id, ByteSpan frame, Channel channel) {
    NetReader reader(frame);
    const auto kind = static_cast<Frame>(CloakwireTools::ReadByte(reader));
    if (kind == Frame::ClientHandshake) {
        if (!mServerSessions.try_emplace(id, ToBytes(CloakwireTools::ReadBytes(reader))).second) {
            throw DataError("The handshake is already complete");
        }
        LogStep("SERVER RECIEVED CLIENT PUBLIC KEY!");
        serverCallbacks.connected(id, "");
    } else if (kind == Frame::Data) {
        const ByteSpan cipher = CloakwireTools::ReadBytes(reader);
        const ByteSpan nonce = CloakwireTools::ReadBytes(reader);
        if (mServerSessions.contains(id)) {
            const Bytes plain = KVPlatformSpecific::Decrypt(nonce, cipher, mCipherKey);
            serverCallbacks.received(id, plain, channel);
            LogData(fmt::format("SERVER DATA | RAW DATA: {} DATA DECRYPTED FROM CONN ID: {} SIZE:", cipher.size(), id),
                    cipher.size(), plain.size());
        }
    }
}

void Cloakwire::ClientReceive(ByteSpan frame, Channel channel) {
    NetReader reader(frame);
    const auto kind = static_cast<Frame>(CloakwireTools::ReadByte(reader));
    if (kind == Frame::ServerHandshake && !mServerPublicKey) {
        mServerPublicKey = ToBytes(CloakwireTools::ReadBytes(reader));
        communicationTransport->ClientSend(HandshakeFrame(Frame::ClientHandshake), Channel::Reliable);
        LogStep("CLIENT RECIEVED SERVER PUBLIC KEY!");
        clientCallbacks.connected();
    } else if (kind == Frame::Data) {
        const ByteSpan cipher = CloakwireTools::ReadBytes(reader);
        const Bytes plain = KVPlatformSpecific::Decrypt(CloakwireTools::ReadBytes(reader), cipher, mCipherKey);
        clientCallbacks.received(plain, channel);
        LogData(fmt::format("CLIENT DATA | RAW DATA: {} DECRYPTED DATA LENGTH:", cipher.size()), cipher.size(),
                plain.size());
    }
}

void Cloakwire::LogStep(std::string_view step) const {
    if (showDebugLogs) {
        Log::Info("<color=green>CLOAKWIRE | {}</color>", step);
    }
}

void Cloakwire::LogData(std::string_view description, size_t cipherSize, size_t plainSize) const {
    if (showDebugLogs) {
        Log::Info("<color=green>CLOAKWIRE | {} {}</color> <color=yellow>DELTA: {}</color>", description, plainSize,
                  cipherSize - plainSize);
    }
}

} // namespace Brickvale
