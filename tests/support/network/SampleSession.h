#pragma once

#include "engine/network/NetworkBehaviour.h"
#include "engine/network/NetworkManager.h"
#include "engine/network/transport/UdpTransport.h"
#include "support/network/SimulatedNetwork.h"

// The smallest game that uses all of the network layer.
namespace Testing {

struct BlobMessage {
    static constexpr Engine::MessageId kId = Engine::kFirstGameMessageId;

    Engine::Bytes data;

    static auto Fields(auto& self) { return std::tie(self.data); }
};

class Pawn final : public Engine::NetworkBehaviour {
public:
    Engine::SyncVar<int32_t> score{*this};
    Engine::SyncVar<std::string> nickname{*this, "nobody", Engine::SyncFrom::Owner};
    Engine::Command<int32_t> CmdAddScore{*this, &Pawn::AddScore};
    Engine::RemoteCall<std::string> RpcAnnounce{*this, &Pawn::Hear};

    std::vector<std::string> heard;
    bool localWhenCreated = false;
    int32_t scoreWhenCreated = 0;

private:
    void OnCreate() override;
    void AddScore(int32_t points);
    void Hear(const std::string& text) { heard.push_back(text); }
};

/// One participant. Several can share a scene, as each keeps its objects below its own node.
class SamplePeer final : public Engine::NetworkManager {
public:
    Engine::Ref<Engine::UdpTransport> udp;
    /// The scene object.
    Engine::Ref<Pawn> clock;
    std::vector<Engine::Bytes> blobs;
    /// The names of the manager's callbacks, in order.
    std::vector<std::string> events;

    static SamplePeer& Create(Engine::Node& parent);

    void HostOn(SimulatedNetwork& network, uint8_t host);
    void JoinOn(SimulatedNetwork& network, uint8_t host, uint8_t server);

    /// Null until it has been spawned.
    Pawn* OwnPawn();
    Pawn* FindPawn(Engine::NetId netId);
    size_t PawnCount() const;

private:
    void OnStartHost() override { events.push_back("host started"); }
    void OnStopHost() override { events.push_back("host stopped"); }
    void OnServerReady(Engine::NetworkConnection&) override { events.push_back("ready"); }
    void OnServerDisconnect(Engine::NetworkConnection& connection) override;
    void OnClientDisconnect() override;
};

} // namespace Testing
