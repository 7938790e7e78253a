#pragma once

#include "engine/core/OrderedMap.h"
#include "engine/network/socket/DatagramSocket.h"
#include "net/natpunch/PunchProtocol.h"

#include <memory>

namespace KVNatPunch {

/// The rendezvous service: it registers hosts under invite codes, pings them, lists the public ones, and introduces
/// two peers to each other. One thread only.
class MasterServer {
public:
    static constexpr uint8_t kVersion = 0;

    bool logWithTime = true;
    /// Neither pings nor drops hosts.
    bool noping = false;
    /// Milliseconds between two ping passes.
    float checkInterval = 1000.0f;

    /// `socket` is bound already.
    explicit MasterServer(std::unique_ptr<Engine::DatagramSocket> socket);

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
    void AddLog(const std::string& line) const;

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

    std::unique_ptr<Engine::DatagramSocket> mSocket;
    Engine::OrderedMap<Engine::Endpoint, ServerData, EndpointHash> mRegisteredServers;
    std::unordered_map<std::string, Engine::Endpoint> mInviteCode2Server;
    double mTimeSinceAppStart = 0.0;
    std::optional<double> mLastCheck;
};

} // namespace KVNatPunch
