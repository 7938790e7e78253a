#pragma once

// Every datagram starts with its kind and a 64-bit token; `var` is a variable-length number.
//
//   Hello       kind  nonce   u32 magic, zeros up to 32 bytes
//   Challenge   kind  nonce   u64 issue time, u64 token
//   Join        kind  token   u64 issue time, u64 nonce
//   Close       kind  token   u8 reason
//   Reliable    kind  token   var number, var sequence, u32 send time, packet
//   Unreliable  kind  token   var number, packet
//   Ack         kind  token   var number, var newest reliable number, u32 its send time, var next sequence, bitmap

#include "engine/network/socket/DatagramSocket.h"
#include "engine/network/socket/NetWriter.h"

#include <functional>
#include <memory>

namespace Engine::UdpProtocol {

enum class Kind : uint8_t { Hello = 1, Challenge, Join, Close, Reliable, Unreliable, Ack };
enum class CloseReason : uint8_t { Left, Full };

inline constexpr uint32_t kMagic = 0x314E5642; // "BVN1"
inline constexpr size_t kMaxDatagramSize = 1200;
/// No smaller than the challenge, so that a forged sender gains nothing by having us answer.
inline constexpr size_t kHelloSize = 32;
inline constexpr size_t kLargestHeader = 1 + 8 + 10 + 10 + 4;
inline constexpr size_t kMaxPacketSize = kMaxDatagramSize - kLargestHeader;
/// Datagrams read in one pass, so that a flood cannot hold up the frame for good.
inline constexpr int kDatagramsPerPass = 4096;
inline constexpr int kSocketBufferBytes = 4 << 20;

inline NetWriter BeginDatagram(Kind kind, uint64_t token) {
    NetWriter writer;
    writer.WriteByte(static_cast<uint8_t>(kind));
    writer.WriteFixed(token);
    return writer;
}

/// A datagram that the system refuses counts as lost: resends and time-outs deal with it.
void SendQuietly(DatagramSocket& socket, ByteSpan datagram, const Endpoint& receiver);

} // namespace Engine::UdpProtocol

namespace Engine {

struct UdpSettings {
    /// Seconds without a datagram after which a connection is given up.
    double timeout = 20.0;
    double connectTimeout = 8.0;
    size_t maxConnections = 64;
};

/// Follows a clock but leaves out our own stalls, during which a peer had no chance to be heard.
class AttentiveClock {
public:
    /// Returns the seconds that count.
    double Advance(double now);
    double Seconds() const { return mSeconds; }

private:
    std::optional<double> mLast;
    double mSeconds = 0.0;
};

} // namespace Engine
