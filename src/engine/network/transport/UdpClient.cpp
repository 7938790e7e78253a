#include "engine/network/transport/UdpClient.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/network/socket/SecureRandom.h"
#include "engine/network/socket/UdpSocket.h"

namespace Engine {
namespace {

using UdpProtocol::Kind;

constexpr double kHandshakeInterval = 0.2;

} // namespace

UdpClient::~UdpClient() {
    if (mPeer) {
        mPeer->Close(mClock.Seconds());
    }
    for (const Leaving& leaving : mLeaving) {
        leaving.peer->Close(mClock.Seconds());
    }
}

void UdpClient::Connect(const std::string& host, uint16_t port) {
    if (IsActive()) {
        Log::Warning("[KCP] Client: already connected!");
        return;
    }
    try {
        mRemote = {IpAddress::Resolve(host), port};
    } catch (const SystemError&) {
        callbacks.failed(TransportError::DnsResolve, "Failed to resolve host: " + host);
        callbacks.disconnected();
        return;
    }

    Log::Info("[KCP] Client: connect to {}:{}", host, port);
    mState = State::Greeting;
    mNonce = SecureRandomBits();
    mConnectStart = mClock.Seconds();
    try {
        OpenSocket();
    } catch (const SystemError& error) {
        Fail(TransportError::Unexpected, error.what());
        return;
    }
    SendHandshake();
}

void UdpClient::Disconnect() {
    const double now = mClock.Seconds();
    if (IsConnected()) {
        mPeer->Leave(now);
    }
    if (IsConnected() && !mPeer->HasLeft(now)) {
        mLeaving.push_back({std::move(mSocket), std::move(mPeer)});
    } else if (mPeer) {
        mPeer->Close(now);
    }
    Finish();
}

void UdpClient::Send(ByteSpan packet, Channel channel) {
    if (IsConnected()) {
        mPeer->Send(packet, channel);
    }
}

void UdpClient::Receive(double now) {
    now = mClock.Advance(now);
    for (Leaving& leaving : mLeaving) {
        ReceiveLeaving(leaving, now);
    }
    std::erase_if(mLeaving, [](const Leaving& leaving) { return !leaving.peer; });
    try {
        ReceiveDatagrams();
    } catch (const SystemError& error) {
        Fail(TransportError::Refused, error.what());
    }
    if (IsConnected() && mPeer->Silence(now) > settings.timeout) {
        Fail(TransportError::Timeout, "The server has stopped answering");
    } else if (IsActive() && !IsConnected() && now - mConnectStart > settings.connectTimeout) {
        Fail(TransportError::Timeout, "No answer from " + mRemote.ToString());
    }
}

void UdpClient::Flush(double now) {
    now = mClock.Advance(now);
    std::erase_if(mLeaving, [now](const Leaving& leaving) {
        if (leaving.peer->HasLeft(now)) {
            leaving.peer->Close(now);
            return true;
        }
        leaving.peer->Flush(now);
        return false;
    });
    if (IsConnected()) {
        mPeer->Flush(now);
    } else if (IsActive() && now - mLastHandshake >= kHandshakeInterval) {
        SendHandshake();
    }
}

void UdpClient::UseSocket(std::unique_ptr<DatagramSocket> socket) {
    BV_ASSERT(!IsActive());
    mSocket = std::move(socket);
}

void UdpClient::OpenSocket() {
    if (!mSocket || (!mRemote.address.IsV4() && mSocket->LocalEndpoint().address.IsV4())) {
        mSocket = std::make_unique<UdpSocket>(UdpSocket::FamilyOf(mRemote.address));
    }
    mSocket->SetBufferSizes(UdpProtocol::kSocketBufferBytes);
    mSocket->Connect(mRemote);
}

void UdpClient::SendHandshake() {
    NetWriter datagram;
    if (mState == State::Greeting) {
        datagram = UdpProtocol::BeginDatagram(Kind::Hello, mNonce);
        datagram.WriteFixed(UdpProtocol::kMagic);
        datagram.WriteRaw(Bytes(UdpProtocol::kHelloSize - datagram.Size()));
    } else {
        datagram = UdpProtocol::BeginDatagram(Kind::Join, mPeer->Token());
        datagram.WriteFixed(mIssueTime);
        datagram.WriteFixed(mNonce);
    }
    UdpProtocol::SendQuietly(*mSocket, datagram.Written(), mRemote);
    mLastHandshake = mClock.Seconds();
}

void UdpClient::ReceiveDatagrams() {
    std::array<uint8_t, UdpProtocol::kMaxDatagramSize> buffer;
    for (int i = 0; i < UdpProtocol::kDatagramsPerPass && IsActive(); ++i) {
        const std::optional<Datagram> datagram = mSocket->Receive(buffer);
        if (!datagram) {
            return;
        }
        if (datagram->sender == mRemote && !datagram->truncated) {
            HandleDatagram(datagram->data);
        }
    }
}

void UdpClient::HandleDatagram(ByteSpan datagram) {
    std::vector<UdpPeer::Packet> packets;
    try {
        NetReader reader(datagram);
        const auto kind = static_cast<Kind>(reader.ReadByte());
        const auto token = reader.ReadFixed<uint64_t>();
        if (mState == State::Greeting && kind == Kind::Challenge && token == mNonce) {
            return HandleChallenge(reader);
        }
        if (!mPeer || token != mPeer->Token()) {
            return;
        }
        if (kind == Kind::Close) {
            return HandleClose(reader);
        }
        packets = mPeer->Receive(kind, reader, mClock.Seconds());
    } catch (const DataError&) {
        return;
    }

    const uint64_t attempt = mNonce;
    if (mState == State::Joining) {
        mState = State::Connected;
        OnAuthenticated();
        callbacks.connected();
    }
    for (const UdpPeer::Packet& packet : packets) {
        if (IsConnected() && mNonce == attempt) {
            callbacks.received(packet.data, packet.channel);
        }
    }
}

/// Takes acknowledgements, and drops what the server still sends. Its notice, or a socket that fails, ends the leave.
void UdpClient::ReceiveLeaving(Leaving& leaving, double now) {
    std::array<uint8_t, UdpProtocol::kMaxDatagramSize> buffer;
    try {
        for (int i = 0; i < UdpProtocol::kDatagramsPerPass; ++i) {
            const std::optional<Datagram> datagram = leaving.socket->Receive(buffer);
            if (!datagram) {
                return;
            }
            if (datagram->sender != leaving.peer->Remote() || datagram->truncated) {
                continue;
            }
            try {
                NetReader reader(datagram->data);
                const auto kind = static_cast<Kind>(reader.ReadByte());
                if (reader.ReadFixed<uint64_t>() != leaving.peer->Token()) {
                    continue;
                }
                if (kind == Kind::Close) {
                    leaving.peer.reset();
                    return;
                }
                leaving.peer->Receive(kind, reader, now);
            } catch (const DataError&) {
            }
        }
    } catch (const SystemError&) {
        leaving.peer.reset();
    }
}

void UdpClient::HandleChallenge(NetReader& reader) {
    mIssueTime = reader.ReadFixed<uint64_t>();
    const auto token = reader.ReadFixed<uint64_t>();
    mPeer = std::make_unique<UdpPeer>(*mSocket, mRemote, token, mClock.Seconds());
    mState = State::Joining;
    SendHandshake();
}

void UdpClient::HandleClose(NetReader& reader) {
    if (static_cast<UdpProtocol::CloseReason>(reader.ReadByte()) == UdpProtocol::CloseReason::Full) {
        Fail(TransportError::Refused, "The server is full");
    } else {
        Finish();
    }
}

void UdpClient::Fail(TransportError error, const std::string& reason) {
    callbacks.failed(error, reason);
    Disconnect();
}

void UdpClient::Finish() {
    if (!IsActive()) {
        return;
    }
    mState = State::Idle;
    mPeer.reset();
    mSocket.reset();
    OnDisconnected();
    callbacks.disconnected();
}

} // namespace Engine
