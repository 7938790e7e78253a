/*
 * Brings the session up and takes it down. OnCreate hides the terrain and board and hooks the
 * window's close request; OnStart sets up view and menus, subscribes to input, terrain and
 * network, reads the command line and then acts on startMode. From there on most work is driven by
 * the subscribed events, such as a change of VR mode or main hand. OnQuit sends the last edits
 * and, on a dedicated server, writes the world.
 */
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Window.h"
#include "engine/text/Localization.h"
#include "engine/text/TextLabel.h"
#include "foundation/KVCommonHelper.h"
#include "input/BrickvaleTouchController.h"
#include "input/vr/BoardManager.h"
#include "input/vr/TutorialManager.h"
#include "input/vr/VRManager.h"
#include "net/BrickvaleNetManager.h"
#include "online/account/AccountMenuLogic.h"
#include "presentation/SetUVToWorld.h"
#include "session/CommandLine.h"
#include "session/GameLogic.h"
#include "session/NotificationPanel.h"
#include "session/OpenGround.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/FollowSmooth.h"
#include "ui/GameMenuManager.h"
#include "ui/MessageBox.h"
#include "ui/OptionsMenu.h"
#include "world/generators/TerrainGenBase.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;
using KVCommon::KVCommonHelper::RecursiveFindChild;

