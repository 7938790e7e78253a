#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Component.h"

namespace Engine {
class Material;
class Texture;
} // namespace Engine

namespace Brickvale {

class KVButtonLogic;
class PlayerButtonLogic;
class PlayerLogic;

/// The host's panel for a running game: who plays, who may build, and a live view of what a chosen player sees.
class SessionOverviewLogic final : public Engine::Component {
public:
    /// In pixels. A peer's picture with a longer side is refused before it is decoded.
    static constexpr int kLargestViewSide = 1024;

    std::vector<Engine::Ref<PlayerButtonLogic>> playerButtons;
    std::shared_ptr<Engine::Texture> defaultPlayerImage;
    /// Its main texture is the last picture received. What it has at first stands in while there is none.
    std::shared_ptr<Engine::Material> prevImageMat;
    Engine::Ref<KVButtonLogic> jumpButton;
    /// Signs that show while their switch is off.
    Engine::Ref<Engine::Node> micMuteGO;
    Engine::Ref<Engine::Node> globalBuildRestrictGO;
    Engine::Ref<Engine::Node> remoteViewRestrictGO;
    /// Seconds between two requests for the chosen player's view.
    float syncInterval = 0.5f;

    /// Null clears the selection. It stays with the player, whose button changes when others leave.
    void Select(const PlayerButtonLogic* button);
    /// These two leave the host's own player as it is.
    void ToggleGlobalBuild();
    void ToggleRemoteView();
    void JumpToPlayer();

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    void RefreshPlayerList();
    void ShowView(Engine::ByteSpan jpeg);

    Engine::Ref<PlayerLogic> mSelected;
    std::shared_ptr<Engine::Texture> mNoView;
    float mTimeSince = 0.0f;
};

} // namespace Brickvale
