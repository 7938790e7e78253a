#pragma once

#include "engine/core/Bytes.h"
#include "engine/network/socket/Endpoint.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>

namespace Engine {

/// One end of a TCP connection, blocking. Every failure throws SystemError. One thread may send while another
/// receives; `Shutdown` may come from any thread, and ends both.
class TcpStream final {
public:
    /// Waits until the connection is open.
    static std::unique_ptr<TcpStream> Connect(const Endpoint& peer);

    ~TcpStream();
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    /// Returns once all the bytes have been handed to the system.
    void SendAll(ByteSpan data);
    /// From now on, a send that can hand nothing over for this long fails; zero waits for ever.
    void SetSendTimeout(std::chrono::milliseconds limit);
    /// Waits for at least one byte; 0 means that the peer has closed the connection, or it was shut down.
    size_t Receive(std::span<uint8_t> buffer);
    /// Wakes a waiting `Receive`, which then returns 0, and refuses further sends.
    void Shutdown();

    const Endpoint& Peer() const { return mPeer; }

private:
    friend class TcpListener;

    TcpStream(int handle, Endpoint peer) : mHandle(handle), mPeer(peer) {}

    int mHandle;
    Endpoint mPeer;
};

/// Accepts TCP connections. Every failure throws SystemError.
class TcpListener final {
public:
    /// Port 0 takes a free one; see `LocalEndpoint`.
    explicit TcpListener(const Endpoint& local);
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    /// Null when no connection came in time.
    std::unique_ptr<TcpStream> Accept(std::chrono::milliseconds limit);
    Endpoint LocalEndpoint() const;

private:
    int mHandle;
    bool mV6;
};

} // namespace Engine
