#pragma once

/// SIGINT and SIGTERM as a flag for a main loop to poll.
namespace Engine::QuitSignal {

/// Also ignores SIGPIPE. Blocking system calls return early when a signal arrives.
void Install();
bool IsRaised();

} // namespace Engine::QuitSignal
