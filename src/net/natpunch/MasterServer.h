#pragma once

#include "engine/core/OrderedMap.h"
#include "engine/network/socket/DatagramSocket.h"
#include "net/natpunch/PunchProtocol.h"
#include "net/natpunch/SourceLimiter.h"

#include <map>
#include <memory>

namespace KVNatPunch {

/// What one address, and all together, can make the master server do.
struct MasterServerLimits {
    /// Bytes sent to one address and to all, with 28 bytes of headers for each datagram. Pings are bounded by
    /// the hosts instead.
    SourceLimiter::Rate replyBytesPerAddress{6000.0, 12000.0};
    SourceLimiter::Rate replyBytes{4.0e6, 8.0e6};
    SourceLimiter::Rate requestsPerAddress{20.0, 40.0};
    SourceLimiter::Rate requests{50000.0, 100000.0};
    SourceLimiter::Rate lookupsPerAddress{1.0, 5.0};
    SourceLimiter::Rate lookups{100.0, 200.0};
    SourceLimiter::Rate logLinesPerAddress{2.0, 20.0};
    SourceLimiter::Rate logLines{200.0, 400.0};
    size_t hostsPerAddress = 16;
    size_t hosts = 4096;
    /// Addresses whose buckets are held at once, for each of the four kinds.
    size_t trackedAddresses = 65536;

    /// Everything is allowed: for measuring what the limits cost.
    static MasterServerLimits Off();
};

/// The rendezvous service: it registers hosts under invite codes, pings them, lists the public ones, and introduces
/// two peers to each other. One thread only.
///
/// It stands open to anybody, and a datagram's sender may be forged, so what one address can make it do is bounded:
/// what it sends to an address (against reflection), the requests that it looks at, the invite codes that it looks up
/// (against guessing), the hosts that it keeps, and the log lines that strangers cause.
class MasterServer {
public:
    static constexpr uint8_t kVersion = 0;

    using Limits = MasterServerLimits;

    bool logWithTime = true;
    /// Neither pings nor drops hosts.
    bool noping = false;
    /// Milliseconds between two ping passes.
    float checkInterval = 1000.0f;

    /// `socket` is bound already.
    explicit MasterServer(std::unique_ptr<Engine::DatagramSocket> socket, const Limits& limits = {});

    /// Handles the datagrams that wait, up to a limit, so that `Update` gets its turn during a flood.
    void Receive();
    /// Pings and drops. Call it more often than `checkInterval`, with the milliseconds since the start.
    void Update(double timeSinceAppStart);

    void UnregisterHost(const Engine::Endpoint& host, bool timeout);
    void RemoveAllHosts();
    void SendPeerInfo(const Engine::Endpoint& receiver, const Engine::Endpoint& peer);
    /// Null unless that endpoint is registered.
    const ServerData* FindHost(const Engine::Endpoint& host) const { return mRegisteredServers.Find(host); }

    /// Lower-case letters from the secure random source.
    static std::string GetRandomString(size_t charAmount);
    /// Sends the marker and the payload, and returns the bytes sent. A failure is logged, and gives 0.
    size_t SendRaw(Engine::ByteSpan payload, const Engine::Endpoint& receiver);
    /// While a datagram is handled, a line counts against its sender's share of the log.
    void AddLog(const std::string& line);

private:
    struct EndpointHash {
        size_t operator()(const Engine::Endpoint& endpoint) const;
    };

    void HandleDatagram(const Engine::Datagram& datagram);
    void Dispatch(Engine::ByteSpan datagram, const Engine::Endpoint& sender);
    void HandlePing(const Engine::Endpoint& sender);
    void HandleRegister(const Engine::Endpoint& sender);
    void HandleStateSwitch(Engine::NetReader& reader, const Engine::Endpoint& sender);
    void HandleServerInfo(Engine::NetReader& reader, const Engine::Endpoint& sender);
    void HandleHostList(NetMessage kind, const Engine::Endpoint& sender);
    void HandleConnect(Engine::NetReader& reader, const Engine::Endpoint& sender);
    void HandleSimpleConnect(Engine::NetReader& reader, const Engine::Endpoint& sender);
    ServerData* FindSender(const Engine::Endpoint& sender);
    bool Erase(const Engine::Endpoint& host);
    /// Within the receiver's share of what is sent.
    size_t Reply(Engine::ByteSpan payload, const Engine::Endpoint& receiver);
    bool MayRegister(const Engine::Endpoint& sender) const;

    std::unique_ptr<Engine::DatagramSocket> mSocket;
    Engine::OrderedMap<Engine::Endpoint, ServerData, EndpointHash> mRegisteredServers;
    std::unordered_map<std::string, Engine::Endpoint> mInviteCode2Server;
    double mTimeSinceAppStart = 0.0;
    std::optional<double> mLastCheck;

    Limits mLimits;
    SourceLimiter mReplyBytes;
    SourceLimiter mRequests;
    SourceLimiter mLookups;
    SourceLimiter mLogLines;
    std::map<Engine::IpAddress, size_t> mHostsPerAddress;
    /// Set while its datagram is handled.
    std::optional<Engine::IpAddress> mRequester;
    size_t mLeftOutLines = 0;
};

} // namespace KVNatPunch
