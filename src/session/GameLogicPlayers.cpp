/*
 * Keeps the list of players and the one main player, places that player's body or the free camera
 * in the world, and serves notices, field of view and material choice. AddPlayer and RemovePlayer
 * update the list and raise the events that tell listeners about it. The camera rig hangs either
 * on the main player or on this object's own node. ResetPlayerPosition works out pose and scale,
 * SetupPlayerOrCamera then sets the eye height, and SetupMenu refits the interface. Notices are
 * queued and run later, so they go by the state at that time.
 */
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/math/Formatting.h"
#include "engine/render/Camera.h"
#include "engine/text/Localization.h"
#include "foundation/CoroutineUtils.h"
#include "foundation/KVCommonHelper.h"
#include "input/vr/BoardManager.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "session/NotificationPanel.h"
#include "session/PlayerLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/FollowSmooth.h"
#include "ui/KeyboardLogic.h"
#include "ui/MaterialQuickMenuLogic.h"
#include "ui/MaterialSelectionLogic.h"
#include "ui/OptionsMenu.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {

namespace {

constexpr uint32_t kStartMaterial = 3;
constexpr float kMenuFieldOfView = 75.0f;

/// Heights in blocks.
constexpr float kEyeHeight = 1.5f;
constexpr float kSeatedLift = 0.5f;

/// Above the line of sight.
constexpr float kNoticeHeightInVR = 0.075f;
constexpr float kNoticeHeightOnScreen = 0.1f;

std::string AboutPlayer(std::string_view key, const PlayerLogic& player) {
    return Localization::Format(key, player.UserName());
}

} // namespace

// Returns a copy without the entries that have become null, so a caller can use each pointer
// unchecked and may add or remove players while looping.
std::vector<PlayerLogic*> GameLogic::AllPlayers() const {
    std::vector<PlayerLogic*> players(mAllPlayers.begin(), mAllPlayers.end());
    std::erase(players, nullptr);
    return players;
}

// The first local player becomes the main player. Anyone else, including a second local player, is
// announced with a notice instead.
void GameLogic::AddPlayer(PlayerLogic& player) {
    mAllPlayers.emplace_back(player);
    if (player.IsLocalPlayerExt() && !mainPlayerLogic) {
        mainPlayerLogic = player;
        SelectStartMaterial();
        MainPlayerChanged.Raise(true);
        // A level that was waiting for the player may have proved damaged, which ends the session.
        if (!mainPlayerLogic) {
            // The player is already gone at this point, so PlayerAdded is not raised for it.
            return;
        }
    } else {
        ShowNotification(AboutPlayer("MULTIPLAYER_PLAYER_JOINED", player), kNoticeSeconds, true);
        // Only the server passes the current build and remote view settings on to a newcomer;
        // other peers just show the notice.
        if (IsNetworkServer()) {
            player.CmdSetProperties(globalBuild, false);
            player.CmdSetRemoteView(remoteView);
        }
    }
    PlayerAdded.Raise(player);
}

void GameLogic::RemovePlayer(PlayerLogic* player, const std::string& message) {
    if (!player) {
        Log::Info("Player removed called but with NULL.");
        return;
    }
    // Erasing comes first and doubles as the check: a second call for the same player finds
    // nothing and returns before any event is raised twice.
    if (std::erase_if(mAllPlayers, [&](const PlayerLogic* known) { return known == player; }) == 0) {
        return;
    }

    if (player == mainPlayerLogic) {
        // Raised while mainPlayerLogic is still set, so listeners can reach the player who is
        // leaving. The camera is detached afterwards, before PlayerRemoved tells others about the
        // body.
        MainPlayerChanged.Raise(false);
        mainPlayerLogic = nullptr;
        AttachCamToPlayer(nullptr);
        if (!message.empty()) {
            ShowNotification(message);
        }
    } else {
        // Puts the leaving player's position into the project, so that the next save contains it.
        SyncPlayerDataToProject(*player);
        // Without a main player it is this peer that has left.
        if (mainPlayerLogic) {
            ShowNotification(AboutPlayer("MULTIPLAYER_PLAYER_LEFT", *player), kNoticeSeconds, true);
        }
    }
    PlayerRemoved.Raise(*player);
}

