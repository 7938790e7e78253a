#pragma once

#include "engine/network/Message.h"

namespace Engine {
struct RaycastHit;
}

/// The game's own messages. All travel on the reliable channel.
namespace BrickvaleNetwork {

/// Client to server, right after connecting.
struct VersionMessage {
    static constexpr Engine::MessageId kId = Engine::kFirstGameMessageId;

    int32_t versioncode = 0;

    static auto Fields(auto& self) { return std::tie(self.versioncode); }
};

/// Host to clients: the whole world.
struct LevelLoadedMessage {
    static constexpr Engine::MessageId kId = Engine::kFirstGameMessageId + 1;

    /// The project information.
    Engine::SharedBytes infoData;
    /// The terrain stream. Received, it stays in the message, which may be tens of megabytes.
    Engine::SharedBytes streamData;

    static auto Fields(auto& self) { return std::tie(self.infoData, self.streamData); }
};

/// Server to clients, at every scene switch.
struct ChangeGameState {
    static constexpr Engine::MessageId kId = Engine::kFirstGameMessageId + 2;
    static constexpr int32_t kLobby = 0;
    static constexpr int32_t kGame = 1;

    int32_t newGameState = kLobby;

    static auto Fields(auto& self) { return std::tie(self.newGameState); }
};

/// One peer's edits of one frame. The server passes them on to everybody else.
struct BulkBlockChangeMessage {
    static constexpr Engine::MessageId kId = Engine::kFirstGameMessageId + 3;

    struct ChangedBlockData {
        /// As it was given to `ChunkTerrain::SetBlock`.
        Engine::Vector3 pos;
        /// The cell value, ink included.
        uint32_t id = 0;

        static auto Fields(auto& self) { return std::tie(self.pos, self.id); }
    };

    std::vector<ChangedBlockData> modifiedBlocks;

    static auto Fields(auto& self) { return std::tie(self.modifiedBlocks); }
};

/// An edit as a player made it, for every peer to carry out, the sender too.
struct PlayerActionMessage {
    static constexpr Engine::MessageId kId = Engine::kFirstGameMessageId + 4;

    struct RaycastHitMsg {
        Engine::Vector3 point;
        Engine::Vector3 normal;
        float distance = 0.0f;
        /// The first two barycentric coordinates.
        Engine::Vector2 uv;

        static RaycastHitMsg From(const Engine::RaycastHit& hit);
        explicit operator Engine::RaycastHit() const;

        static auto Fields(auto& self) { return std::tie(self.point, self.normal, self.distance, self.uv); }
    };

    Engine::Vector3 pos;
    uint32_t blockID = 0;
    Engine::Ray ray;
    RaycastHitMsg hit;
    RaycastHitMsg hitSub;

    static auto Fields(auto& self) { return std::tie(self.pos, self.blockID, self.ray, self.hit, self.hitSub); }
};

/// No peer handles it.
struct PlayerInfoMessage {
    static constexpr Engine::MessageId kId = Engine::kFirstGameMessageId + 5;

    std::vector<int32_t> materialBelt;

    static auto Fields(auto& self) { return std::tie(self.materialBelt); }
};

/// A player's view, or without a picture the host's request for it.
struct ScreenshotMessage {
    static constexpr Engine::MessageId kId = Engine::kFirstGameMessageId + 6;

    uint32_t playerNetID = 0;
    int32_t status = 0;
    /// JPEG.
    std::optional<Engine::Bytes> imgData;

    static auto Fields(auto& self) { return std::tie(self.playerNetID, self.status, self.imgData); }
};

} // namespace BrickvaleNetwork
