/*
 * Rewrites the environment of the process for one test, with its data folder, ports, drivers and
 * language, and drops variables that would let the user's session or start options in. Nothing is
 * put back at the end; the next Sandbox sets the same names anew.
 */
#include "support/Sandbox.h"

#include "support/FreePort.h"

#include <fmt/format.h>

#include <cstdlib>

namespace Testing {

Sandbox::Sandbox() {
    const std::pair<const char*, std::string> values[] = {
        {"XDG_DATA_HOME", mDataHome.Path()},
        {"BRICKVALE_PORT", std::to_string(FreePort())},
        {"BRICKVALE_MASTER", fmt::format("127.0.0.1:{}", FreePort())},
        {"BRICKVALE_LAN_ADDRESS", "127.255.255.255"},
        {"BRICKVALE_WEB_URL", fmt::format("https://localhost:{}/brickvale/upload/", FreePort())},
        {"SDL_VIDEODRIVER", "offscreen"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"ALSOFT_DRIVERS", "null"},
        {"LANG", "C.UTF-8"},
    };
    // The last argument makes each value replace one inherited from the shell.
    for (const auto& [name, value] : values) {
        setenv(name, value.c_str(), 1);
    }
    // LC_ALL, LC_MESSAGES and LANGUAGE take precedence over LANG, so they must go for the value
    // above to count.
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "BRICKVALE_WEB_CA", "BRICKVALE_START_MODE",
          "BRICKVALE_START_WORLD", "BRICKVALE_XR", "DBUS_SESSION_BUS_ADDRESS"}) {
        unsetenv(name);
    }
}

} // namespace Testing
