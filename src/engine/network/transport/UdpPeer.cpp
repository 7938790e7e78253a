#include "engine/network/transport/UdpPeer.h"

#include "engine/core/Error.h"

#include <algorithm>

namespace Engine {
namespace {

using UdpProtocol::Kind;

constexpr double kKeepAliveInterval = 0.5;
/// A datagram is lost once one this many numbers later has arrived.
constexpr uint64_t kReorderTolerance = 3;
constexpr int kCloseRepeats = 3;
/// The longest that a peer which leaves goes on resending: enough for several resends over a poor link.
constexpr double kLongestLinger = 5.0;
/// The other end acknowledges at least twice a second, but its frames may stall. It has gone once it has been silent
/// for this long, and for a few round trips.
constexpr double kSilenceOfTheGone = 3.0;
constexpr double kRoundTripsOfSilence = 4.0;
constexpr uint32_t kLongestRoundTripMs = 60'000;

/// Wraps after seven weeks; only differences are used.
uint32_t Milliseconds(double seconds) {
    return static_cast<uint32_t>(static_cast<uint64_t>(seconds * 1000.0));
}

} // namespace

UdpPeer::UdpPeer(DatagramSocket& socket, const Endpoint& remote, uint64_t token, double now)
    : mSocket(socket), mRemote(remote), mToken(token), mLastHeard(now), mLastAckSent(now) {}

void UdpPeer::Send(ByteSpan packet, Channel channel) {
    BV_ASSERT(packet.size() <= UdpProtocol::kMaxPacketSize);
    if (channel == Channel::Reliable) {
        mOutgoing.push_back({ToBytes(packet)});
        return;
    }
    NetWriter datagram = BeginDatagram(Kind::Unreliable);
    datagram.WriteRaw(packet);
    UdpProtocol::SendQuietly(mSocket, datagram.Written(), mRemote);
}

std::vector<UdpPeer::Packet> UdpPeer::Receive(Kind kind, NetReader& reader, double now) {
    const uint64_t number = reader.ReadVarUInt();
    if (!AdmitNumber(number)) {
        return {};
    }
    mLastHeard = now;
    switch (kind) {
    case Kind::Reliable:
        return ReceiveReliable(number, reader, now);
    case Kind::Unreliable:
        return {{ToBytes(reader.ReadRest()), Channel::Unreliable}};
    case Kind::Ack:
        ReceiveAck(reader, now);
        return {};
    default:
        throw DataError("Unknown kind of datagram");
    }
}

void UdpPeer::Flush(double now) {
    if (mAcksOwed > 0 || now - mLastAckSent >= kKeepAliveInterval) {
        SendAck(now);
    }
    ResendOverdue(now);
    SendPackets(now);
}

bool UdpPeer::HasLeft(double now) const {
    return IsAllAcknowledged() || now - mLeftAt >= kLongestLinger ||
           Silence(now) >= std::max(kSilenceOfTheGone, kRoundTripsOfSilence * mCongestion.RoundTrip());
}

void UdpPeer::Close(double now) {
    SendPackets(now);
    NetWriter notice = UdpProtocol::BeginDatagram(Kind::Close, mToken);
    notice.WriteByte(static_cast<uint8_t>(UdpProtocol::CloseReason::Left));
    for (int i = 0; i < kCloseRepeats; ++i) {
        UdpProtocol::SendQuietly(mSocket, notice.Written(), mRemote);
    }
}

NetWriter UdpPeer::BeginDatagram(Kind kind) {
    NetWriter datagram = UdpProtocol::BeginDatagram(kind, mToken);
    datagram.WriteVarUInt(mNextNumber++);
    return datagram;
}

/// False for a number that was seen before, or is too old to tell.
bool UdpPeer::AdmitNumber(uint64_t number) {
    if (number > mHighestNumberSeen) {
        const uint64_t skipped = std::min<uint64_t>(number - mHighestNumberSeen, kReplayWindow);
        for (uint64_t back = 0; back < skipped; ++back) {
            mNumbersSeen.reset((number - back) % kReplayWindow);
        }
        mHighestNumberSeen = number;
    } else if (mHighestNumberSeen - number >= kReplayWindow || mNumbersSeen[number % kReplayWindow]) {
        return false;
    }
    mNumbersSeen.set(number % kReplayWindow);
    return true;
}

std::vector<UdpPeer::Packet> UdpPeer::ReceiveReliable(uint64_t number, NetReader& reader, double now) {
    const uint64_t sequence = reader.ReadVarUInt();
    const auto sendTime = reader.ReadFixed<uint32_t>();
    if (sequence >= mNextExpected + kWindow) {
        throw DataError("A packet lies beyond the window");
    }
    if (number > mNewest.number) {
        mNewest = {number, sendTime, now};
    }
    AcknowledgeSoon();
    if (sequence >= mNextExpected) {
        mEarly.try_emplace(sequence, ToBytes(reader.ReadRest()));
    }

    std::vector<Packet> complete;
    while (!mEarly.empty() && mEarly.begin()->first == mNextExpected) {
        complete.push_back({std::move(mEarly.extract(mEarly.begin()).mapped()), Channel::Reliable});
        ++mNextExpected;
    }
    return complete;
}

void UdpPeer::ReceiveAck(NetReader& reader, double now) {
    const uint64_t newestNumber = reader.ReadVarUInt();
    const auto echoedTime = reader.ReadFixed<uint32_t>();
    const uint64_t nextExpected = reader.ReadVarUInt();
    const ByteSpan bitmap = reader.ReadRest();
    if (newestNumber >= mNextNumber || nextExpected > mFirstUnsent) {
        throw DataError("The peer acknowledges what was never sent");
    }

    for (uint64_t sequence = mOldestSequence; sequence < nextExpected; ++sequence) {
        Acknowledge(sequence);
    }
    for (size_t bit = 0; bit < bitmap.size() * 8; ++bit) {
        if ((bitmap[bit / 8] >> (bit % 8) & 1) != 0) {
            Acknowledge(nextExpected + bit);
        }
    }
    for (; !mOutgoing.empty() && mOutgoing.front().acknowledged; ++mOldestSequence) {
        mOutgoing.pop_front();
    }

    if (newestNumber > mNewestAcknowledgedNumber) {
        mNewestAcknowledgedNumber = newestNumber;
        if (const uint32_t roundTrip = Milliseconds(now) - echoedTime; roundTrip < kLongestRoundTripMs) {
            mCongestion.OnRoundTrip(roundTrip / 1000.0);
        } else {
            // Rounding can make a round trip within one frame come out below zero.
            mCongestion.OnRoundTrip(0.0);
        }
    }
    while (!mTransmissions.empty() && mTransmissions.front().number + kReorderTolerance <= newestNumber) {
        if (RetireOldestTransmission()) {
            mCongestion.OnLost();
        }
    }
    mCongestion.OnAckHandled(now);
}

void UdpPeer::Acknowledge(uint64_t sequence) {
    if (Outgoing* packet = FindUnacknowledged(sequence)) {
        mInFlight -= packet->inFlight ? 1 : 0;
        *packet = {.acknowledged = true};
        mLost.erase(sequence);
        mCongestion.OnDelivered();
    }
}

UdpPeer::Outgoing* UdpPeer::FindUnacknowledged(uint64_t sequence) {
    if (sequence < mOldestSequence || sequence >= mFirstUnsent) {
        return nullptr;
    }
    Outgoing& packet = mOutgoing[sequence - mOldestSequence];
    return packet.acknowledged ? nullptr : &packet;
}

/// True when its packet has not arrived, and now waits to be sent again.
bool UdpPeer::RetireOldestTransmission() {
    const uint64_t sequence = mTransmissions.front().sequence;
    mTransmissions.pop_front();
    Outgoing* packet = FindUnacknowledged(sequence);
    if (packet) {
        packet->inFlight = false;
        --mInFlight;
        mLost.insert(sequence);
    }
    return packet != nullptr;
}

void UdpPeer::ResendOverdue(double now) {
    const double overdue = now - mCongestion.ResendTimeout();
    bool anyLost = false;
    while (!mTransmissions.empty() && mTransmissions.front().time <= overdue) {
        anyLost |= RetireOldestTransmission();
    }
    if (anyLost) {
        mCongestion.OnTimeout();
    }
}

void UdpPeer::SendAck(double now) {
    Bytes bitmap(mEarly.empty() ? 0 : (mEarly.rbegin()->first - mNextExpected) / 8 + 1);
    for (const auto& [sequence, packet] : mEarly) {
        const uint64_t bit = sequence - mNextExpected;
        bitmap[bit / 8] |= static_cast<uint8_t>(1 << (bit % 8));
    }
    NetWriter datagram = BeginDatagram(Kind::Ack);
    datagram.WriteVarUInt(mNewest.number);
    datagram.WriteFixed(mNewest.sendTime + Milliseconds(now - mNewest.arrival));
    datagram.WriteVarUInt(mNextExpected);
    datagram.WriteRaw(bitmap);
    UdpProtocol::SendQuietly(mSocket, datagram.Written(), mRemote);
    mAcksOwed = std::max(mAcksOwed - 1, 0);
    mLastAckSent = now;
}

void UdpPeer::SendPackets(double now) {
    const uint64_t end = mOldestSequence + std::min(mOutgoing.size(), kWindow);
    while (!mLost.empty() || mFirstUnsent < end) {
        if (mInFlight >= mCongestion.Window()) {
            mCongestion.OnWindowFull();
            return;
        }
        Transmit(mLost.empty() ? mFirstUnsent++ : mLost.extract(mLost.begin()).value(), now);
    }
}

void UdpPeer::Transmit(uint64_t sequence, double now) {
    Outgoing& packet = mOutgoing[sequence - mOldestSequence];
    packet.inFlight = true;
    ++mInFlight;
    mTransmissions.push_back({mNextNumber, sequence, now});

    NetWriter datagram = BeginDatagram(Kind::Reliable);
    datagram.WriteVarUInt(sequence);
    datagram.WriteFixed(Milliseconds(now));
    datagram.WriteRaw(packet.data);
    UdpProtocol::SendQuietly(mSocket, datagram.Written(), mRemote);
}

} // namespace Engine
