#include "net/screens/PlayerButtonLogic.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/TextLabel.h"
#include "engine/voice/VoicePlayer.h"
#include "session/PlayerLogic.h"
#include "ui/KVButtonLogic.h"

using namespace Engine;

namespace Brickvale {

KVButtonLogic& PlayerButtonLogic::GetButton() const {
    return *GetNode().GetComponent<KVButtonLogic>();
}

void PlayerButtonLogic::SetInfo(std::shared_ptr<Texture> picture, PlayerLogic* player) {
    mPlayer = player;
    mVoice = player && player->IsSpawned() ? player->GetNode().GetComponent<VoicePlayer>() : nullptr;
    playerName->text = player ? player->UserName() : "";
    playerImage->GetNode().SetActive(picture != nullptr);
    playerImage->materials.front()->SetMainTexture(std::move(picture));
    UpdateIcons();
}

void PlayerButtonLogic::ToggleCanBuild() {
    Log::Info("Toggle Can Build");
    if (mPlayer) {
        mPlayer->CmdSetProperties(!mPlayer->canBuild, mPlayer->canSpeak);
    }
    UpdateIcons();
}

void PlayerButtonLogic::ToggleMute() {
    Log::Info("Toggle Mute");
    if (mVoice) {
        mVoice->locallyMuted = !mVoice->locallyMuted;
    }
    UpdateIcons();
}

void PlayerButtonLogic::UpdateIcons() {
    buildDisabled->SetActive(mPlayer && !mPlayer->canBuild);
    buildDisabled->Parent()->SetActive(mPlayer && !mPlayer->IsLocalPlayerExt());
    chatDisabled->SetActive(mVoice && mVoice->locallyMuted);
    chatDisabled->Parent()->SetActive(mVoice && !mVoice->IsLocalPlayer());
}

} // namespace Brickvale
