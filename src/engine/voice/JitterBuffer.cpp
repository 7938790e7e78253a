#include "engine/voice/JitterBuffer.h"

namespace Engine {
namespace {

/// Half a second. Beyond that the oldest go, so that a stall does not leave a lasting lag.
constexpr size_t kMostWaiting = 25;
/// A longer gap is a pause in the speech, and is skipped.
constexpr uint64_t kLongestConcealedGap = 5;

} // namespace

void JitterBuffer::Add(uint32_t sequence, Bytes packet, double now) {
    if (sequence < mNext) {
        return;
    }
    mWaiting.try_emplace(sequence, std::move(packet));
    mStartTime = mStartTime.value_or(now + kDelay);
    if (mWaiting.size() > kMostWaiting) {
        mWaiting.erase(mWaiting.begin());
        mNext = mWaiting.begin()->first;
    }
}

std::optional<Bytes> JitterBuffer::Take(double now) {
    if (mWaiting.empty()) {
        mStartTime.reset();
        mPlaying = false;
    }
    if (!mStartTime || now < *mStartTime) {
        return std::nullopt;
    }
    const uint64_t first = mWaiting.begin()->first;
    if (!std::exchange(mPlaying, true) || first - mNext > kLongestConcealedGap) {
        mNext = first;
    }
    return mNext++ == first ? std::move(mWaiting.extract(mWaiting.begin()).mapped()) : Bytes();
}

} // namespace Engine
