#pragma once

#include "engine/network/Message.h"

// The messages that the engine itself exchanges.
namespace Engine {

/// Names a networked object on every peer. The server counts from 1.
using NetId = uint32_t;

/// Client to server: from now on, send me the networked objects.
struct ReadyMessage {
    static constexpr MessageId kId = 1;
    static auto Fields(auto&) { return std::tie(); }
};

/// Client to server.
struct AddPlayerMessage {
    static constexpr MessageId kId = 2;
    static auto Fields(auto&) { return std::tie(); }
};

/// Where a peer gets its copy of a networked object from.
struct ObjectSource {
    enum class Kind : uint8_t { Player, Spawnable, Scene };

    Kind kind = Kind::Player;
    /// Into the manager's `spawnPrefabs` or `sceneObjects`.
    uint32_t index = 0;

    static auto Fields(auto& self) { return std::tie(self.kind, self.index); }
};

/// Server to client.
struct SpawnMessage {
    static constexpr MessageId kId = 3;

    NetId netId = 0;
    ObjectSource source;
    bool isOwner = false;
    bool isLocalPlayer = false;
    Vector3 position;
    Quaternion rotation;
    /// The full state of each behaviour in turn.
    Bytes state;

    static auto Fields(auto& self) {
        return std::tie(self.netId, self.source, self.isOwner, self.isLocalPlayer, self.position, self.rotation,
                        self.state);
    }
};

/// Server to client.
struct DespawnMessage {
    static constexpr MessageId kId = 4;

    NetId netId = 0;

    static auto Fields(auto& self) { return std::tie(self.netId); }
};

/// Either way.
struct StateMessage {
    static constexpr MessageId kId = 5;

    NetId netId = 0;
    /// For each behaviour that has changed, its index and its change state.
    Bytes changes;

    static auto Fields(auto& self) { return std::tie(self.netId, self.changes); }
};

/// A command towards the server, a remote call towards a client.
struct CallMessage {
    static constexpr MessageId kId = 6;

    NetId netId = 0;
    uint8_t behaviour = 0;
    uint8_t call = 0;
    Bytes arguments;

    static auto Fields(auto& self) { return std::tie(self.netId, self.behaviour, self.call, self.arguments); }
};

} // namespace Engine
