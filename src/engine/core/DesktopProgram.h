#pragma once

#include <span>
#include <string>

namespace Engine {

/// Starts a program of the desktop, found on the PATH, with these arguments, and does not wait for it. No shell reads
/// the arguments, so they may hold any text. Returns false, with the reason logged, if it could not be started.
bool StartDesktopProgram(const std::string& program, std::span<const std::string> arguments);

} // namespace Engine
