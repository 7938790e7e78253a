#pragma once

#include <string>

namespace Testing {

/// Carries out one line in the current game, and returns the answer to a question or else "ok". Throws if it cannot.
std::string RunCommand(const std::string& line);

} // namespace Testing
