#include "engine/network/transport/CongestionControl.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr double kToleratedLoss = 0.125;
/// Both ends answer only once a frame, which looks like this much queueing.
constexpr double kToleratedQueue = 0.1;
constexpr double kShortestMargin = 0.07;
constexpr double kLongestTimeout = 5.0;
constexpr int kMostDoublings = 3;

} // namespace

void CongestionControl::OnRoundTrip(double seconds) {
    if (mMeasured) {
        mVariation += (std::abs(seconds - mSmoothed) - mVariation) / 4;
        mSmoothed += (seconds - mSmoothed) / 8;
    } else {
        mSmoothed = seconds;
        mVariation = seconds / 2;
        mMeasured = true;
    }
    mRound.fastest = std::min(mRound.fastest, seconds);
    mUnloaded = std::min(mUnloaded, seconds);
    mTimeoutsInARow = 0;
}

void CongestionControl::OnTimeout() {
    // The first time-out is usually just a lost tail. A second one means that nothing gets through.
    if (mTimeoutsInARow > 0) {
        mWindow = kSmallestWindow;
        mDoubling = true;
    }
    mTimeoutsInARow = std::min(mTimeoutsInARow + 1, kMostDoublings);
}

void CongestionControl::OnAckHandled(double now) {
    if (now - mRound.start < mRound.fastest || mRound.delivered + mRound.lost < mWindow / 2) {
        return;
    }
    if (IsCongested()) {
        if (mWindow == kSmallestWindow) {
            // The delay cannot be of our making: the route or the peer's frame rate has changed.
            mUnloaded = mRound.fastest;
        }
        mWindow = std::max(kSmallestWindow, mWindow * 3 / 4);
        mDoubling = false;
    } else if (mRound.windowWasFull) {
        mWindow = std::min(kLargestWindow, mWindow + (mDoubling ? mWindow : mWindow / 8));
    }
    mRound = {.start = now};
}

double CongestionControl::ResendTimeout() const {
    const double timeout = mSmoothed + std::max(4 * mVariation, kShortestMargin);
    return std::min(std::ldexp(timeout, mTimeoutsInARow), kLongestTimeout);
}

bool CongestionControl::IsCongested() const {
    const auto total = static_cast<double>(mRound.delivered + mRound.lost);
    return static_cast<double>(mRound.lost) > kToleratedLoss * total || mRound.fastest > mUnloaded + kToleratedQueue;
}

} // namespace Engine
