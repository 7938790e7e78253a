#pragma once

#include "engine/core/Component.h"

namespace Engine {
class MeshRenderer;
class TextLabel;
class Texture;
class VoicePlayer;
} // namespace Engine

namespace Brickvale {

class KVButtonLogic;
class PlayerLogic;

/// One player in the host's overview. It sits on the button that selects the player.
class PlayerButtonLogic final : public Engine::Component {
public:
    Engine::Ref<Engine::TextLabel> playerName;
    /// Its material must be its own.
    Engine::Ref<Engine::MeshRenderer> playerImage;
    /// The parent of each sign is the toggle that it sits on.
    Engine::Ref<Engine::Node> buildDisabled;
    Engine::Ref<Engine::Node> chatDisabled;

    KVButtonLogic& GetButton() const;
    /// Null for an empty slot, and once the player has left.
    PlayerLogic* Player() const { return mPlayer; }
    void SetInfo(std::shared_ptr<Engine::Texture> picture, PlayerLogic* player);

    void ToggleCanBuild();
    /// Only for what this peer hears.
    void ToggleMute();

private:
    void UpdateIcons();

    Engine::Ref<PlayerLogic> mPlayer;
    Engine::Ref<Engine::VoicePlayer> mVoice;
};

} // namespace Brickvale
