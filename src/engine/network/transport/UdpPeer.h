#pragma once

#include "engine/network/socket/NetReader.h"
#include "engine/network/transport/CongestionControl.h"
#include "engine/network/transport/TransportTypes.h"
#include "engine/network/transport/UdpProtocol.h"

#include <bitset>
#include <deque>
#include <map>
#include <set>
#include <vector>

namespace Engine {

/// One end of an established connection: both channels, acknowledgements, resends and the keep-alive.
///
/// A packet has a *sequence*, its place in the reliable stream. Each datagram has a *number* of its own, also when it
/// repeats a packet, which tells a loss from a delay and a replay from a resend. Times are in seconds.
class UdpPeer {
public:
    struct Packet {
        Bytes data;
        Channel channel;
    };

    /// `socket` must outlive the peer.
    UdpPeer(DatagramSocket& socket, const Endpoint& remote, uint64_t token, double now);

    /// A reliable packet leaves with the next `Flush`, an unreliable one at once.
    void Send(ByteSpan packet, Channel channel);
    /// False while so much reliable data waits that the caller should keep its own.
    bool HasRoom() const { return mOutgoing.size() < kWindow; }
    bool IsAllAcknowledged() const { return mOutgoing.empty(); }

    /// Takes a datagram whose kind and token have been read; returns the packets that it completes, in order.
    /// Throws DataError when it is malformed.
    std::vector<Packet> Receive(UdpProtocol::Kind kind, NetReader& reader, double now);
    /// Sends what is due: acknowledgements, resends, new packets, the keep-alive.
    void Flush(double now);
    void AcknowledgeSoon() { mAcksOwed = kAckRepeats; }
    /// Begins a graceful close: `Flush` goes on sending and resending what is queued until `HasLeft`.
    void Leave(double now) { mLeftAt = now; }
    /// True once a peer that leaves has nothing more to wait for: all is acknowledged, the other end has gone quiet,
    /// or the linger has lasted long enough.
    bool HasLeft(double now) const;
    /// Sends what the window still allows, then the notice. Nothing is resent afterwards.
    void Close(double now);

    double Silence(double now) const { return now - mLastHeard; }
    const Endpoint& Remote() const { return mRemote; }
    uint64_t Token() const { return mToken; }

private:
    /// Packets that a sender may be ahead of the oldest unacknowledged one, and so the most that a receiver holds.
    static constexpr size_t kWindow = 2048;
    static constexpr size_t kReplayWindow = 8192;
    static constexpr int kAckRepeats = 2;

    struct Outgoing {
        Bytes data;
        bool acknowledged = false;
        bool inFlight = false;
    };
    struct Transmission {
        uint64_t number;
        uint64_t sequence;
        double time;
    };
    struct NewestReceived {
        uint64_t number = 0;
        uint32_t sendTime = 0;
        double arrival = 0.0;
    };

    NetWriter BeginDatagram(UdpProtocol::Kind kind);
    bool AdmitNumber(uint64_t number);
    std::vector<Packet> ReceiveReliable(uint64_t number, NetReader& reader, double now);
    void ReceiveAck(NetReader& reader, double now);
    void Acknowledge(uint64_t sequence);
    Outgoing* FindUnacknowledged(uint64_t sequence);
    bool RetireOldestTransmission();
    void ResendOverdue(double now);
    void SendAck(double now);
    void SendPackets(double now);
    void Transmit(uint64_t sequence, double now);

    DatagramSocket& mSocket;
    Endpoint mRemote;
    uint64_t mToken;
    double mLastHeard;
    double mLastAckSent;
    double mLeftAt = 0.0;

    uint64_t mNextNumber = 1;
    std::deque<Outgoing> mOutgoing; ///< From `mOldestSequence` on.
    uint64_t mOldestSequence = 0;
    uint64_t mFirstUnsent = 0;
    std::deque<Transmission> mTransmissions;
    std::set<uint64_t> mLost;
    size_t mInFlight = 0;
    uint64_t mNewestAcknowledgedNumber = 0;
    CongestionControl mCongestion;

    uint64_t mHighestNumberSeen = 0;
    std::bitset<kReplayWindow> mNumbersSeen;
    uint64_t mNextExpected = 0;
    std::map<uint64_t, Bytes> mEarly;
    NewestReceived mNewest;
    int mAcksOwed = 0;
};

} // namespace Engine
