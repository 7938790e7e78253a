#pragma once

#include <cstddef>
#include <limits>

namespace Engine {

/// Decides how many datagrams may be on their way, and when one is overdue. Times are in seconds.
///
/// Wireless links lose a few per cent whatever the load, so single losses are not taken for congestion. The window
/// is judged once per round trip, and shrinks when a large share was lost or when the round trip has grown by a queue.
class CongestionControl {
public:
    void OnRoundTrip(double seconds);
    void OnDelivered() { ++mRound.delivered; }
    void OnLost() { ++mRound.lost; }
    /// There was more to send than the window allowed; only then may it grow.
    void OnWindowFull() { mRound.windowWasFull = true; }
    void OnTimeout();
    /// Judges the window when a round trip has passed since the last time.
    void OnAckHandled(double now);

    size_t Window() const { return mWindow; }
    double ResendTimeout() const;
    double RoundTrip() const { return mSmoothed; }

private:
    static constexpr size_t kSmallestWindow = 32;
    static constexpr size_t kLargestWindow = 2048;
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    struct Round {
        double start = 0.0;
        double fastest = kNever;
        size_t delivered = 0;
        size_t lost = 0;
        bool windowWasFull = false;
    };

    bool IsCongested() const;

    Round mRound;
    size_t mWindow = kSmallestWindow;
    bool mDoubling = true;
    bool mMeasured = false;
    double mSmoothed = 0.2;
    double mVariation = 0.05;
    double mUnloaded = kNever;
    int mTimeoutsInARow = 0;
};

} // namespace Engine
