#include "net/screens/LobbyMenu.h"

#include "engine/core/Text.h"
#include "engine/text/Markup.h"
#include "engine/text/TextLabel.h"
#include "net/BrickvaleNetManager.h"
#include "net/KVNatPunchHUD.h"
#include "session/GameLogic.h"
#include "session/PlayerLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/OptionsMenu.h"
#include "ui/TextContentType.h"

using namespace Engine;
using KVNatPunch::NATPunchClient;

namespace Brickvale {
namespace {

GameLogic& Hub() {
    return *GameLogic::Instance();
}

/// Null unless this host is registered at the master server, and means to stay so.
NATPunchClient* RegisteredClient() {
    NATPunchClient* client = Hub().natPunch->PunchClient();
    return client && client->IsRegisteredServer() && !Hub().natPunch->IsUnregisterPending() ? client : nullptr;
}

} // namespace

void LobbyMenu::RegisterEventHandlers() {
    GameLogic& hub = Hub();
    hub.MainPlayerChanged.Subscribe(*this, [this, &hub](bool exists) {
        if (exists) {
            userNameLabel->text = hub.mainPlayerLogic->UserName();
        }
    });
    hub.PlayerAdded.Subscribe(*this, &LobbyMenu::UpdateServerInfos);
    hub.PlayerRemoved.Subscribe(*this, &LobbyMenu::UpdateServerInfos);
    BrickvaleNetManager::Instance()->HostStopped.Subscribe(*this, [this] { SetPublicServer(false); });
    if (NATPunchClient* client = hub.natPunch->PunchClient()) {
        client->ServerPublic.Subscribe(*this, &LobbyMenu::SetPublicServer);
        client->ServerRegistered.Subscribe(*this, [this](const std::string&) {
            SetPublicServer(false);
            UpdateServerInfos();
        });
    }
}

void LobbyMenu::UpdateServerInfos() {
    BrickvaleNetManager* manager = BrickvaleNetManager::Instance();
    if (NATPunchClient* client = manager && manager->IsServer() ? RegisteredClient() : nullptr) {
        client->SetInfos(Hub().optionsMenu->serverNameDisplay->text, manager->Server().NumPlayers(),
                         manager->maxConnections);
    }
}

void LobbyMenu::ToggleServerVisibility() {
    if (NATPunchClient* client = RegisteredClient()) {
        client->SetPublic(!mPublicServer);
    }
}

void LobbyMenu::ChangeUserName() {
    Log::Info("Rename User");
    Hub().OpenKeyboardInput([this] { RenameUser(Hub().inputText); }, TextContentType::Alphanumeric,
                            userNameLabel->text);
}

void LobbyMenu::ChangeServerName() {
    Log::Info("Rename Server");
    Hub().OpenKeyboardInput([this] { RenameServer(Hub().inputText); }, TextContentType::Alphanumeric,
                            Hub().optionsMenu->serverNameDisplay->text);
}

void LobbyMenu::ExitLobby() {
    Log::Info("ExitLobby ... ");
    Hub().GotoMain(true);
}

void LobbyMenu::StartGame() {
    Log::Info("StartGame");
}

void LobbyMenu::ChooseWorld() {
    Log::Info("ChooseWorld");
}

void LobbyMenu::OnEnable() {
    for (KVButtonLogic* button : {chooseWorldButton, worldGalleryButton, serverNameButton}) {
        if (button) {
            button->SetAvailable(Hub().IsGameOwner());
        }
    }
}

void LobbyMenu::OnDisable() {
    if (const GameLogic* hub = GameLogic::Instance(); hub && hub->optionsMenu) {
        hub->optionsMenu->Save();
    }
}

void LobbyMenu::OnUpdate() {
    std::string list = "<color=orange>";
    int index = 0;
    for (const PlayerLogic* player : Hub().AllPlayers()) {
        list += fmt::format("{} : {}<br>", index++, WithoutTags(player->UserName()));
    }
    playerList->text = list + "</color>";
    micMuteGO->SetActive(!Hub().microphoneEnabled);
    visButton->SetAvailable(RegisteredClient() != nullptr);
}

void LobbyMenu::SetPublicServer(bool isPublic) {
    mPublicServer = isPublic;
    visibilityLabel->text = isPublic ? "Public" : "Private";
}

void LobbyMenu::RenameUser(const std::string& name) {
    if (name.empty()) {
        Log::Error("UserName NULL or Empty.");
        return;
    }
    userNameLabel->text = name;
    if (PlayerLogic* player = Hub().mainPlayerLogic) {
        player->SetUserName(name);
        player->SavePlayer();
    }
}

void LobbyMenu::RenameServer(const std::string& name) {
    if (name.empty()) {
        Log::Error("ServerName NULL or Empty.");
        return;
    }
    Hub().optionsMenu->serverNameDisplay->text = name;
    UpdateServerInfos();
    Hub().optionsMenu->Save();
}

} // namespace Brickvale
