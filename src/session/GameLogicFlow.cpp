/*
 * Moves the session between the start lobby, the player lobby and the game, and turns the table
 * top view on and off. ActivateScene makes the switch itself, and the ways into the game and back
 * to the main menu run it as an action of ScreenFade. Entering the game has a second half, which
 * waits for the terrain before it sets modes, tells listeners and lets the picture return. Leaving
 * goes through AskToLeave, which depends on who owns the game and whether the world has a name.
 */
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/render/ShaderValues.h"
#include "engine/text/Localization.h"
#include "foundation/KVCommonHelper.h"
#include "input/BrickvaleTouchController.h"
#include "input/vr/BoardManager.h"
#include "input/vr/TutorialManager.h"
#include "input/vr/VRManager.h"
#include "net/BrickvaleNetManager.h"
#include "presentation/QualityWrapper.h"
#include "presentation/ScreenFade.h"
#include "presentation/WorldSimulation.h"
#include "session/GameLogic.h"
#include "session/PlayerLogic.h"
#include "session/WorldObject.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/FollowSmooth.h"
#include "ui/GameMenuManager.h"
#include "ui/MessageBox.h"
#include "ui/OptionsMenu.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;
using KVCommon::KVCommonHelper::RecursiveFindChild;

namespace Brickvale {

namespace {

using MenuMode = GameMenuManager::GameMenuMode;

constexpr std::string_view kMenuMusic = "maintheme1";
constexpr float kMusicFadeSeconds = 1.0f;
constexpr float kTableTopShadowFactor = 2.0f;

void SwitchMusic(bool inGame, WorldSimulation& clock) {
    Audio::StopAmbience();
    // Otherwise it would take the hour's ambience and music to be playing still.
    clock.Reset();
    if (inGame) {
        // The menu music fades out over a second. On the way back it is started only if it isn't
        // playing yet, so a change from one lobby to the other doesn't begin it anew.
        Audio::StopMusic(kMusicFadeSeconds);
    } else if (!Audio::IsMusicPlaying(kMenuMusic)) {
        Audio::PlayMusic(kMenuMusic);
    }
}

} // namespace

bool GameLogic::InGame() const {
    return mainPlayerLogic && !lobbyScene->IsActive() && !startLobby->IsActive();
}

bool GameLogic::IsPaused() const {
    // A system gesture in VR pauses the game just as an open UI plane does.
    return IsUIPlaneShown() || VRManager::Instance()->IsSystemGestureInProgress() || lobbyScene->IsActive() ||
           startLobby->IsActive();
}

bool GameLogic::IsUIPlaneShown() const {
    return uiPlane && uiPlane->GetNode().IsActive();
}

bool GameLogic::IsMainMenu() const {
    const Node* panel = menuLogic->CurPanel();
    return panel && panel->name == "MainMenu";
}

bool GameLogic::IsTableTopMode() const {
    return boardManager->GetNode().IsActive();
}

// Every change of scene comes through here, so it must leave nothing of the former one behind:
// roots, panels, camera, music and table top are all set anew. On a server the clients are told
// first.
void GameLogic::ActivateScene(Node& newScene) {
    const bool game = &newScene == gameScene;
    if (IsNetworkServer()) {
        BrickvaleNetManager::Instance()->Server().SendToAll(BrickvaleNetwork::ChangeGameState{game ? 1 : 0});
    }
    for (Node* root : {startLobby.Get(), lobbyScene.Get(), gameScene.Get()}) {
        // Exactly the root that was passed ends up active.
        root->SetActive(root == &newScene);
    }
    GetNode().Find("StartRoom")->SetActive(!game);
    touchController->clickOnly = !game;
    terrain->GetNode().SetActive(game);
    // The table top is left without a fade on each change. FinishEnteringGame turns it on again if
    // its switch is set.
    TableTopMode(false, true);

    AttachCamToPlayer(game ? mainPlayerLogic.Get() : nullptr);
    // The player is made visible outside the game and hidden within it.
    if (mainPlayerLogic) {
        mainPlayerLogic->SetVisibility(!game);
    }
    menu->showAlways = !game;
    menuLogic->ShowPanel(game ? "GameMenu" : (&newScene == lobbyScene ? "LobbyMenu" : "MainMenu"));
    SwitchMusic(game, *worldSimulation);

    if (!game) {
        // A world that is still loading must not pull the player back in.
        StopAllRoutines();
        // A load that was cut short has left autoFadeIn off, and the menus would stay dark.
        EndFade();
    }
    if (&newScene == startLobby) {
        RefreshHostButton();
        if (Node* hostList = RecursiveFindChild(GetNode(), "LanServerList")) {
            hostList->SetActive(false);
        }
    }
}

// The order matters: the network goes down first, then the scene changes, and only then are
// project, terrain and player cleared away. With noFade false all of this waits for the fade.
void GameLogic::GotoMain(bool noFade) {
    const auto leave = [this](bool) {
        ShutdownNetwork();
        // Nor may a world that was yet to be loaded once the screen was dark.
        ScreenFade::Instance()->DropWaitingActions();
        ActivateScene(*startLobby);
        info = {};
        ClearWorld(*terrain);
        // The local pointer keeps the player within reach for DestroyNow, whatever RemovePlayer
        // does to mainPlayerLogic.
        if (PlayerLogic* player = mainPlayerLogic) {
            Log::Info("{}", player->GetNode().name);
            RemovePlayer(player);
            player->GetNode().DestroyNow();
        }
        GameModeChanged.Raise(GameMode::MainMenu);
    };
    ScreenFade::Instance()->Do(leave, noFade);
}

void GameLogic::GotoPlayerLobby() {
    ActivateScene(*lobbyScene);
    // A player who comes back from a world is kept and moved to the start. Otherwise one is
    // created here, or asked for from the host if there is a network. A dedicated server gets
    // none.
    if (mainPlayerLogic) {
        ResetTerrainAndPlayer();
    } else if (!IsNetworkActive()) {
        Log::Info("Adding MainPlayer (Local Only)");
        CreateLocalPlayer();
    } else {
        Log::Info("Adding MainPlayer (Network)");
        if (!isDedicatedServer) {
            BrickvaleNetManager::Instance()->Client().AddPlayer();
        }
    }
}

void GameLogic::ResetTerrainAndPlayer() {
    // The emptied terrain no longer is that world, and must never be saved as it.
    info.worldNameTemp.clear();
    ClearWorld(*terrain);
    const Node& start = *BrickvaleNetManager::Instance()->GetStartPosition();
    mainPlayerLogic->SetPositionDirect(start.Position(), start.Rotation());
}

void GameLogic::CreateLocalPlayer() {
    BrickvaleNetManager& network = *BrickvaleNetManager::Instance();
    const Node& start = *network.GetStartPosition();
    GetScene().Root().Instantiate(network.playerPrefab, start.Position(), start.Rotation());
}

void GameLogic::GotoGame(bool noFade, Action inGameAction) {
    Log::Info("Goto Game");
    menu->showMenu = false;
    // The action is kept in the closure and copied on into the next one, since both the fade and
    // the terrain may call back long after GotoGame has returned.
    const auto enter = [this, inGameAction = std::move(inGameAction)](bool) {
        worldSimulation->timeScale = 1.0f;
        ActivateScene(*gameScene);
        GameMenuManager::Instance()->SwitchMode(startMode == StartModeEnum::Demo ? MenuMode::Demo : MenuMode::Full);
        // The scene has to be active before this wait, as ActivateScene is what turns the
        // terrain's node on.
        WhenTerrainIsReady([this, inGameAction] { FinishEnteringGame(inGameAction); });
    };
    ScreenFade::Instance()->Do(enter, noFade);
}

// Runs once the terrain is ready. The table top comes after ActivateScene, which has just turned
// it off, and the caller's action before EndFade, so that its effect is in place when the picture
// returns.
void GameLogic::FinishEnteringGame(const Action& inGameAction) {
    ApplyVRMode(VRManager::IsVREnabled());
    ApplyMainHand(VRManager::Instance()->IsRightHandMain());
    TableTopMode(switchToTableTopMode.Value(), true);
    GameModeChanged.Raise(GameMode::InGame);
    if (inGameAction) {
        inGameAction();
    }
    EndFade();
}

void GameLogic::WhenTerrainIsReady(Action then) {
    // A terrain that isn't enabled has no pipeline to wait for, so the callback then runs before
    // this method returns.
    if (terrain->IsEnabled()) {
        terrain->FinishPipeline(std::move(then), this);
    } else {
        then();
    }
}

void GameLogic::EndFade() {
    ScreenFade& fade = *ScreenFade::Instance();
    // Undoes what LoadInTheDark has set, so that later fades brighten by themselves again.
    fade.autoFadeIn = true;
    fade.FadeIn();
}

void GameLogic::GotoTutorial() {
    // Subscribed before the player is created, or an event raised during the creation would be
    // missed.
    PlayerAdded.SubscribeOnce(*this, [this](PlayerLogic&) {
        Audio::StopMusic();
        GotoGame(true);
        // GotoGame sets the time scale to 1 and the menu mode to Demo or Full, so the tutorial's
        // stopped clock and its own mode must come after it.
        worldSimulation->timeScale = 0.0f;
        worldSimulation->Reset();
        GameMenuManager::Instance()->SwitchMode(MenuMode::Tutorial);
        StartRoutine(PrepareTutorial());
    });
    CreateLocalPlayer();
}

Routine GameLogic::PrepareTutorial() {
    co_await NextFrame();
    switchToTableTopMode.SetValue(true);
    // A volatile terrain makes AskToLeave put the plain question and skip the save.
    terrain->volatileMode = true;
    co_await NextFrame();
    GetTutorialManager()->Activate(true);
}

void GameLogic::ExitGame() {
    Log::Info("Exit World/Game called.");
    // The lobby is entered from the save's callback, because GotoPlayerLobby clears the world name
    // and the terrain that the save is about.
    AskToLeave("CONFIRM_SAVEANDEXIT", [this] { SaveSlot(info.worldNameTemp, true, [this] { GotoPlayerLobby(); }); });
}

void GameLogic::ExitGameNoSave() {
    Log::Info("Exit World/Game NO SAVE called.");
    AskToLeave("CONFIRM_EXITNOSAVE", [this] { GotoPlayerLobby(); });
}

// A guest has nothing to save and leaves at once, unasked. An owner is asked first. With a
// volatile or nameless world the given action is dropped for a plain return to the lobby, so
// ExitGame saves nothing there.
void GameLogic::AskToLeave(std::string_view question, Action confirmed) {
    if (!IsGameOwner()) {
        // An edit of this frame is otherwise sent with the next, when the connection is gone.
        SendModifiedBlocks();
        if (BrickvaleNetManager::Instance()->Stop()) {
            Log::Info("Network has been stopped.");
        }
    } else if (terrain->volatileMode || info.worldNameTemp.empty()) {
        menuLogic->msgBox->Show(
            Localization::Get("CONFIRM_EXIT"), [this] { GotoPlayerLobby(); }, {}, true);
    } else {
        menuLogic->msgBox->Show(Localization::Get(question), std::move(confirmed), {}, true);
    }
}

void GameLogic::TableTopMode(bool enabled, bool noFade) {
    VRManager& vr = *VRManager::Instance();
    // A request outside VR is turned into false, except in the Standalone_NoNetwork start mode.
    // Everything below uses this result and not what the caller asked for.
    enabled = enabled && (VRManager::IsVREnabled() || startMode == StartModeEnum::Standalone_NoNetwork);
    VRManager::SetPTEnabled(enabled);
    vr.UpdatePassthrough();

    // These switches belong together and are made in one action, so with a fade none of them shows
    // by itself. Listeners are told last, when all are in place.
    const auto change = [this, enabled](bool) {
        boardManager->GetNode().SetActive(enabled);
        terrainProxy->SetActive(enabled);
        terrain->SetDisableLOD(enabled);
        optionsMenu->SetTerrainVisibility(optionsMenu->VisibilityRange(), false);
        qw->ChangeShadowFactor(enabled ? kTableTopShadowFactor : 1.0f);
        ResetPlayerPosition();
        ShaderGlobals().SetFloat("_ClipPlaneToggle", enabled ? 1.0f : 0.0f);
        TableTopChanged.Raise(enabled);
    };
    ScreenFade::Instance()->Do(change, noFade);
}

// Only the switch is changed here, not the view. FinishEnteringGame reads its value on the next
// way into the game.
void GameLogic::TableTopFlag(bool flag) {
    switchToTableTopMode.SetValue(flag);
    switchToTableTopMode.UpdateWithoutHandler();
}

} // namespace Brickvale
