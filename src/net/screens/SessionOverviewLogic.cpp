#include "net/screens/SessionOverviewLogic.h"

#include "engine/core/Time.h"
#include "engine/formats/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/text/Localization.h"
#include "net/BrickvaleNetManager.h"
#include "net/screens/PlayerButtonLogic.h"
#include "presentation/ScreenFade.h"
#include "session/GameLogic.h"
#include "session/PlayerLogic.h"
#include "ui/KVButtonLogic.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {
namespace {

GameLogic& Hub() {
    return *GameLogic::Instance();
}

std::vector<PlayerLogic*> OtherPlayers() {
    std::vector<PlayerLogic*> players = Hub().AllPlayers();
    std::erase(players, Hub().mainPlayerLogic.Get());
    return players;
}

void Announce(std::string_view key) {
    Hub().ShowNotification(Localization::Get(key), GameLogic::kNoticeSeconds, true);
}

} // namespace

void SessionOverviewLogic::Select(const PlayerButtonLogic* button) {
    mSelected = button ? button->Player() : nullptr;
    if (mSelected) {
        Log::Info("Select Player : {}", mSelected->UserName());
    }
    prevImageMat->SetMainTexture(mNoView);
    RefreshPlayerList();
}

void SessionOverviewLogic::ToggleGlobalBuild() {
    const bool allowed = Hub().globalBuild = !Hub().globalBuild;
    for (PlayerLogic* player : OtherPlayers()) {
        player->CmdSetProperties(allowed, player->canSpeak);
    }
    Announce(allowed ? "GLOBALBUILD_ENABLED" : "GLOBALBUILD_DISABLED");
}

void SessionOverviewLogic::ToggleRemoteView() {
    const bool enabled = Hub().remoteView = !Hub().remoteView;
    for (const PlayerLogic* player : OtherPlayers()) {
        player->CmdSetRemoteView(enabled);
    }
    Announce(enabled ? "REMOTEVIEW_ENABLED" : "REMOTEVIEW_DISABLED");
}

void SessionOverviewLogic::JumpToPlayer() {
    ScreenFade::Instance()->Do([target = mSelected](bool) {
        if (PlayerLogic* self = Hub().mainPlayerLogic; self && target) {
            self->SetPositionDirect(target->GetNode().Position(), target->GetNode().Rotation());
            Hub().terrain->FinishPipelineDirect();
        }
    });
}

void SessionOverviewLogic::OnCreate() {
    mNoView = prevImageMat->MainTexture();
    BrickvaleNetManager::Instance()->RemoteScreenReceived.Subscribe(
        *this, [this](uint32_t, ByteSpan jpeg) { ShowView(jpeg); });
}

void SessionOverviewLogic::OnEnable() {
    Hub().PlayerAdded.Subscribe(*this, [](const PlayerLogic& player) {
        Log::Info("SessionOverviewLogic : Player Added {}", player.GetNode().name);
    });
    Hub().PlayerRemoved.Subscribe(*this, [this](const PlayerLogic& player) {
        Log::Info("SessionOverviewLogic : Player Removed {}", player.GetNode().name);
        if (&player == mSelected) {
            Select(nullptr);
        }
    });
    Select(nullptr);
}

void SessionOverviewLogic::OnDisable() {
    if (GameLogic* hub = GameLogic::Instance()) {
        hub->PlayerAdded.Unsubscribe(*this);
        hub->PlayerRemoved.Unsubscribe(*this);
    }
}

void SessionOverviewLogic::OnUpdate() {
    const GameLogic& hub = Hub();
    RefreshPlayerList();
    micMuteGO->SetActive(!hub.microphoneEnabled);
    globalBuildRestrictGO->SetActive(!hub.globalBuild);
    remoteViewRestrictGO->SetActive(!hub.remoteView);
    jumpButton->SetAvailable(hub.InGame() && mSelected && mSelected != hub.mainPlayerLogic);

    mTimeSince += Time::UnscaledDelta();
    if (!hub.remoteView) {
        prevImageMat->SetMainTexture(mNoView);
    } else if (mSelected && mTimeSince > syncInterval) {
        mTimeSince = std::fmod(mTimeSince, syncInterval);
        BrickvaleNetManager::Instance()->Client().Send(BrickvaleNetwork::ScreenshotMessage{mSelected->GetNetId()});
    }
}

void SessionOverviewLogic::RefreshPlayerList() {
    const std::vector<PlayerLogic*> players = Hub().AllPlayers();
    for (size_t i = 0; i < playerButtons.size(); ++i) {
        PlayerLogic* player = i < players.size() ? players[i] : nullptr;
        playerButtons[i]->SetInfo(player ? defaultPlayerImage : nullptr, player);
        if (player && player == mSelected) {
            playerButtons[i]->GetButton().Select();
        } else {
            playerButtons[i]->GetButton().SetAvailable(player != nullptr);
        }
    }
}

void SessionOverviewLogic::ShowView(ByteSpan jpeg) {
    try {
        prevImageMat->SetMainTexture(std::make_shared<Texture>(DecodeImage(jpeg, kLargestViewSide)));
    } catch (const DataError& error) {
        Log::Warning("A player's view cannot be shown: {}", error.what());
    }
}

} // namespace Brickvale
