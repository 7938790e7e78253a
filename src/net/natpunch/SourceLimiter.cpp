#include "net/natpunch/SourceLimiter.h"

#include <algorithm>
#include <iterator>

using namespace Engine;

namespace KVNatPunch {
namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
/// How often a full table is walked for buckets that are full again.
constexpr double kForgetIntervalMs = 1000.0;

} // namespace

SourceLimiter::SourceLimiter(Rate perSource, Rate total, size_t maxSources)
    : mPerSource(perSource), mTotalRate(total), mMaxSources(maxSources), mTotal{total.burst, 0.0} {}

bool SourceLimiter::Take(const IpAddress& source, double cost, double now) {
    if (mPerSource.burst <= 0.0) {
        return true;
    }
    auto found = mSources.find(source);
    if (found == mSources.end()) {
        if (mSources.size() >= mMaxSources) {
            ForgetFullBuckets(now);
            if (mSources.size() >= mMaxSources) {
                return false;
            }
        }
        found = mSources.emplace(source, Bucket{mPerSource.burst, now}).first;
    }
    Bucket& own = found->second;
    Refill(own, mPerSource, now);
    Refill(mTotal, mTotalRate, now);
    if (own.tokens < cost || mTotal.tokens < cost) {
        return false;
    }
    own.tokens -= cost;
    mTotal.tokens -= cost;
    return true;
}

void SourceLimiter::Refill(Bucket& bucket, const Rate& rate, double now) {
    // A clock that went back gives nothing and takes nothing.
    const double elapsed = std::max(0.0, now - bucket.time);
    bucket.tokens = std::min(rate.burst, bucket.tokens + elapsed * rate.perSecond / kMillisecondsPerSecond);
    bucket.time = std::max(bucket.time, now);
}

void SourceLimiter::ForgetFullBuckets(double now) {
    if (now - mLastForgotten < kForgetIntervalMs && mLastForgotten != 0.0) {
        return;
    }
    mLastForgotten = now;
    for (auto entry = mSources.begin(); entry != mSources.end();) {
        Refill(entry->second, mPerSource, now);
        entry = entry->second.tokens >= mPerSource.burst ? mSources.erase(entry) : std::next(entry);
    }
}

} // namespace KVNatPunch
