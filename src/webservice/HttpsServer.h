#pragma once

#include "engine/core/Deployment.h"

#include <chrono>
#include <filesystem>
#include <memory>

namespace Brickvale::Web {

class Service;

/// Serves a `Service` over HTTPS for as long as it lives, with a thread for each connection. A request must come
/// within deadlines of its own, and bodies share one memory budget (docs/hosting.md).
class HttpsServer {
public:
    struct Settings {
        /// An IPv4 address.
        Engine::HostAndPort listen;
        /// Both in PEM form.
        std::filesystem::path certificateFile;
        std::filesystem::path keyFile;
        /// From the connection, or from the end of the last request on it, to the end of the next request's head.
        std::chrono::milliseconds headDeadline{10'000};
        /// From the end of a head to the end of its body, and from the start of a reply to its end: this much, and a
        /// second for each `slowestBodyRate` bytes.
        std::chrono::milliseconds bodyGrace{30'000};
        size_t slowestBodyRate = size_t{32} << 10;
    };

    /// Throws `Engine::SystemError`.
    HttpsServer(Service& service, const Settings& settings);
    ~HttpsServer();

private:
    class Daemon;

    std::unique_ptr<Daemon> mDaemon;
};

} // namespace Brickvale::Web
