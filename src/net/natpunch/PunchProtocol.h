#pragma once

// Every datagram is the marker 0xFF, a kind, and mostly a sub byte of 0. The payloads are in docs/protocol.md.

#include "engine/network/socket/Endpoint.h"
#include "engine/network/socket/NetReader.h"
#include "engine/network/socket/NetWriter.h"

#include <optional>

namespace KVNatPunch {

inline constexpr uint8_t kMarker = 0xFF;
inline constexpr uint16_t kDefaultPort = 7770;
/// What the master server, and a client on a socket of its own, accept.
inline constexpr size_t kLargestRequest = 128;
/// What a client can read through the game's socket.
inline constexpr size_t kLargestReply = 1200;
inline constexpr size_t kInviteCodeLength = 6;

namespace PunchVars {
/// Milliseconds without a ping or its answer after which a host counts as dropped.
inline constexpr float kickInterval = 20000.0f;
} // namespace PunchVars

enum class NetMessage : int {
    NOMSG = -1,
    VerMsg,
    StringMsg,
    PingMsg,
    RegisterMsg,
    UnregisterMsg,
    StateSwitchMsg,
    ServerInfo,
    GetHostList,
    GetAddtionalHostData,
    ConnectP2P,
    ConnectPunch,
    SimpleConnectPeer,
};

/// One side's state in a punch. Only the first two travel.
enum class NATPunchState : uint8_t { Trying, Ack, Success, Failure };

/// A registered host, as the master server keeps it and as a host list shows it.
struct ServerData {
    /// The last sign of life, in milliseconds since the master server started.
    double lastCheckTime = 0.0;
    std::string inviteCode;
    std::string serverName = "Unnamed";
    int16_t playerCount = 0;
    int16_t maxSlots = 0;
    std::optional<Engine::Bytes> serverPic;
    bool isPublic = false;
};

/// The name, or the number of a value that has none.
std::string ToString(NetMessage kind);
std::string ToString(NATPunchState state);

inline bool HasMarker(Engine::ByteSpan datagram) {
    return !datagram.empty() && datagram.front() == kMarker;
}

/// `NOMSG` when the datagram is too short to have a kind.
NetMessage KindOf(Engine::ByteSpan datagram);
/// The kind and the bytes after it, which by default are just the sub byte. The marker is added on sending.
Engine::NetWriter BeginPayload(NetMessage kind, std::initializer_list<uint8_t> bytes = {0});
Engine::Bytes WithMarker(Engine::ByteSpan payload);

// The readers throw DataError.

inline void SkipSubByte(Engine::NetReader& reader) {
    reader.ReadByte();
}

void WriteEndpoint(Engine::NetWriter& writer, const Engine::Endpoint& endpoint);
Engine::Endpoint ReadEndpoint(Engine::NetReader& reader);
/// A string with every byte that is not UTF-8 replaced.
std::string ReadText(Engine::NetReader& reader);
/// The low 8 bits of the byte count, then UTF-16.
void WriteFreeText(Engine::NetWriter& writer, std::string_view text);
std::string ReadFreeText(Engine::NetReader& reader);

/// The local time in the notation of `strftime`.
std::string TimeStamp(const char* format);

} // namespace KVNatPunch
