#pragma once

#include <fmt/format.h>

#include <exception>
#include <functional>
#include <string_view>

/// The log. Any thread.
namespace Engine::Log {

enum class Level { Info, Warning, Error };

/// Is called by one thread at a time.
using Handler = std::function<void(Level, std::string_view message)>;

/// Returns the handler that it replaces. An empty handler stands for `WriteToConsole`.
Handler SetHandler(Handler handler);
/// Replaces the handler with the one that `wrap` makes of it, so that no message is written in between. `wrap` runs
/// under the log's lock, which the handler is also called under.
void WrapHandler(const std::function<Handler(Handler previous)>& wrap);
/// Information goes to standard output, the rest to standard error, flushed line by line.
void WriteToConsole(Level level, std::string_view message);

void Write(Level level, std::string_view message);
void WriteFormatted(Level level, fmt::string_view format, fmt::format_args arguments);

template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... arguments) {
    WriteFormatted(Level::Info, format, fmt::make_format_args(arguments...));
}

template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... arguments) {
    WriteFormatted(Level::Warning, format, fmt::make_format_args(arguments...));
}

template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... arguments) {
    WriteFormatted(Level::Error, format, fmt::make_format_args(arguments...));
}

/// Logs the exception being handled as an error. Only inside a `catch`.
void CurrentException(std::string_view context);

/// For a handler: whether the message that it is given reports an exception, from `CurrentException`.
bool IsWritingException();

} // namespace Engine::Log

namespace Engine {

/// Runs a callback so that an exception ends only that callback, and is logged.
template <class Callback>
void Guarded(std::string_view context, Callback&& callback) {
    try {
        callback();
    } catch (...) {
        Log::CurrentException(context);
    }
}

} // namespace Engine
