#pragma once

#include "engine/network/transport/UdpPeer.h"

#include <array>
#include <memory>

namespace Engine {

/// The connecting end of the reliable UDP protocol. Times are seconds on any steady clock. Main thread only.
class UdpClient {
public:
    ClientCallbacks callbacks;
    UdpSettings settings;

    virtual ~UdpClient();

    /// Uses the socket that is already there, if it can reach the host, so that the local port stays the same.
    void Connect(const std::string& host, uint16_t port);
    /// Ends the connection at once for the caller. What it had sent reliably goes on being resent, by the calls to
    /// `Receive` and `Flush` that follow, until it is acknowledged or the server seems gone; then the notice follows.
    void Disconnect();
    /// Connecting or connected.
    bool IsActive() const { return mState != State::Idle; }
    bool IsConnected() const { return mState == State::Connected; }
    /// A connection that has been ended still delivers what it had sent.
    bool IsLeaving() const { return !mLeaving.empty(); }

    /// Dropped unless connected.
    void Send(ByteSpan packet, Channel channel);
    bool HasRoom() const { return IsConnected() && mPeer->HasRoom(); }

    /// Reads what has arrived, and notices time-outs.
    void Receive(double now);
    void Flush(double now);

    /// Null until `UseSocket` or `Connect`, and again after a disconnect.
    DatagramSocket* NativeSocket() const { return mSocket.get(); }
    /// Only while not active; null closes the socket.
    void UseSocket(std::unique_ptr<DatagramSocket> socket);

protected:
    /// Both run before the matching callback.
    virtual void OnAuthenticated() {}
    virtual void OnDisconnected() {}

private:
    enum class State { Idle, Greeting, Joining, Connected };

    struct Leaving {
        std::unique_ptr<DatagramSocket> socket;
        std::unique_ptr<UdpPeer> peer;
    };

    void OpenSocket();
    void SendHandshake();
    void ReceiveDatagrams();
    void HandleDatagram(ByteSpan datagram);
    void HandleChallenge(NetReader& reader);
    void HandleClose(NetReader& reader);
    void Fail(TransportError error, const std::string& reason);
    void Finish();
    void ReceiveLeaving(Leaving& leaving, double now);

    State mState = State::Idle;
    std::unique_ptr<DatagramSocket> mSocket;
    Endpoint mRemote;
    std::unique_ptr<UdpPeer> mPeer;
    std::vector<Leaving> mLeaving;
    uint64_t mNonce = 0;
    uint64_t mIssueTime = 0;
    AttentiveClock mClock;
    double mConnectStart = 0.0;
    double mLastHandshake = 0.0;
};

} // namespace Engine
