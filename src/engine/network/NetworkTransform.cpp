/*
 * Samples the node's pose late in the frame on the peer with authority and submits it, and
 * `PassOn` relays it if it is sound. `Store` queues what arrives and keeps an estimate of the
 * sender's clock. `OnUpdate` uses that estimate to blend two queued snapshots at a moment slightly
 * in the past.
 */
#include "engine/network/NetworkTransform.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace Engine {
namespace {

/// A node at rest is sent only this often, once the place where it stopped has had time to get through.
constexpr double kRestInterval = 0.5;
constexpr size_t kMostSnapshots = 32;
constexpr double kOffsetSmoothing = 0.05;
/// Beyond this the offset is not jitter but a stall, and is taken over at once.
constexpr double kLargestOffsetError = 0.5;
constexpr float kLargestCoordinate = 1e9f;

} // namespace

void NetworkTransform::OnUpdate() {
    if (HasAuthority() || mSnapshots.empty()) {
        return;
    }
    const double time = Time::RealNow() + mClockOffset - interpolationDelay;
    // With snapshots at 1.00, 1.05 and 1.10 and a time of 1.07, the first is dropped and the next
    // two are blended. One always stays, so that a copy whose data runs out holds its last pose.
    while (mSnapshots.size() > 1 && mSnapshots[1].time <= time) {
        mSnapshots.pop_front();
    }
    Show(mSnapshots.front(), mSnapshots[std::min<size_t>(1, mSnapshots.size() - 1)], time);
}

void NetworkTransform::OnLateUpdate() {
    const double now = Time::RealNow();
    if (!IsSpawned() || !HasAuthority() || now < mNextSend) {
        return;
    }
    // Keeps an even beat, but after a long frame starts again from now instead of catching up with
    // a burst.
    mNextSend = std::max(mNextSend + sendInterval, now);

    const Node& node = GetNode();
    // Borrows the time last sent, so that the comparison sees only changes of pose, scale or
    // animation state.
    Snapshot snapshot{mLastSent.time, node.Position(), node.Rotation(), node.LocalScale(), animationState};
    if (snapshot != mLastSent) {
        mLastChange = now;
    }
    if (now - mLastChange < kRestInterval || now - mLastSent.time >= kRestInterval) {
        snapshot.time = now;
        mLastSent = snapshot;
        mSubmit(snapshot);
    }
}

bool NetworkTransform::IsSound(const Snapshot& snapshot) {
    // A NaN fails these comparisons too, and so is rejected.
    return std::abs(snapshot.time) < kLargestCoordinate && Length(snapshot.position) < kLargestCoordinate &&
           IsFinite(snapshot.rotation) && Length(snapshot.scale) < kLargestCoordinate;
}

void NetworkTransform::PassOn(const Snapshot& snapshot) {
    if (IsSound(snapshot)) {
        mRelay(snapshot);
    }
}

void NetworkTransform::Store(const Snapshot& snapshot) {
    // Unreliable datagrams can arrive late or twice. Dropping them keeps the queue's times
    // strictly rising.
    if (!IsSound(snapshot) || (!mSnapshots.empty() && snapshot.time <= mSnapshots.back().time)) {
        return;
    }
    const double error = snapshot.time - Time::RealNow() - mClockOffset;
    // The first offset is taken whole. Later an error of 0.02 moves it by only 0.001, so jitter
    // hardly shows.
    mClockOffset += mSnapshots.empty() || std::abs(error) > kLargestOffsetError ? error : error * kOffsetSmoothing;
    if (mSnapshots.size() == kMostSnapshots) {
        mSnapshots.pop_front();
    }
    mSnapshots.push_back(snapshot);
    mSnapshots.back().rotation = Normalized(snapshot.rotation);
}

void NetworkTransform::Show(const Snapshot& from, const Snapshot& to, double time) {
    const auto span = static_cast<float>(to.time - from.time);
    // The span is 0 when both arguments are the same lone snapshot, which would divide by zero
    // below. For a jump, the old pose holds until the new snapshot reaches the front.
    const bool glides = span > 0.0f && Distance(from.position, to.position) <= teleportDistance;
    const float progress = glides ? Clamp01(static_cast<float>(time - from.time) / span) : 0.0f;

    GetNode().SetPose(Lerp(from.position, to.position, progress), Slerp(from.rotation, to.rotation, progress));
    GetNode().SetLocalScale(Lerp(from.scale, to.scale, progress));
    animationState = from.animationState;
    mVelocity = glides ? (to.position - from.position) / span : Vector3::Zero();
}

} // namespace Engine