void GameLogic::ShowNotification(std::string message, float seconds, bool forced, bool useSound) {
    // The message is moved into the queued action because the caller's string may be gone when it
    // runs. InGame is asked then too: an unforced notice requested just before leaving a world is
    // dropped.
    mDeferredActions.Add([=, this, message = std::move(message)] {
        if (!forced && !InGame()) {
            return;
        }
        Node& panel = mNotification->GetNode();
        Vector3 position = panel.LocalPosition();
        // Set anew for each notice, since VR can be switched on or off between two of them.
        position.y = VRManager::IsVREnabled() ? kNoticeHeightInVR : kNoticeHeightOnScreen;
        panel.SetLocalPosition(position);
        mNotification->Show(message, seconds);
        if (useSound) {
            Audio::Play("bling2");
        }
    });
}

bool GameLogic::IsNotificationShown() const {
    return mNotification->IsShown();
}

void GameLogic::OpenKeyboardInput(Action onFinish, TextContentType contentType, std::string startText) {
    menuLogic->ShowPanel("Keyboard");
    KeyboardLogic::Instance()->Setup(std::move(startText), contentType, [this, onFinish = std::move(onFinish)] {
        // Stored before onFinish runs, so the callback can read the result from inputText.
        inputText = KeyboardLogic::Instance()->Text();
        if (onFinish) {
            onFinish();
        }
    });
}

void GameLogic::AttachCamToPlayer(PlayerLogic* player) {
    if (player) {
        player->playerCam = VRManager::Instance()->centerEyeCam;
        cameraProxy->SetParent(*player->camAttach, Keep::LocalPose);
    } else {
        cameraProxy->SetParent(GetNode(), Keep::LocalPose);
        cameraProxy->SetLocalPosition(Vector3::Up() * nonVROffset);
        // ResetPlayerPosition may have shrunk the rig for the table top while there was no main
        // player, so going back to this node restores full scale.
        cameraProxy->SetLocalScale(Vector3::One());
    }
    cameraProxy->SetLocalRotation({});
}

// Starts from the pose of the terrain's target and, once the terrain is initialized, replaces its
// height with the ground's. With ground at 12, the normal mode ends at y = 13; the table top with
// a factor of 0.1 stays at 12 and moves 0.05 back along z.
void GameLogic::ResetPlayerPosition() {
    Vector3 position = terrain->target->Position();
    Quaternion rotation = terrain->target->Rotation();
    if (terrain->IsInitialized()) {
        position.y = static_cast<float>(terrain->GetXZHeight(position));
    }
    float scale = 1.0f;
    if (IsTableTopMode()) {
        scale = boardManager->boardMinificationFactor;
        position.z -= 0.5f * scale;
        rotation = {};
    } else {
        // On top of the highest block: inside it, the body would be squeezed out sideways.
        position.y += 1.0f;
    }

    if (mainPlayerLogic) {
        // The scale must sit in one place only. With a main player the body carries it and the rig
        // stays at one; without one the rig carries it itself.
        cameraProxy->SetLocalScale(Vector3::One());
        mainPlayerLogic->SetPositionDirect(position, rotation);
        mainPlayerLogic->GetNode().SetLocalScale(Vector3::One() * scale);
    } else {
        cameraProxy->SetLocalScale(Vector3::One() * scale);
        cameraProxy->SetRotation({});
    }
    Log::Info("[PLAYERPOS] : {}", position);
    SetupPlayerOrCamera();
}

