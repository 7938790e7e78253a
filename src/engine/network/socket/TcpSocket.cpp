#include "engine/network/socket/TcpSocket.h"

#include "engine/core/Error.h"
#include "engine/network/socket/SocketAddress.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace Engine {
namespace {

constexpr int kBacklog = 8;

[[noreturn]] void Fail(const std::string& action, int error) {
    throw SystemError("Cannot " + action + ": " + std::generic_category().message(error));
}

int OpenSocket(bool v6) {
    const int handle = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0) {
        Fail("open a TCP socket", errno);
    }
    return handle;
}

} // namespace

std::unique_ptr<TcpStream> TcpStream::Connect(const Endpoint& peer) {
    const bool v6 = !peer.address.IsV4();
    const int handle = OpenSocket(v6);
    SocketAddress address = ToSocketAddress(peer, v6);
    if (connect(handle, address.Get(), address.size) != 0) {
        const int error = errno;
        close(handle);
        Fail("connect to " + peer.ToString(), error);
    }
    return std::unique_ptr<TcpStream>(new TcpStream(handle, peer));
}

TcpStream::~TcpStream() {
    close(mHandle);
}

void TcpStream::SendAll(ByteSpan data) {
    while (!data.empty()) {
        const ssize_t sent = send(mHandle, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0) {
            Fail("send to " + mPeer.ToString(), errno);
        }
        data = data.subspan(static_cast<size_t>(sent));
    }
}

void TcpStream::SetSendTimeout(std::chrono::milliseconds limit) {
    const auto count = std::max<std::chrono::milliseconds::rep>(limit.count(), 0);
    const timeval value{.tv_sec = static_cast<time_t>(count / 1000),
                        .tv_usec = static_cast<suseconds_t>(count % 1000 * 1000)};
    if (setsockopt(mHandle, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof(value)) != 0) {
        Fail("set the send time-out for " + mPeer.ToString(), errno);
    }
}

size_t TcpStream::Receive(std::span<uint8_t> buffer) {
    for (;;) {
        const ssize_t received = recv(mHandle, buffer.data(), buffer.size(), 0);
        if (received >= 0) {
            return static_cast<size_t>(received);
        }
        if (errno != EINTR) {
            Fail("receive from " + mPeer.ToString(), errno);
        }
    }
}

void TcpStream::Shutdown() {
    shutdown(mHandle, SHUT_RDWR);
}

TcpListener::TcpListener(const Endpoint& local)
    : mHandle(OpenSocket(!local.address.IsV4())), mV6(!local.address.IsV4()) {
    const int on = 1;
    setsockopt(mHandle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    SocketAddress address = ToSocketAddress(local, mV6);
    if (bind(mHandle, address.Get(), address.size) != 0 || listen(mHandle, kBacklog) != 0) {
        const int error = errno;
        close(mHandle);
        Fail("listen on " + local.ToString(), error);
    }
}

TcpListener::~TcpListener() {
    close(mHandle);
}

std::unique_ptr<TcpStream> TcpListener::Accept(std::chrono::milliseconds limit) {
    pollfd request{.fd = mHandle, .events = POLLIN};
    const int ready = poll(&request, 1, static_cast<int>(limit.count()));
    if (ready < 0 && errno != EINTR) {
        Fail("wait for a TCP connection", errno);
    }
    if (ready <= 0) {
        return nullptr;
    }
    SocketAddress peer;
    const int handle = accept4(mHandle, peer.Get(), &peer.size, SOCK_CLOEXEC);
    if (handle < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED) {
            return nullptr;
        }
        Fail("accept a TCP connection", errno);
    }
    return std::unique_ptr<TcpStream>(new TcpStream(handle, ToEndpoint(*peer.Get())));
}

Endpoint TcpListener::LocalEndpoint() const {
    SocketAddress address;
    if (getsockname(mHandle, address.Get(), &address.size) != 0) {
        Fail("read a TCP socket's address", errno);
    }
    return ToEndpoint(*address.Get());
}

} // namespace Engine
