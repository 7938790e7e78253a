#pragma once

#include "engine/network/socket/DatagramSocket.h"

#include <chrono>
#include <memory>

namespace Engine {

/// A UDP socket of the operating system; non-blocking unless told otherwise. Every failure throws SystemError.
class UdpSocket final : public DatagramSocket {
public:
    enum class Family {
        V4,
        V6, ///< Reaches IPv4 peers as well.
    };

    explicit UdpSocket(Family family = Family::V4);
    ~UdpSocket() override;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    /// A socket on `port` of every local address, IPv6 included where the machine has it.
    static std::unique_ptr<UdpSocket> Listen(uint16_t port);
    static Family FamilyOf(const IpAddress& address) { return address.IsV4() ? Family::V4 : Family::V6; }

    void Bind(const Endpoint& local);
    /// Lets several sockets bind one port; each of them hears a broadcast. Call it before `Bind`.
    void SharePort();
    void AllowBroadcast();
    void SetTimeToLive(int hops);
    /// Whether a send waits for room. Receiving never waits.
    void SetBlocking(bool blocking);

    /// False when nothing arrived in time, or a signal ended the wait.
    bool WaitForDatagram(std::chrono::milliseconds limit) const;

    size_t SendTo(ByteSpan data, const Endpoint& receiver) override;
    std::optional<Datagram> Receive(std::span<uint8_t> buffer) override;
    void Connect(const Endpoint& peer) override;
    bool IsConnected() const override { return mConnected; }
    void SetBufferSizes(int bytes) override;
    Endpoint LocalEndpoint() const override;

private:
    void SetOption(int level, int option, int value);

    int mHandle;
    bool mV6;
    bool mBlocking = false;
    bool mConnected = false;
};

} // namespace Engine
