/*
 * Plays a list of clips round and round, one list for tracked hands and one for controllers.
 * Activation, a change of pointing device and the loss of table-top mode all lead to
 * `ShowIfWanted`, which shows or hides the panel and starts or stops the player. `PlayClip` picks
 * the list, and the end of a clip calls it for the next index.
 */
#include "input/vr/TutorialManager.h"

#include "engine/core/Paths.h"
#include "engine/xr/VideoPlayer.h"
#include "input/vr/HandManagerQuest.h"
#include "input/vr/VRManager.h"
#include "presentation/KVEnvironment.h"
#include "session/GameLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/OptionsMenu.h"
#include "ui/TriggerLogic.h"
#include "world/terrain/ChunkTerrain.h"

namespace Brickvale {

using namespace Engine;

void TutorialManager::Activate(bool enable) {
    mActive = enable;
    ShowIfWanted();
}

void TutorialManager::Close(bool doNotAskAgain) {
    GameLogic& hub = *GameLogic::Instance();
    KVEnvironment::Instance()->timeScale = 1;
    Activate(false);
    if (doNotAskAgain) {
        hub.optionsMenu->SetTutorialsMode(false);
    }
    if (hub.terrain->volatileMode) {
        hub.ResetTerrainAndPlayer();
        hub.GotoMain();
    }
}

void TutorialManager::OnEnable() {
    // `ShowIfWanted` toggles this node, so enabling recurs; a second `Initialize` would double the
    // subscriptions.
    if (!std::exchange(mInitialized, true)) {
        Initialize();
    }
    ShowIfWanted();
}

void TutorialManager::Initialize() {
    for (TriggerLogic* trigger : GetNode().GetComponentsInChildren<TriggerLogic>()) {
        GameLogic::Instance()->menu->AddTrigger(*trigger);
    }
    player->ClipEnded.Subscribe(*this, [this] { PlayClip(mClipIndex + 1); });
    VRManager::Instance()->handManager->HandsActivated.Subscribe(*this, [this](bool) {
        // `ShowIfWanted` leaves a playing clip alone, so it is stopped first to let the other list
        // take over.
        player->Stop();
        ShowIfWanted();
    });
    GameLogic::Instance()->TableTopChanged.Subscribe(*this, [this](bool) {
        if (GetNode().IsActive() && !GameLogic::Instance()->IsTableTopMode()) {
            ShowIfWanted();
        }
    });
}

void TutorialManager::ShowIfWanted() {
    const bool isWanted = mActive && GameLogic::Instance()->IsTableTopMode();
    GetNode().SetActive(isWanted);
    if (!isWanted) {
        player->Stop();
    } else if (!player->IsPlaying()) {
        PlayClip(mClipIndex);
    }
}

void TutorialManager::PlayClip(size_t index) {
    const std::vector<Clip>& clips =
        VRManager::Instance()->handManager->handsActive ? clipListHands : clipListController;
    if (clips.empty()) {
        player->Stop();
        return;
    }
    // Index 3 of three clips wraps to 0, and an index kept from a longer list stays in range.
    mClipIndex = index % clips.size();
    player->Play(AssetPath(clips[mClipIndex].video));
    ClipStarted.Raise(clips[mClipIndex]);
}

} // namespace Brickvale
