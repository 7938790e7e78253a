/*
 * Runs a UDP server for hosts and players until a quit signal is raised. The command line is
 * settled first, into one IPv4 endpoint, so a wrong one ends with status 2 before any socket is
 * opened. Serve then binds the socket, hands it to the server and drives both from one loop. A
 * SystemError on the way is logged and ends the process with status 1.
 */
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/QuitSignal.h"
#include "engine/network/socket/UdpSocket.h"
#include "net/natpunch/MasterServer.h"

#include <chrono>

using namespace Engine;

namespace {

constexpr std::string_view kUsage = R"(Usage: brickvale-master [--listen ADDRESS:PORT]

Keeps the invite codes and the public list of Brickvale hosts, and helps players reach hosts behind NAT routers.

  --listen ADDRESS:PORT  The IPv4 address and UDP port to listen on (default 0.0.0.0:7770)
  --help                 Show this text
)";

constexpr int kUsageExitCode = 2;
constexpr std::chrono::milliseconds kUpdateInterval{100};

void Serve(const Endpoint& local) {
    auto owned = std::make_unique<UdpSocket>();
    // The socket is about to move into the server, but the loop still has to wait on it. Moving a
    // unique_ptr leaves the object where it is, so this reference stays good.
    const UdpSocket& socket = *owned;
    owned->Bind(local);
    KVNatPunch::MasterServer server(std::move(owned));

    const auto start = std::chrono::steady_clock::now();
    while (!QuitSignal::IsRaised()) {
        socket.WaitForDatagram(kUpdateInterval);
        server.Update(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        server.Receive();
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::optional<Endpoint> local;
    if (arguments.empty()) {
        local = {IpAddress::Any(), KVNatPunch::kDefaultPort};
    } else if (arguments.size() == 2 && arguments[0] == "--listen") {
        local = Endpoint::Parse(arguments[1]);
    } else if (arguments[0] == "--help") {
        fmt::print("{}", kUsage);
        return 0;
    }
    // Unknown arguments leave the endpoint empty, so they end here together with addresses that do
    // not parse or are not IPv4.
    if (!local || !local->address.IsV4()) {
        fmt::print(stderr, "{}", kUsage);
        return kUsageExitCode;
    }

    QuitSignal::Install();
    try {
        Serve(*local);
    } catch (const SystemError& error) {
        Log::Error("{}", error.what());
        return 1;
    }
    return 0;
}