namespace Brickvale {

namespace {

constexpr int kDedicatedFrameRate = 30;
constexpr Vector2Int kFollowCamSize(200, 120);
/// Long enough for the other process of a pairing to sit in a debugger.
constexpr float kPairingTimeoutSeconds = 100.0f;

/// Moves the action's binding on that control of the other hand to `rightHand`'s.
void BindToHand(std::string_view actionName, std::string_view control, bool rightHand) {
    const auto pathOf = [&](bool right) {
        // The doubled braces print as literal ones around the hand, giving for example
        // {RightHand}/gripPressed after the device name.
        return fmt::format("<XRController>{{{}}}/{}", right ? "RightHand" : "LeftHand", control);
    };
    InputAction& action = *GetDevice<Input>().Actions().Find("Player", actionName);
    // Earlier overrides are cleared first, so the search starts from the default bindings. If the
    // trigger is bound to the right hand by default, asking for the left finds that binding and
    // redirects it; asking for the right finds no left one and leaves the default.
    action.RemoveOverrides();
    if (const auto binding = action.FindBinding(pathOf(!rightHand))) {
        action.OverrideBinding(*binding, pathOf(rightHand));
    }
}

} // namespace

// Names must match exactly, including case: "Tutorial" gives a mode, while "tutorial" gives
// nullopt, leaving it to the caller to handle unknown names.
std::optional<GameLogic::StartModeEnum> GameLogic::ParseStartMode(std::string_view name) {
    using enum StartModeEnum;
    constexpr std::pair<std::string_view, StartModeEnum> kModes[] = {
        {"Default", Default},
        {"Default_NoTutorial", Default_NoTutorial},
        {"AutoStart_Host", AutoStart_Host},
        {"Standalone_NoNetwork", Standalone_NoNetwork},
        {"EditorServer_StandaloneClient", EditorServer_StandaloneClient},
        {"EditorClient_StandaloneServer", EditorClient_StandaloneServer},
        {"Tutorial", Tutorial},
        {"Demo", Demo},
        {"Test", Test},
    };
    for (const auto& [modeName, mode] : kModes) {
        if (modeName == name) {
            return mode;
        }
    }
    return std::nullopt;
}

// Searches inactive children as well, and returns null if the camera rig holds none.
TutorialManager* GameLogic::GetTutorialManager() const {
    return cameraProxy->GetComponentInChildren<TutorialManager>(Inactive::Include);
}

// Saves the options but not the world; only a dedicated server writes its world on the way out, in
// OnQuit.
void GameLogic::QuitGame() {
    optionsMenu->Save();
    Log::Info("QuitGame");
    Application::Current().RequestQuit();
}

/// Closing the window in a world asks first, as the menu's Quit does, since the world may hold unsaved edits. Closing
/// it again while asked quits.
void GameLogic::OnCloseRequested() {
    // Outside a world the first test already decides and the flag is left alone. In a world the
    // first request finds false, sets true and goes on to ask; a second one finds true and quits.
    if (!InGame() || std::exchange(mAskingToQuit, true)) {
        QuitGame();
        return;
    }
    // Remembers whether the menu was opened just for this question, so that staying closes it
    // again but leaves a menu the user had opened.
    const bool opensMenu = !menu->IsWantedOpen();
    if (opensMenu) {
        menu->ToggleUI();
    }
    const auto stay = [this, opensMenu] {
        // Without this reset, the next close request would quit without asking.
        mAskingToQuit = false;
        if (opensMenu && menu->IsWantedOpen()) {
            menu->ToggleUI();
        }
    };
    menuLogic->msgBox->Show(
        Localization::Get("CONFIRM_QUIT"), [this] { QuitGame(); }, stay, true);
}

void GameLogic::OnCreate() {
    terrainProxy->SetActive(false);
    boardManager->GetNode().SetActive(false);
    if (followCam) {
        followCam->target = std::make_shared<RenderTarget>(kFollowCamSize.x, kFollowCamSize.y);
    }
    // This callback is static and may outlive this object, so it captures its own reference to the
    // menu and tests it, rather than capturing this.
    KVTouchController::overUICallback = [menu = menu](Vector2 position) {
        const bool isOverUI = menu && menu->ScreenPosInTrigger(position) != nullptr;
        Log::Info("Over UI : {}", Text::FromBool(isOverUI));
        return isOverUI;
    };
    Application::Current().CloseRequested.Subscribe(*this, &GameLogic::OnCloseRequested);
}

void GameLogic::OnStart() {
    // Keeps the generator the terrain starts with, before any world has had a chance to replace
    // it.
    mStartTerrainGen = terrain->terrainGenerator;
    if (!terrain->materials->Compiled()) {
        terrain->materials->Compile();
    }
    // Creates mNotification, which showing a notice relies on, so it comes before the
    // subscriptions and the start mode that can ask for one.
    SetUpView();
    SetUpMenus();

    SubscribeToInput();
    SubscribeToTerrain();
    SubscribeToNetwork();
    switchToTableTopMode.Changed.Subscribe(*this, [this](bool wanted) { TableTopMode(wanted, true); });
    switchToTableTopMode.AddToManager();

    // May change targetFrameRate2D, startMode and startWorld, so it must precede the two calls
    // below that use them.
    ReadCommandLine();
    Application::Current().SetTargetFrameRate(targetFrameRate2D);
    ActOnStartMode();
}

void GameLogic::OnQuit() {
    mAutoSaveTimer.Stop();
    // A guest's edits of the last frame are otherwise lost with the connection.
    SendModifiedBlocks();
    // Calls WriteWorld directly, as there is nobody to ask and no picture to take. A failed write
    // turns into a failing exit code, so whatever started the server can notice it.
    if (isDedicatedServer && !info.worldNameTemp.empty() && !WriteWorld(info.worldNameTemp)) {
        Application::Current().RequestQuit(EXIT_FAILURE);
    }
}

void GameLogic::SetUpView() {
    VRManager& vr = *VRManager::Instance();
    Node& eyes = vr.centerEyeCam->GetNode();
    mNotification = RecursiveFindChild(eyes, "Notification")->AddComponent<NotificationPanel>();
    if (uiPlane) {
        uiPlane->target = cameraProxy;
    }
    if (followCam) {
        followCam->GetNode().GetComponent<FollowSmooth>()->target = eyes;
    }
    if (forcedTouch) {
        touchController->inactiveFade = false;
    }
    if (Window* window = FindDevice<Window>()) {
        window->SetScreenSaverAllowed(false);
    }

    // Both index markers share this one copy, so a change to precisionMaterial shows on both and
    // leaves the original material untouched.
    precisionMaterial = precisionMaterial->Copy();
    precisionMaterial->name += "_Copy";
    for (const Node* marker : {vr.leftIndexMarker.Get(), vr.rightIndexMarker.Get()}) {
        marker->GetComponentInChildren<Drawable>(Inactive::Include)->SetMaterial(precisionMaterial);
    }
}

void GameLogic::SetUpMenus() {
    // This relies on the order of the enum: AutoStart_Host and every mode declared after it use
    // the temporary mode. Moving or inserting a mode can change its group. The mode is set before
    // the options are initialized and loaded.
    if (startMode >= StartModeEnum::AutoStart_Host) {
        optionsMenu->SetTemporaryMode(true);
    }
    optionsMenu->Init();
    optionsMenu->Load();
    AccountMenuLogic::OfHub().Setup();
    for (SetUVToWorld* surface : menu->GetNode().GetComponentsInChildren<SetUVToWorld>(Inactive::Include)) {
        surface->RecalcUVs();
    }
    GameMenuManager::Instance()->SwitchMode(GameMenuManager::GameMenuMode::Full);
    SelectStartMaterial();
}

void GameLogic::SubscribeToInput() {
    // Clicks reach the menu this way only outside a world. The handlers below capture this helper
    // by value, since they are called long after the function has returned.
    const auto clickMenu = [this](FloatingMenuLogic::Hand hand) {
        if (!InGame()) {
            menu->CheckForUIInteraction(hand);
        }
    };
    using enum FloatingMenuLogic::Hand;

    VRManager& vr = *VRManager::Instance();
    vr.VRModeChanged.Subscribe(*this, &GameLogic::ApplyVRMode);
    vr.MainHandChanged.Subscribe(*this, &GameLogic::ApplyMainHand);
    vr.PinchStart.Subscribe(*this, [=](bool right) { clickMenu(right ? Right : Left); });
    // A swipe on the touch screen belongs to neither hand, hence Any.
    KVTouchController::SwipePrimary.Subscribe(*this, [=](Vector2) { clickMenu(Any); });
    KVTouchController::ButtonPressed.Subscribe(*this, [this](int button) {
        if (button == BrickvaleTouchController::kMenuButton && !InGame()) {
            ToggleMenu();
        }
    });
}

void GameLogic::SubscribeToTerrain() {
    terrain->TerrainStreamLoaded.Subscribe(*this, &GameLogic::OnTerrainLoaded);
    terrain->SetBlockEvent.Subscribe(*this, [this](Vector3 pos, uint32_t value) {
        // Block changes are collected only while at least one capture is open; changes made at
        // other times do not enter the list.
        if (mOpenCaptures > 0) {
            mModifiedBlocks.push_back({pos, value});
        }
    });
    terrain->ChunkLoadingProgress.Subscribe(*this, [this](float fraction) {
        constexpr float kProgressSeconds = 0.1f;
        // Forced, because loading can run while InGame is still false, and silent, because it
        // repeats with each step. The short duration lets it vanish soon after the last report. A
        // fraction of 0.42 shows as 42%.
        ShowNotification(fmt::format("{} : {:.0f}%", Localization::Get("LOADING"), fraction * 100.0f), kProgressSeconds,
                         true, false);
    });
}

void GameLogic::ReadCommandLine() {
    // Past this point the program is a dedicated server, by its own setting or by -batchmode. The
    // -world argument is therefore read only for a server: with "-batchmode -world Harbor" it
    // hosts and startWorld becomes "Harbor".
    if (!isDedicatedServer && !GetArg("-batchmode")) {
        return;
    }
    isDedicatedServer = true;
    targetFrameRate2D = kDedicatedFrameRate;
    startMode = StartModeEnum::AutoStart_Host;
    for (AudioListener* listener : GetScene().FindComponents<AudioListener>(Inactive::Include)) {
        listener->SetEnabled(false);
    }
    if (const auto world = GetArg("-world")) {
        startWorld = *world;
        Log::Info("Start world : {}", startWorld);
    }
}

void GameLogic::ActOnStartMode() {
    switch (startMode) {
    case StartModeEnum::AutoStart_Host:
        StartLANLobby();
        // Starting the lobby can fail, so the wait for the server is set up only if the network is
        // active. It is subscribed on the session attempt, not on this object.
        if (IsNetworkActive()) {
            BrickvaleNetManager::Instance()->ServerReady.SubscribeOnce(*mSessionAttempt, [this] { MakePublic(); });
        }
        break;
    case StartModeEnum::Standalone_NoNetwork:
        // Subscribed before the player is created, because AddPlayer raises this event as soon as
        // the local player arrives. Once is enough: later changes of player must not load the
        // start world again.
        MainPlayerChanged.SubscribeOnce(*this, [this](bool) { EnterStartWorld(); });
        CreateLocalPlayer();
        break;
    case StartModeEnum::EditorServer_StandaloneClient:
    case StartModeEnum::EditorClient_StandaloneServer:
        StartEditorPairing();
        break;
    case StartModeEnum::Tutorial:
        GotoTutorial();
        break;
    case StartModeEnum::Test:
        ShowNotification(fmt::format("VR Device : {}  Test LOD : {}", VRManager::LoadedDeviceName(), Time::RealNow()),
                         kNoticeSeconds, true);
        break;
    // Demo and both Default modes have no case of their own and end up in the main menu.
    default:
        GotoMain(true);
        break;
    }
}

void GameLogic::StartEditorPairing() {
    BrickvaleNetManager::Instance()->disconnectInactiveTimeout = kPairingTimeoutSeconds;
    // This program is always the standalone side of the pair.
    if (startMode == StartModeEnum::EditorServer_StandaloneClient) {
        QuickJoin();
        return;
    }
    // Not limited to one time, so the start world is loaded whenever a main player appears; the
    // event for a leaving player carries false and is ignored. Subscribed before the lobby starts,
    // so that the first arrival is not missed.
    MainPlayerChanged.Subscribe(*this, [this](bool present) {
        if (present && !startWorld.empty()) {
            LoadSlotInternal(startWorld, true);
        }
    });
    StartLANLobby();
}

void GameLogic::EnterStartWorld() {
    GotoGame(true, [this] {
        if (!startWorld.empty()) {
            LoadSlotInternal(startWorld, true);
        } else {
            // ResetPlayerPosition reads the target's position, so the target has to be moved to
            // open ground first.
            terrain->target->SetPosition(NearestOpenGround(*terrain, terrain->target->Position()));
            ResetPlayerPosition();
        }
    });
}

void GameLogic::ApplyVRMode(bool enabled) {
    Application::Current().SetTargetFrameRate(enabled ? -1 : targetFrameRate2D);
    // Eye height, field of view and menu placement depend on whether VR is on, so they are worked
    // out again.
    SetupPlayerOrCamera();
}

// Building goes to the main hand and teleporting to the other, so the trigger of one hand does not
// do both. With the right as main hand, its trigger adds blocks and the left trigger teleports.
void GameLogic::ApplyMainHand(bool right) {
    BindToHand("AddBlock", "triggerPressed", right);
    BindToHand("RemoveBlock", "gripPressed", right);
    BindToHand("Teleport", "triggerPressed", !right);
    SetupMenu();
}

// A name without a matching child is ignored, but a child that is found must have a TextLabel on
// it or below it.
void GameLogic::SetChildLabel(std::string_view name, std::string text) {
    if (const Node* node = RecursiveFindChild(GetNode(), name)) {
        node->GetComponentInChildren<TextLabel>(Inactive::Include)->text = std::move(text);
    }
}

} // namespace Brickvale
