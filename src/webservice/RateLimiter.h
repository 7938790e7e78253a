#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Brickvale::Web {

/// Allows each key a number of attempts in a period, at whose end all are forgotten. Any thread.
class RateLimiter {
public:
    RateLimiter(int attempts, int64_t periodSeconds) : mAttempts(attempts), mPeriodSeconds(periodSeconds) {}

    /// Counts an attempt. Returns 0 if it is allowed, else the seconds until one will be.
    int64_t Attempt(const std::string& key, int64_t now) {
        const std::scoped_lock lock(mMutex);
        if (now >= mPeriodEnd) {
            mCounts.clear();
            mPeriodEnd = now + mPeriodSeconds;
        }
        return ++mCounts[key] <= mAttempts ? 0 : mPeriodEnd - now;
    }

private:
    const int64_t mAttempts;
    const int64_t mPeriodSeconds;
    std::mutex mMutex;
    int64_t mPeriodEnd = 0;
    std::unordered_map<std::string, int64_t> mCounts;
};

} // namespace Brickvale::Web
