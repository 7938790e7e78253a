/*
 * Sends every message through one handler, or to the console when none is set. All writes meet in
 * `Write`, which holds the lock while the handler runs, so messages from different threads never
 * interleave there.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace Engine::Log {

namespace {

// Recursive, because a handler or a `wrap` callback runs under it and may itself write to the log
// on the same thread.
std::recursive_mutex gMutex;
Handler gHandler;
// One for each thread: the handler runs on the thread that logs, so another thread's exception
// cannot set it.
thread_local bool tWritingException = false;

} // namespace

Handler SetHandler(Handler handler) {
    const std::scoped_lock lock(gMutex);
    return std::exchange(gHandler, std::move(handler));
}

void WrapHandler(const std::function<Handler(Handler previous)>& wrap) {
    const std::scoped_lock lock(gMutex);
    gHandler = wrap(std::move(gHandler));
}

void WriteToConsole(Level level, std::string_view message) {
    std::FILE* stream = level == Level::Info ? stdout : stderr;
    const char* prefix = level == Level::Error ? "Error: " : (level == Level::Warning ? "Warning: " : "");
    const std::string line = fmt::format("{}{}\n", prefix, message);
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

void Write(Level level, std::string_view message) {
    const std::scoped_lock lock(gMutex);
    if (gHandler) {
        gHandler(level, message);
    } else {
        WriteToConsole(level, message);
    }
}

void WriteFormatted(Level level, fmt::string_view format, fmt::format_args arguments) {
    Write(level, fmt::vformat(format, arguments));
}

void CurrentException(std::string_view context) {
    tWritingException = true;
    // Clears the flag even if the handler throws.
    struct Done {
        ~Done() { tWritingException = false; }
    } done;
    try {
        throw;
    } catch (const std::exception& error) {
        Error("Exception in {}: {}", context, error.what());
    } catch (...) {
        Error("Unknown exception in {}", context);
    }
}

bool IsWritingException() {
    return tWritingException;
}

} // namespace Engine::Log
