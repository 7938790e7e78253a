/*
 * Runs Xvfb as a child process and points DISPLAY and SDL at it until the destructor stops it.
 */
#include "support/PrivateDisplay.h"

#include "engine/core/Text.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace Testing {

PrivateDisplay::PrivateDisplay(int width, int height)
    : mServer({"sh", "-c",
               fmt::format("exec Xvfb -displayfd 1 -nolisten tcp -screen 0 {}x{}x24 2>/dev/null", width, height)}) {
    // The server picks a free number itself and prints it once it is ready: an output of "99\n"
    // gives the display ":99".
    EXPECT_TRUE(mServer.WaitForOutput("\n"));
    setenv("DISPLAY", fmt::format(":{}", Engine::Text::Trim(mServer.Output())).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
}

PrivateDisplay::~PrivateDisplay() {
    // `exec` has replaced the shell, so the signal reaches Xvfb itself.
    mServer.Signal(SIGTERM);
    mServer.Wait();
    unsetenv("DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
}

} // namespace Testing
