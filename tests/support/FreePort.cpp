#include "support/FreePort.h"

#include "engine/math/SeededRandom.h"

#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Testing {

namespace {

/// Below the range from which the kernel hands out ports by itself.
constexpr int32_t kLowestPort = 12000;
constexpr int32_t kHighestPort = 32000;

bool CanBind(int type, uint16_t port) {
    const int probe = socket(AF_INET, type, 0);
    const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
    const bool bound = bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(probe);
    return bound;
}

/// The claim is an abstract socket name, which the kernel releases when the process ends.
bool Claim(uint16_t port) {
    const int claim = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{.sun_family = AF_UNIX};
    fmt::format_to(address.sun_path + 1, "brickvale-test-port-{}", port);
    if (bind(claim, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        return true;
    }
    close(claim);
    return false;
}

} // namespace

uint16_t FreePort() {
    Engine::SeededRandom random = Engine::SeededRandom::Unpredictable();
    while (true) {
        const auto port = static_cast<uint16_t>(random.Range(kLowestPort, kHighestPort));
        if (Claim(port) && CanBind(SOCK_DGRAM, port) && CanBind(SOCK_STREAM, port)) {
            return port;
        }
    }
}

} // namespace Testing
