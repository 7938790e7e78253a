/*
 * Runs the session's life cycle and drives the server and client halves once at each end of the
 * frame. The Start methods go through Enter, which lets only one session run at a time, and the
 * Stop methods leave the mode before they tear anything down. Receive and Send then choose by the
 * mode which half does the work, and the transport side that no half uses is pumped directly.
 */
#include "engine/network/NetworkManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/network/NetworkDevice.h"
#include "engine/network/transport/Transport.h"

#include <algorithm>

namespace Engine {

void NetworkManager::StartHost() {
    if (Listen(NetworkMode::Host)) {
        // The server must be running first, as it supplies the other end of the local connection.
        mClient.ConnectLocal(mServer.AddLocalConnection());
        OnStartHost();
    }
}

void NetworkManager::StartServer() {
    Listen(NetworkMode::ServerOnly);
}

void NetworkManager::StartClient(const Uri& server) {
    if (Enter(NetworkMode::ClientOnly)) {
        mClient.Connect(server);
    }
}

void NetworkManager::StopHost() {
    if (mMode == NetworkMode::Host) {
        // Changed first, so that a handler or event that stops the session again during the
        // teardown finds nothing to do. The other Stop methods rely on this too.
        mMode = NetworkMode::Offline;
        mClient.Close();
        mServer.Stop();
        OnStopServer();
        OnStopHost();
    }
}

void NetworkManager::StopServer() {
    if (mMode == NetworkMode::ServerOnly) {
        mMode = NetworkMode::Offline;
        mServer.Stop();
        OnStopServer();
    }
}

void NetworkManager::StopClient() {
    if (mMode == NetworkMode::ClientOnly) {
        mMode = NetworkMode::Offline;
        mClient.Close();
        OnClientDisconnect();
    }
}

bool NetworkManager::Stop() {
    switch (mMode) {
    case NetworkMode::Host:
        StopHost();
        return true;
    case NetworkMode::ClientOnly:
        StopClient();
        return true;
    case NetworkMode::ServerOnly:
        StopServer();
        return true;
    case NetworkMode::Offline:
        break;
    }
    return false;
}

Node* NetworkManager::GetStartPosition() {
    // Nodes destroyed since are dropped before the count is used. With three left, the counter
    // gives 0, 1, 2, 0 and so on; when one goes, it simply wraps at two.
    std::erase_if(mStartPositions, [](const Ref<Node>& node) { return !node; });
    return mStartPositions.empty() ? nullptr : mStartPositions[mNextStartPosition++ % mStartPositions.size()].Get();
}

int NetworkManager::SpawnPrefabIndex(const Template& prefab) const {
    const auto found = std::ranges::find(spawnPrefabs, prefab.name, &Template::name);
    return found == spawnPrefabs.end() ? -1 : static_cast<int>(found - spawnPrefabs.begin());
}

void NetworkManager::OnCreate() {
    for (const NetworkStartPosition* position : GetScene().FindComponents<NetworkStartPosition>(Inactive::Include)) {
        mStartPositions.emplace_back(position->GetNode());
    }
    // They wait switched off until a session publishes them.
    for (Node* node : sceneObjects) {
        node->SetActive(false);
    }
    NetworkDevice::Current().Receiving.Subscribe(*this, &NetworkManager::Receive);
    NetworkDevice::Current().Sending.Subscribe(*this, &NetworkManager::Send);
}

void NetworkManager::OnQuit() {
    // One last sending, so that messages queued in this frame still get out.
    if (IsNetworkActive() && transport) {
        Send();
    }
}

void NetworkManager::OnDestroy() {
    LeaveQuietly();
}

void NetworkManager::OnServerAddPlayer(NetworkConnection& connection) {
    mServer.SpawnPlayer(connection, GetStartPosition(),
                        fmt::format("{} [connId={}]", playerPrefab.name, connection.Id()));
}

void NetworkManager::OnServerDisconnect(NetworkConnection& connection) {
    mServer.DestroyObjectsOf(connection);
}

void NetworkManager::OnClientConnect() {
    // Must go before the player request, because the server ignores such a request from a
    // connection that is not ready.
    mClient.Send(ReadyMessage{});
    if (autoCreatePlayer) {
        mClient.AddPlayer();
    }
}

void NetworkManager::OnClientDisconnect() {
    mClient.DestroyAllObjects();
}

void NetworkManager::OnClientError(TransportError, const std::string& reason) {
    Log::Warning("Network client: {}", reason);
}

bool NetworkManager::Enter(NetworkMode mode) {
    if (IsNetworkActive()) {
        Log::Warning("A network session is already running");
        return false;
    }
    // Set on each start, so a changed time-out takes effect with the next session.
    transport->SetTimeout(disconnectInactiveTimeout);
    mMode = mode;
    return true;
}

bool NetworkManager::Listen(NetworkMode mode) {
    if (!Enter(mode)) {
        return false;
    }
    try {
        // The mode is already set here, since the server reads it to tell whether the host takes
        // up a place.
        mServer.Start();
    } catch (...) {
        // Otherwise a failed start would count as a running session and block the next attempt.
        mMode = NetworkMode::Offline;
        throw;
    }
    return true;
}

void NetworkManager::Receive() {
    if (!transport) {
        return;
    }
    // The side that is not in use is pumped all the same: a connection that has ended still delivers what it sent.
    if (mMode != NetworkMode::ClientOnly) {
        transport->ClientEarlyUpdate();
    }
    if (!IsServer()) {
        transport->ServerEarlyUpdate();
    }
    if (mMode == NetworkMode::ClientOnly) {
        mClient.Receive();
        return;
    }
    mClient.ReceiveLocal();
    // Asked again, as a handler of the host's client may just have stopped the session.
    if (IsServer()) {
        mServer.Receive();
    }
}

void NetworkManager::Send() {
    if (!transport) {
        return;
    }
    const double now = Time::RealNow();
    const bool withChanges = now >= mNextSync;
    if (withChanges) {
        // Keeps a steady beat without catching up. With an interval of 0.05, a sync due at 10.00
        // that runs at 10.01 puts the next at 10.05; after a stall until 12.00 the next is due at
        // 12.00, and the missed ones are skipped.
        mNextSync = std::max(mNextSync + syncInterval, now);
    }
    if (mMode == NetworkMode::ClientOnly) {
        mClient.Send(withChanges);
    } else if (IsServer()) {
        mServer.Send(withChanges);
    }
    if (mMode != NetworkMode::ClientOnly) {
        transport->ClientLateUpdate();
    }
    if (!IsServer()) {
        transport->ServerLateUpdate();
    }
}

/// Tells the peers but not the game, whose scene is being taken down.
void NetworkManager::LeaveQuietly() {
    mMode = NetworkMode::Offline;
    if (transport) {
        transport->Shutdown();
        // The callbacks point into this manager, so the transport must not keep them once it is
        // gone.
        transport->clientCallbacks = {};
        transport->serverCallbacks = {};
    }
}

Node& NetworkManager::SpawnParent() const {
    return spawnParent ? *spawnParent : GetScene().Root();
}

} // namespace Engine
