#include "engine/network/socket/UdpSocket.h"

#include "engine/core/Error.h"
#include "engine/network/socket/SocketAddress.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace Engine {
namespace {

[[noreturn]] void Fail(const std::string& action, int error) {
    throw SystemError("Cannot " + action + ": " + std::generic_category().message(error));
}

bool MachineHasV6() {
    const int probe = socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    return probe >= 0 && close(probe) == 0;
}

} // namespace

UdpSocket::UdpSocket(Family family)
    : mHandle(socket(family == Family::V6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)),
      mV6(family == Family::V6) {
    if (mHandle < 0) {
        Fail("open a UDP socket", errno);
    }
    if (mV6) {
        SetOption(IPPROTO_IPV6, IPV6_V6ONLY, 0);
    }
}

UdpSocket::~UdpSocket() {
    close(mHandle);
}

std::unique_ptr<UdpSocket> UdpSocket::Listen(uint16_t port) {
    const IpAddress everywhere = MachineHasV6() ? IpAddress::AnyV6() : IpAddress::Any();
    auto result = std::make_unique<UdpSocket>(FamilyOf(everywhere));
    result->Bind({everywhere, port});
    return result;
}

void UdpSocket::Bind(const Endpoint& local) {
    SocketAddress address = ToSocketAddress(local, mV6);
    if (bind(mHandle, address.Get(), address.size) != 0) {
        const int error = errno;
        Fail("listen on " + local.ToString(), error);
    }
}

void UdpSocket::SharePort() {
    SetOption(SOL_SOCKET, SO_REUSEADDR, 1);
}

void UdpSocket::AllowBroadcast() {
    SetOption(SOL_SOCKET, SO_BROADCAST, 1);
}

void UdpSocket::SetTimeToLive(int hops) {
    SetOption(IPPROTO_IP, IP_TTL, hops);
}

void UdpSocket::SetBlocking(bool blocking) {
    mBlocking = blocking;
}

void UdpSocket::SetBufferSizes(int bytes) {
    SetOption(SOL_SOCKET, SO_RCVBUF, bytes);
    SetOption(SOL_SOCKET, SO_SNDBUF, bytes);
}

bool UdpSocket::WaitForDatagram(std::chrono::milliseconds limit) const {
    pollfd request{.fd = mHandle, .events = POLLIN};
    return poll(&request, 1, static_cast<int>(limit.count())) > 0;
}

size_t UdpSocket::SendTo(ByteSpan data, const Endpoint& receiver) {
    SocketAddress address = ToSocketAddress(receiver, mV6);
    const int flags = mBlocking ? 0 : MSG_DONTWAIT;
    const ssize_t sent = sendto(mHandle, data.data(), data.size(), flags, address.Get(), address.size);
    if (sent >= 0) {
        return static_cast<size_t>(sent);
    }
    const int error = errno;
    if (error != EAGAIN && error != ENOBUFS && error != EINTR) {
        Fail("send to " + receiver.ToString(), error);
    }
    return 0;
}

std::optional<Datagram> UdpSocket::Receive(std::span<uint8_t> buffer) {
    SocketAddress sender;
    const ssize_t received =
        recvfrom(mHandle, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC, sender.Get(), &sender.size);
    if (received < 0) {
        const int error = errno;
        if (error != EAGAIN && error != EINTR) {
            Fail("receive", error);
        }
        return std::nullopt;
    }
    const auto size = static_cast<size_t>(received);
    return Datagram{buffer.first(std::min(size, buffer.size())), ToEndpoint(*sender.Get()), size > buffer.size()};
}

void UdpSocket::Connect(const Endpoint& peer) {
    SocketAddress address = ToSocketAddress(peer, mV6);
    if (connect(mHandle, address.Get(), address.size) != 0) {
        const int error = errno;
        Fail("reach " + peer.ToString(), error);
    }
    mConnected = true;
}

Endpoint UdpSocket::LocalEndpoint() const {
    SocketAddress address;
    if (getsockname(mHandle, address.Get(), &address.size) != 0) {
        Fail("read a socket's address", errno);
    }
    return ToEndpoint(*address.Get());
}

void UdpSocket::SetOption(int level, int option, int value) {
    if (setsockopt(mHandle, level, option, &value, sizeof(value)) != 0) {
        Fail("set a socket option", errno);
    }
}

} // namespace Engine
