/*
 * Sets up peers that play over a simulated network. `Create` wires a manager to its transport,
 * prefabs and scene object; `HostOn` or `JoinOn` then opens a socket and starts the session. Each
 * peer notes its callbacks in `events` and the blobs from both its client and server side in
 * `blobs`, for tests to check.
 */
#include "support/network/SampleSession.h"

#include "engine/network/NetworkIdentity.h"
#include "engine/network/NetworkTransform.h"
#include "engine/network/transport/UdpClient.h"
#include "engine/network/transport/UdpServer.h"

using namespace Engine;

namespace Testing {
namespace {

// Serves the player and the crate alike, so `FindPawn` works for either.
void BuildPawn(Node& node) {
    node.AddComponent<Pawn>();
    node.AddComponent<NetworkTransform>();
}

Pawn* PawnOf(const NetworkIdentity* object) {
    return object ? object->GetNode().GetComponent<Pawn>() : nullptr;
}

} // namespace

// Keeps what already held at creation, so a test can tell the initial state from later updates.
void Pawn::OnCreate() {
    localWhenCreated = IsLocalPlayer();
    scoreWhenCreated = score;
}

void Pawn::AddScore(int32_t points) {
    // Added in 64 bits, because overflow of a signed 32-bit sum is undefined; the cast wraps
    // instead, and 2147483647 + 1 becomes -2147483648.
    score = static_cast<int32_t>(int64_t{score} + points);
}

SamplePeer& SamplePeer::Create(Node& parent) {
    const Node& home = parent.AddChild("Peer", [](Node& node) {
        auto& peer = node.AddComponent<SamplePeer>();
        peer.udp = node.AddComponent<UdpTransport>();
        peer.transport = peer.udp;
        peer.playerPrefab = {"Pawn", BuildPawn};
        peer.spawnPrefabs = {{"Crate", BuildPawn}};
        peer.spawnParent = node.AddChild("Spawned");
        peer.autoCreatePlayer = true;
        peer.clock = node.AddChild("Clock").AddComponent<Pawn>();
        peer.sceneObjects = {peer.clock->GetNode()};
        peer.Client().RegisterHandler<BlobMessage>(
            [&peer](const BlobMessage& blob) { peer.blobs.push_back(blob.data); });
        peer.Server().RegisterHandler<BlobMessage>(
            [&peer](NetworkConnection&, const BlobMessage& blob) { peer.blobs.push_back(blob.data); });
    });
    return *home.GetComponent<SamplePeer>();
}

void SamplePeer::HostOn(SimulatedNetwork& network, uint8_t host) {
    // The transport gets its simulated socket before the session starts.
    udp->Server().Start(network.Open(SimulatedNetwork::Address(host)));
    StartHost();
}

void SamplePeer::JoinOn(SimulatedNetwork& network, uint8_t host, uint8_t server) {
    udp->Client().UseSocket(network.Open(SimulatedNetwork::Address(host)));
    StartClient({"kcp", SimulatedNetwork::Address(server).address.ToString()});
}

Pawn* SamplePeer::OwnPawn() {
    return PawnOf(Client().LocalPlayer());
}

Pawn* SamplePeer::FindPawn(NetId netId) {
    // A peer that is a server answers from the server's objects, even if it has a client too.
    return PawnOf(IsServer() ? Server().FindObject(netId) : Client().FindObject(netId));
}

size_t SamplePeer::PawnCount() const {
    // The clock hangs below a node of its own, so it is not counted.
    return spawnParent->ChildCount();
}

void SamplePeer::OnServerDisconnect(NetworkConnection& connection) {
    // Noted before the base handling, so it precedes whatever that adds to the list.
    events.push_back("client left");
    NetworkManager::OnServerDisconnect(connection);
}

void SamplePeer::OnClientDisconnect() {
    events.push_back("disconnected");
    NetworkManager::OnClientDisconnect();
}

} // namespace Testing
