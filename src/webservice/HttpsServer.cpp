/*
 * Serves HTTPS through libmicrohttpd, with a thread for each connection, and hands complete
 * requests to Service. The library calls back for a new connection, for the head, for pieces of
 * the body and at the end; an Exchange carries the request between these calls, and OnEnded frees
 * it with what it reserved. Atomic counters shared by the threads bound how many bodies are held
 * and their bytes. ConnectionGuard is given a new deadline at each stage: head, body, work and
 * reply.
 */
#include "webservice/HttpsServer.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/formats/Files.h"
#include "webservice/ConnectionGuard.h"
#include "webservice/Gallery.h"
#include "webservice/Service.h"

#include <arpa/inet.h>
#include <microhttpd.h>

#include <atomic>

using namespace Engine;

namespace Brickvale::Web {
namespace {

constexpr const char* kCookieName = "brickvale_session";
constexpr unsigned kIdleSeconds = 20;
constexpr unsigned kMaxConnections = 256;
constexpr unsigned kMaxConnectionsPerAddress = 16;
constexpr unsigned kFairShare = 4;
/// Bodies are held in memory, so only this many are received at a time, and together they hold at most the budget.
constexpr int kMaxUploads = 8;
// Both files at their largest, plus 64 KiB for the rest of the form. At about 66 MiB each, two
// such bodies fit into the budget of 192 MiB and a third does not.
constexpr size_t kMaxBodySize = Gallery::kMaxPackageSize + Gallery::kMaxPreviewSize + (size_t{64} << 10);
constexpr size_t kBodyBudget = size_t{192} << 20;

using Clock = ConnectionGuard::Clock;

std::string Lookup(MHD_Connection* connection, MHD_ValueKind kind, const char* key) {
    const char* value = MHD_lookup_connection_value(connection, kind, key);
    return value ? value : "";
}

// The cast holds because the daemon listens on an IPv4 address alone.
in_addr IpOf(const sockaddr* address) {
    return reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
}

std::string AddressOf(MHD_Connection* connection) {
    const in_addr address = IpOf(MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS)->client_addr);
    std::array<char, INET_ADDRSTRLEN> text{};
    inet_ntop(AF_INET, &address, text.data(), text.size());
    return text.data();
}

ConnectionGuard::Watched* WatchedOf(MHD_Connection* connection) {
    return static_cast<ConnectionGuard::Watched*>(
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT)->socket_context);
}

Request ReadHead(MHD_Connection* connection, const char* path, const char* method) {
    Request request{.method = method,
                    .path = path,
                    .session = Lookup(connection, MHD_COOKIE_KIND, kCookieName),
                    .address = AddressOf(connection),
                    .contentType = Lookup(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_TYPE),
                    .time = std::time(nullptr)};
    const auto addValue = [](void* target, MHD_ValueKind, const char* key, const char* value) {
        // A key without '=' comes with a null value, which is kept as empty.
        static_cast<Request*>(target)->query.emplace(key, value ? value : "");
        return MHD_YES;
    };
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, addValue, &request);
    return request;
}

MHD_Result Send(MHD_Connection* connection, Response response) {
    // Handed over rather than copied, as a package may be large, and kept with what it holds until it has been sent.
    struct Held {
        std::string body;
        std::shared_ptr<const void> hold;
    };
    // On the heap, since the library reads the body after Send has returned. The callback deletes
    // it once the reply is finished with, and a package's share of the sending budget goes back at
    // that moment.
    auto* held = new Held{std::move(response.body), std::move(response.hold)};
    MHD_Response* reply = MHD_create_response_from_buffer_with_free_callback_cls(
        held->body.size(), held->body.data(), [](void* sent) { delete static_cast<Held*>(sent); }, held);
    if (!reply) {
        // There is no reply to run the callback, so the body is freed here.
        delete held;
        return MHD_NO;
    }
    MHD_add_response_header(reply, MHD_HTTP_HEADER_CONTENT_TYPE, response.contentType);
    MHD_add_response_header(reply, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    // No value leaves the cookie alone, an empty one makes the browser drop it through Max-Age=0,
    // and any other sets it.
    if (response.session) {
        const std::string cookie =
            fmt::format("{}={}; Path={}; Secure; HttpOnly; SameSite=Strict{}", kCookieName, *response.session,
                        kBasePath, response.session->empty() ? "; Max-Age=0" : "");
        MHD_add_response_header(reply, MHD_HTTP_HEADER_SET_COOKIE, cookie.c_str());
    }
    const MHD_Result result = MHD_queue_response(connection, static_cast<unsigned>(response.status), reply);
    // Gives up our own reference; a queued reply keeps one until it has been sent.
    MHD_destroy_response(reply);
    return result;
}

} // namespace

