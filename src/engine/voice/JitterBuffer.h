#pragma once

#include "engine/core/Bytes.h"

#include <map>
#include <optional>

namespace Engine {

/// Puts one speaker's packets back in order, and holds the start of an utterance back long enough for late ones to
/// catch up. Times are in seconds.
class JitterBuffer {
public:
    static constexpr double kDelay = 0.06;

    /// A packet whose turn has passed is dropped.
    void Add(uint32_t sequence, Bytes packet, double now);
    /// The packet to play next: an empty one in place of one that was lost, and none while there is nothing to play.
    std::optional<Bytes> Take(double now);

private:
    std::map<uint32_t, Bytes> mWaiting;
    /// Wider than a sequence, so that it cannot wrap.
    uint64_t mNext = 0;
    /// None between utterances.
    std::optional<double> mStartTime;
    bool mPlaying = false;
};

} // namespace Engine
