#pragma once

#include "engine/core/Deployment.h"

#include <filesystem>
#include <memory>

namespace Brickvale::Web {

class Service;

/// Serves a `Service` over HTTPS for as long as it lives, with a thread for each connection.
class HttpsServer {
public:
    struct Settings {
        /// An IPv4 address.
        Engine::HostAndPort listen;
        /// Both in PEM form.
        std::filesystem::path certificateFile;
        std::filesystem::path keyFile;
    };

    /// Throws `Engine::SystemError`.
    HttpsServer(Service& service, const Settings& settings);
    ~HttpsServer();

private:
    class Daemon;

    std::unique_ptr<Daemon> mDaemon;
};

} // namespace Brickvale::Web
