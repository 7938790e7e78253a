#pragma once

// Request: "BVLQ", zeros up to 64 bytes.   Reply: "BVLR", u64 server id, u16 port, string scheme.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/network/socket/Endpoint.h"

#include <memory>

namespace Engine {

class Transport;
class UdpSocket;

/// A host that has answered a search.
struct ServerResponse {
    /// Where the reply came from.
    Endpoint endPoint;
    Uri uri;
    /// Random, and the same in all replies of one host.
    uint64_t serverId = 0;
};

/// Finds hosts on the local network, and lets this one be found. Any number of both may run on one machine.
class LanDiscovery final : public Component {
public:
    /// Raised for every reply, so again and again for a host that stays.
    Event<const ServerResponse&> ServerFound;

    /// Whose server is advertised.
    Ref<Transport> transport;
    /// Where requests go.
    IpAddress broadcastAddress = IpAddress::Broadcast();
    uint16_t port = 47777;
    float searchInterval = 1.0f;

    LanDiscovery();
    ~LanDiscovery() override;

    /// Answers requests while the transport's server runs. Throws SystemError.
    void AdvertiseServer();
    void StopAdvertising();
    void StartDiscovery();
    /// Ends the search; advertising goes on.
    void StopDiscovery();

protected:
    void OnUpdate() override;

private:
    void AnswerRequests();
    void SendRequest();
    void ReadReplies();

    std::unique_ptr<UdpSocket> mAdvertiser;
    std::unique_ptr<UdpSocket> mSearcher;
    uint64_t mServerId = 0;
    double mNextRequest = 0.0;
};

} // namespace Engine