class HttpsServer::Daemon {
public:
    // Callbacks can begin before MHD_start_daemon returns, so the members they use are set up
    // before the constructor's body runs. The certificate and key are members because the library
    // is given pointers to their text.
    Daemon(Service& service, const Settings& settings)
        : mService(service), mSettings(settings), mCertificate(ReadTextFile(settings.certificateFile)),
          mKey(ReadTextFile(settings.keyFile)),
          mGuard({.connections = kMaxConnections, .perAddress = kMaxConnectionsPerAddress, .fairShare = kFairShare}) {
        const auto& [host, port] = settings.listen;
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
        if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
            throw SystemError(fmt::format("{} is no IPv4 address", host));
        }
        // clang-format off
        mHandle = MHD_start_daemon(
            MHD_USE_TLS | MHD_USE_POLL_INTERNAL_THREAD | MHD_USE_THREAD_PER_CONNECTION | MHD_USE_ITC,
            port, &Daemon::OnAccept, this, &Daemon::OnProgress, this,
            MHD_OPTION_SOCK_ADDR, &address,
            MHD_OPTION_HTTPS_MEM_CERT, mCertificate.c_str(),
            MHD_OPTION_HTTPS_MEM_KEY, mKey.c_str(),
            MHD_OPTION_HTTPS_PRIORITIES, "NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2",
            MHD_OPTION_CONNECTION_TIMEOUT, kIdleSeconds,
            MHD_OPTION_CONNECTION_LIMIT, kMaxConnections,
            MHD_OPTION_PER_IP_CONNECTION_LIMIT, kMaxConnectionsPerAddress,
            MHD_OPTION_NOTIFY_COMPLETED, &Daemon::OnEnded, this,
            MHD_OPTION_NOTIFY_CONNECTION, &Daemon::OnConnection, this,
            MHD_OPTION_END);
        // clang-format on
        if (!mHandle) {
            throw SystemError(fmt::format(
                "Could not listen on {}:{}: the port is taken, or the certificate or its key is unusable", host, port));
        }
    }

    Daemon(const Daemon&) = delete;
    // Stopping waits for the connection threads, so no callback runs once the members begin to go.
    ~Daemon() { MHD_stop_daemon(mHandle); }

