#pragma once

#include "engine/core/Singleton.h"

namespace Engine {
class TextLabel;
}

namespace Brickvale {

class KVButtonLogic;

/// The panel where players gather before the host picks a world. It also keeps the master server's record of the host
/// up to date, whether it is shown or not.
class LobbyMenu final : public Engine::Singleton<LobbyMenu> {
public:
    /// A guest cannot use these three. The gallery's is optional.
    Engine::Ref<KVButtonLogic> chooseWorldButton;
    Engine::Ref<KVButtonLogic> worldGalleryButton;
    Engine::Ref<KVButtonLogic> serverNameButton;
    /// Usable while the host is registered.
    Engine::Ref<KVButtonLogic> visButton;
    Engine::Ref<Engine::TextLabel> visibilityLabel;
    Engine::Ref<Engine::TextLabel> userNameLabel;
    Engine::Ref<Engine::TextLabel> playerList;
    Engine::Ref<Engine::Node> micMuteGO;

    /// As the master server last confirmed it.
    bool IsPublicServer() const { return mPublicServer; }

    /// Once at start-up, when the punch client exists.
    void RegisterEventHandlers();
    void UpdateServerInfos();

    void ToggleServerVisibility();
    void ChangeUserName();
    void ChangeServerName();
    void ExitLobby();
    /// These two only log; the choice of a world is bound to its own panel.
    static void StartGame();
    static void ChooseWorld();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    void SetPublicServer(bool isPublic);
    void RenameUser(const std::string& name);
    void RenameServer(const std::string& name);

    bool mPublicServer = false;
};

} // namespace Brickvale
