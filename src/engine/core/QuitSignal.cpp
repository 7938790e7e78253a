/*
 * Turns SIGINT and SIGTERM into an atomic flag, which stays set once raised.
 */
#include "engine/core/QuitSignal.h"

#include <atomic>
#include <csignal>

namespace Engine::QuitSignal {

namespace {

std::atomic<bool> gRaised = false;

} // namespace

void Install() {
    struct sigaction action {};
    action.sa_handler = [](int) { gRaised = true; };
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A write to a closed pipe or socket then fails with EPIPE instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

bool IsRaised() {
    return gRaised;
}

} // namespace Engine::QuitSignal
