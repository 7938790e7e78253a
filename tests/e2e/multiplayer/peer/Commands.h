#pragma once

#include <string>

namespace Testing {

/// Once, when the game has been built.
void WatchGame();

/// Carries out one line in the current game, and returns the answer to a question or else "ok". Throws if it cannot.
std::string RunCommand(const std::string& line);

} // namespace Testing
