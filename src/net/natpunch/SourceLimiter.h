#pragma once

#include "engine/network/socket/Endpoint.h"

#include <map>

namespace KVNatPunch {

/// Token buckets: one for each source address and one for all of them together. Times are milliseconds on the
/// caller's clock. One thread only.
class SourceLimiter {
public:
    struct Rate {
        double perSecond = 0.0;
        double burst = 0.0;
    };

    /// Without limits when `perSource` has no burst. Beyond `maxSources` tracked at once a new address gets nothing
    /// until the full buckets are forgotten.
    SourceLimiter(Rate perSource, Rate total, size_t maxSources);

    /// Takes `cost` from the source's bucket and from the total, or nothing and false when either lacks it.
    bool Take(const Engine::IpAddress& source, double cost, double now);
    /// The addresses tracked.
    size_t Size() const { return mSources.size(); }

private:
    struct Bucket {
        double tokens = 0.0;
        double time = 0.0;
    };

    static void Refill(Bucket& bucket, const Rate& rate, double now);
    void ForgetFullBuckets(double now);

    Rate mPerSource;
    Rate mTotalRate;
    size_t mMaxSources;
    Bucket mTotal;
    std::map<Engine::IpAddress, Bucket> mSources;
    double mLastForgotten = 0.0;
};

} // namespace KVNatPunch