private:
    /// A request from its head to its end.
    struct Exchange {
        Request request;
        /// Counted in `mUploads`. Any other body is dropped as it comes.
        bool keepsBody = false;
        size_t received = 0;
        /// Of `kBodyBudget`.
        size_t reserved = 0;
        // From Content-Length; 0 when there is none, as for a body in chunks.
        size_t announced = 0;
        Clock::time_point headEnded;
        ConnectionGuard::Watched* connection = nullptr;
    };

    static MHD_Result OnAccept(void* self, const sockaddr* address, socklen_t) {
        return static_cast<Daemon*>(self)->mGuard.MayAccept(IpOf(address).s_addr) ? MHD_YES : MHD_NO;
    }

    static void OnConnection(void* self, MHD_Connection* connection, void** context,
                             MHD_ConnectionNotificationCode code) {
        ConnectionGuard& guard = static_cast<Daemon*>(self)->mGuard;
        // The context set here belongs to the socket and is what WatchedOf reads back. It outlasts
        // single requests, unlike the one in OnProgress.
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo* socket = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            const in_addr address =
                IpOf(MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS)->client_addr);
            *context = guard.Started(socket->connect_fd, address.s_addr, static_cast<Daemon*>(self)->HeadDeadline());
        } else if (*context) {
            guard.Closed(static_cast<ConnectionGuard::Watched*>(std::exchange(*context, nullptr)));
        }
    }

    /// Called for the head, for each piece of the body, and once more at the end.
    static MHD_Result OnProgress(void* self, MHD_Connection* connection, const char* path, const char* method,
                                 const char*, const char* piece, size_t* pieceSize, void** context) {
        auto& daemon = *static_cast<Daemon*>(self);
        try {
            auto* exchange = static_cast<Exchange*>(*context);
            // The first call carries no body. The exchange is stored in the context before Begin
            // can refuse, so OnEnded finds it and returns what was taken.
            if (!exchange) {
                *context = exchange = new Exchange{ReadHead(connection, path, method)};
                exchange->connection = WatchedOf(connection);
                return daemon.Begin(connection, *exchange);
            }
            if (*pieceSize > 0) {
                // Setting the size to 0 tells the library that the whole piece was used.
                return daemon.Receive(*exchange, {piece, std::exchange(*pieceSize, 0)});
            }
            // Our own work on the request has no deadline, and then the reply has one for its size: a reader as slow
            // as the slowest sender of a body has as long.
            daemon.mGuard.SetDeadline(exchange->connection, Clock::time_point::max());
            Response response = daemon.mService.Handle(exchange->request);
            daemon.mGuard.SetDeadline(exchange->connection, daemon.ReplyDeadline(response.body.size()));
            return Send(connection, std::move(response));
        } catch (const std::exception&) {
            // An exception must not pass into the C library, so it ends here.
            Log::CurrentException("Request");
            return Send(connection, {Status::Fault});
        }
    }

    static void OnEnded(void* self, MHD_Connection* connection, void** context, MHD_RequestTerminationCode) {
        auto& daemon = *static_cast<Daemon*>(self);
        const std::unique_ptr<Exchange> exchange(static_cast<Exchange*>(std::exchange(*context, nullptr)));
        if (!exchange) {
            return;
        }
        // True also for an upload that Begin refused as busy, as it had been counted by then; so
        // each increment has its decrement.
        if (exchange->keepsBody) {
            --daemon.mUploads;
        }
        daemon.mBodyBytes -= exchange->reserved;
        // The next request on the same connection has a head deadline of its own.
        if (ConnectionGuard::Watched* watched = WatchedOf(connection)) {
            daemon.mGuard.SetDeadline(watched, daemon.HeadDeadline());
        }
    }

    Clock::time_point HeadDeadline() const { return Clock::now() + mSettings.headDeadline; }

    // The rate must not be 0, as it divides. At 1000 bytes a second, for example, a reply of
    // 60,000 bytes gets the grace plus 60 seconds.
    Clock::time_point ReplyDeadline(size_t size) const {
        return Clock::now() + mSettings.bodyGrace + std::chrono::seconds(size / mSettings.slowestBodyRate);
    }

    Clock::time_point BodyDeadline(const Exchange& exchange) const {
        const size_t expected = std::max(exchange.announced, exchange.received);
        // Measured from the end of the head, not from now, so sending in small pieces gains no
        // time. A body in chunks earns time as its bytes arrive; one with a length has its whole
        // time from the start.
        return exchange.headEnded + mSettings.bodyGrace + std::chrono::seconds(expected / mSettings.slowestBodyRate);
    }

    MHD_Result Begin(MHD_Connection* connection, Exchange& exchange) {
        const std::string length = Lookup(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
        const uint64_t announced = Text::Parse<uint64_t>(length).value_or(0);
        if (announced > kMaxBodySize) {
            return Send(connection, {Status::TooLarge});
        }
        exchange.announced = announced;
        exchange.headEnded = Clock::now();
        mGuard.SetDeadline(exchange.connection, BodyDeadline(exchange));
        exchange.keepsBody = mService.WantsBody(exchange.request);
        // The count goes up before it is compared, and memory is reserved only if a place was
        // free. An announced body reserves its full length at once, so that it cannot run out of
        // budget halfway.
        if (exchange.keepsBody && (++mUploads > kMaxUploads || !Reserve(exchange, announced))) {
            return Send(connection, {Status::Busy});
        }
        return MHD_YES;
    }

    /// A body in chunks announces no length, so its bytes are counted.
    MHD_Result Receive(Exchange& exchange, std::string_view piece) {
        // Counted for dropped bodies too, so the size limit and the deadline hold for them as
        // well.
        exchange.received += piece.size();
        if (exchange.received > kMaxBodySize) {
            return MHD_NO;
        }
        if (exchange.received > exchange.announced) {
            mGuard.SetDeadline(exchange.connection, BodyDeadline(exchange));
        }
        if (exchange.keepsBody) {
            // A body in chunks starts with nothing reserved, so its share grows piece by piece. It
            // is raised before the piece is appended, so that the budget does not lag behind the
            // bytes held.
            if (exchange.received > exchange.reserved && !Reserve(exchange, exchange.received)) {
                return MHD_NO;
            }
            exchange.request.body += piece;
        }
        return MHD_YES;
    }

    /// Raises what the exchange holds of the budget to `size`, unless that would exceed it.
    bool Reserve(Exchange& exchange, size_t size) {
        // Taking the smaller value keeps the unsigned difference from wrapping when `size` is
        // below what is held. With 150 MiB in use, 66 more make 216, over the 192, and are given
        // back.
        const size_t more = size - std::min(size, exchange.reserved);
        if (mBodyBytes.fetch_add(more) + more > kBodyBudget) {
            mBodyBytes -= more;
            return false;
        }
        // Noted after success alone, as OnEnded gives back exactly this number.
        exchange.reserved += more;
        return true;
    }

    Service& mService;
    const Settings mSettings;
    std::string mCertificate;
    std::string mKey;
    std::atomic<int> mUploads = 0;
    std::atomic<size_t> mBodyBytes = 0;
    /// Outlives the daemon, whose connections it watches.
    ConnectionGuard mGuard;
    MHD_Daemon* mHandle = nullptr;
};

HttpsServer::HttpsServer(Service& service, const Settings& settings)
    : mDaemon(std::make_unique<Daemon>(service, settings)) {}

// Stands here, where Daemon is complete, because unique_ptr has to delete it.
HttpsServer::~HttpsServer() = default;

} // namespace Brickvale::Web
