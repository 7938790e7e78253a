/*
 * Turns queued messages into packets, and packets back into messages. The cutter puts each
 * message's length ahead of its bytes and either fills packets to the brim, with mSent marking
 * where the next one goes on, or keeps messages whole. The assembler holds a partly filled header
 * and body between calls, so one message may span many packets.
 */
#include "engine/network/MessageStream.h"

#include <fmt/format.h>

#include <algorithm>

namespace Engine {
namespace {

// Push adds and Pop subtracts this same amount, which brings mBacklog back to 0 for an empty
// queue. A message of 100 bytes counts as 164.
size_t BacklogOf(const Bytes& message) {
    constexpr size_t kBookkeeping = 64;
    return std::min(message.size(), kLargestMessageToServer) + kBookkeeping;
}

/// Moves bytes from the front of `source` until `target` has `size` of them; true when it has.
bool FillUpTo(Bytes& target, size_t size, ByteSpan& source) {
    const size_t count = std::min(size - target.size(), source.size());
    target.insert(target.end(), source.begin(), source.begin() + count);
    source = source.subspan(count);
    return target.size() == size;
}

} // namespace

void MessageCutter::Push(PackedMessage message) {
    mBacklog += BacklogOf(*message);
    mQueue.push_back(std::move(message));
}

Bytes MessageCutter::CutAnywhere(size_t size) {
    Bytes packet;
    packet.reserve(size);
    while (!mQueue.empty() && packet.size() < size) {
        const Bytes& message = *mQueue.front();
        if (mSent < kMessageHeaderSize) {
            // Lowest byte first: a length of 300 goes out as 2C 01 00 00. The header too may be
            // split between packets.
            packet.push_back(static_cast<uint8_t>(message.size() >> (8 * mSent++)));
            continue;
        }
        ByteSpan rest = ByteSpan(message).subspan(mSent - kMessageHeaderSize);
        FillUpTo(packet, size, rest);
        mSent = kMessageHeaderSize + message.size() - rest.size();
        if (rest.empty()) {
            Pop();
        }
    }
    return packet;
}

Bytes MessageCutter::CutBetweenMessages(size_t size) {
    NetWriter packet;
    while (!mQueue.empty()) {
        const Bytes& message = *mQueue.front();
        if (packet.Size() + kMessageHeaderSize + message.size() <= size) {
            packet.WriteFixed(static_cast<uint32_t>(message.size()));
            packet.WriteRaw(message);
        } else if (packet.Size() > 0) {
            // It goes first into the next packet. With a size of 20, messages of 6 and 8 bytes
            // need 10 and 12, so the second waits.
            break;
        }
        Pop();
    }
    return packet.Take();
}

void MessageCutter::Pop() {
    mBacklog -= BacklogOf(*mQueue.front());
    mQueue.pop_front();
    mSent = 0;
}

std::vector<Bytes> MessageAssembler::Feed(ByteSpan packet) {
    std::vector<Bytes> complete;
    while (!packet.empty() && FillUpTo(mHeader, kMessageHeaderSize, packet)) {
        // The header stays filled until its body is complete, so later packets read the same size
        // again.
        const auto size = NetReader(mHeader).ReadFixed<uint32_t>();
        if (size == 0 || size > mLargestMessage) {
            throw DataError(fmt::format("A message of {} bytes is not allowed", size));
        }
        if (FillUpTo(mBody, size, packet)) {
            complete.push_back(std::exchange(mBody, {}));
            mHeader.clear();
        }
    }
    return complete;
}

} // namespace Engine
