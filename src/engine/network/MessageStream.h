#pragma once

// On either channel a message is a 32-bit little-endian length and that many bytes. The reliable channel is one
// stream of them, cut into packets anywhere; an unreliable packet holds only whole messages.

#include "engine/network/Message.h"

#include <deque>

namespace Engine {

inline constexpr size_t kMessageHeaderSize = sizeof(uint32_t);

/// Messages that wait to be cut into packets.
class MessageCutter {
public:
    void Push(PackedMessage message);
    bool IsEmpty() const { return mQueue.empty(); }
    /// Roughly the memory that the queue holds on to; a huge message, which is shared, counts only in part.
    size_t Backlog() const { return mBacklog; }

    /// The next bytes of the stream, at most `size` of them.
    Bytes CutAnywhere(size_t size);
    /// As many whole messages as fit. One that is too large on its own is dropped.
    Bytes CutBetweenMessages(size_t size);

private:
    void Pop();

    std::deque<PackedMessage> mQueue;
    /// How much of the first message, header included, has left.
    size_t mSent = 0;
    size_t mBacklog = 0;
};

/// Puts messages together again. It takes memory only as their bytes arrive.
class MessageAssembler {
public:
    explicit MessageAssembler(size_t largestMessage) : mLargestMessage(largestMessage) {}

    /// Returns the messages that `packet` completes. Throws DataError for an empty or oversized one.
    std::vector<Bytes> Feed(ByteSpan packet);

private:
    size_t mLargestMessage;
    Bytes mHeader;
    Bytes mBody;
};

} // namespace Engine