void GameLogic::SetupPlayerOrCamera() {
    const VRManager& vr = *VRManager::Instance();
    float height = 0.0f;
    if (!VRManager::IsVREnabled()) {
        height = InGame() ? kEyeHeight : nonVROffset;
        UpdateFOV();
    } else if (!InGame() || !IsTableTopMode()) {
        // In VR the headset adds its own height, so in a world this is 0 standing and 0.5 seated.
        // In the menu the eye height is added, giving 1.5 or 2.0. At the table top in a world it
        // stays 0.
        height = (vr.seatedMode ? kSeatedLift : 0.0f) + (InGame() ? 0.0f : kEyeHeight);
    }

    const bool onPlayer = mainPlayerLogic && cameraProxy->Parent() == mainPlayerLogic->camAttach;
    // The rig is zeroed first so that the height is not counted twice when it goes on the player's
    // attachment point. If the rig is not on the player, the next line sets the height on the rig
    // itself.
    cameraProxy->SetLocalPosition({});
    (onPlayer ? mainPlayerLogic->camAttach : cameraProxy)->SetLocalPosition(Vector3::Up() * height);
    if (mainPlayerLogic) {
        // The body is hidden while the camera sits in it, and shown when the camera is elsewhere.
        mainPlayerLogic->SetVisibility(!onPlayer);
    }
    SetupMenu();
}

void GameLogic::SetupMenu() {
    const VRManager& vr = *VRManager::Instance();
    uiCanvas->SetActive(!VRManager::IsVREnabled());
    menuLogic->UpdateMenuAnchor();

    FollowSmooth& follower = *mNotification->GetNode().GetComponentInParents<FollowSmooth>(Inactive::Include);
    follower.target = vr.centerEyeCam->GetNode();
    follower.facing = follower.target;
}

void GameLogic::UpdateFOV() {
    Camera& eyes = *VRManager::Instance()->centerEyeCam;
    eyes.fieldOfView = InGame() ? optionsMenu->FOV() : kMenuFieldOfView;
    // Overlay cameras need the same angle as the main one, or what they draw would not line up
    // with the scene.
    for (Camera* overlay : eyes.overlays) {
        overlay->fieldOfView = eyes.fieldOfView;
    }
}

void GameLogic::SetMaterial(uint32_t material) {
    if (mainPlayerLogic) {
        mainPlayerLogic->matID = material;
    }
    const auto closeMenu = [this] {
        menu->showMenu = false;
        // In a world both flags end up false, so the menu can close. Outside a world showAlways
        // keeps its value. The routine waits for the end of the frame, so the menu stays open for
        // the rest of the current one.
        menu->showAlways = menu->showAlways && !InGame();
    };
    StartRoutine(CoroutineUtils::Chain(CoroutineUtils::WaitForEndOfFrame(), CoroutineUtils::Do(closeMenu)));
}

void GameLogic::SelectStartMaterial() {
    materialSelection->SetMaterial(kStartMaterial);
}

std::vector<int32_t> GameLogic::MaterialBelt() const {
    return MaterialQuickMenuLogic::Instance()->MaterialBelt();
}

void GameLogic::SetMaterialBelt(const std::vector<int32_t>& belt) {
    // Inactive bars are included, so one that is shown later already has the same belt.
    for (MaterialQuickMenuLogic* bar : GetScene().FindComponents<MaterialQuickMenuLogic>(Inactive::Include)) {
        bar->SetMaterialBelt(belt);
    }
}

void GameLogic::ToggleFlyMode() {
    if (!mainPlayerLogic) {
        return;
    }
    const bool flying = !mainPlayerLogic->flyModeFlag;
    mainPlayerLogic->flyModeFlag = flying;
    ShowNotification(
        fmt::format("{} : {}", Localization::Get("FLYMODE"), Localization::Get(flying ? "ENABLED" : "DISABLED")));
}

void GameLogic::ToggleMenu() {
    menu->showMenu = !menu->showMenu;
}

void GameLogic::ToggleHand() {
    optionsMenu->OnToggleMainHand();
}

} // namespace Brickvale
