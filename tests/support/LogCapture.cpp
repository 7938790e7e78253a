/*
 * Swaps in a log handler that passes each line on to the console and keeps a copy, with a second
 * copy of warnings and errors in their own list. The destructor puts back the handler that was
 * there before. One mutex guards both lists, so other threads may log while a test asks.
 */
#include "support/LogCapture.h"

#include <algorithm>

using namespace Engine;

namespace Testing {

LogCapture::LogCapture() {
    mPrevious = Log::SetHandler([this](Log::Level level, std::string_view message) {
        // Done before the lock is taken, so slow console output does not hold up a reader of the
        // lists.
        Log::WriteToConsole(level, message);
        const std::scoped_lock lock(mMutex);
        mLines.emplace_back(message);
        if (level != Log::Level::Info) {
            mProblems.emplace_back(message);
        }
    });
}

LogCapture::~LogCapture() {
    Log::SetHandler(std::move(mPrevious));
}

size_t LogCapture::Count(std::string_view text) const {
    const std::scoped_lock lock(mMutex);
    return std::ranges::count_if(mLines, [&](const std::string& line) { return line.find(text) != line.npos; });
}

std::vector<std::string> LogCapture::Problems() const {
    const std::scoped_lock lock(mMutex);
    return mProblems;
}

void LogCapture::Clear() {
    const std::scoped_lock lock(mMutex);
    mLines.clear();
    mProblems.clear();
}

} // namespace Testing
