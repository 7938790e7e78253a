#pragma once

#include "engine/core/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace Testing {

/// Records the log for as long as it lives. Lines still reach the console.
class LogCapture {
public:
    LogCapture();
    LogCapture(const LogCapture&) = delete;
    ~LogCapture();

    /// How many lines, of any level, contain the text.
    size_t Count(std::string_view text) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    /// The warnings and errors, in order.
    std::vector<std::string> Problems() const;
    void Clear();

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
    std::vector<std::string> mProblems;
    Engine::Log::Handler mPrevious;
};

} // namespace Testing
