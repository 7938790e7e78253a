#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Singleton.h"
#include "engine/core/SystemTimer.h"
#include "engine/math/Shapes.h"
#include "foundation/BoolToggle.h"
#include "session/ActionQueue.h"
#include "storage/BrickvaleNGProject.h"

namespace Engine {
class Camera;
class Material;
class MemoryStream;
class TextLabel;
struct RaycastHit;
struct ServerResponse;
struct Uri;
} // namespace Engine

namespace TerrainGenerators {
class TerrainGenBase;
}

namespace Brickvale {

class BlockEffects;
class BoardManager;
class BrickvaleMenuLogic;
class BrickvaleTouchController;
struct CheckedWorld;
class ChunkTerrain;
class FloatingMenuLogic;
class FollowSmooth;
class KVNatPunchHUD;
class LevelCheck;
class MaterialSelectionLogic;
class NotificationPanel;
class OptionsMenu;
class PlayerLogic;
class QualityWrapper;
class TutorialManager;
class WorldSimulation;
enum class TextContentType : int32_t;

/// The hub of the running game, through which its other components meet. It starts the session, switches between the
/// main menu, the player lobby and the game, gathers block edits for the network, loads and saves worlds, and keeps
/// the list of players. Each duty has its own source file. Main thread only, unless a function says otherwise.
class GameLogic final : public Engine::Singleton<GameLogic> {
public:
    using Action = std::function<void()>;

    enum class StartModeEnum : int32_t {
        Default = 0,
        Default_NoTutorial = 1,
        AutoStart_Host = 2,
        Standalone_NoNetwork = 3,
        EditorServer_StandaloneClient = 4,
        EditorClient_StandaloneServer = 5,
        Tutorial = 7,
        Demo = 8,
        Test = 10
    };

    /// What `GameModeChanged` reports.
    enum class GameMode : int32_t { MainMenu, InGame };

    /// What `EvaluatePosition` finds at a cell.
    enum class CellAccess : int32_t { None, Free, ExposedBlock };

    /// While one exists, the terrain's block changes count as this peer's own, and are sent to the others.
    class EditCapture {
    public:
        explicit EditCapture(GameLogic& hub) : mHub(hub) { ++mHub.mOpenCaptures; }
        EditCapture(const EditCapture&) = delete;
        ~EditCapture() { --mHub.mOpenCaptures; }

    private:
        GameLogic& mHub;
    };

    /// How long most notifications stay, in seconds.
    static constexpr float kNoticeSeconds = 3.0f;

    // Settings.

    StartModeEnum startMode = StartModeEnum::Default;
    /// Loaded by the start modes that enter the game by themselves.
    std::string startWorld;
    bool isDedicatedServer = false;
    /// Outside VR; -1 sets no cap.
    int targetFrameRate2D = -1;
    /// Shows the touch overlay without a touch screen.
    bool forcedTouch = false;
    bool useHDR = true;
    /// The height of the eyes above the rig outside VR, in blocks.
    float nonVROffset = 2.0f;
    bool microphoneEnabled = true;
    /// What the host grants to joining players.
    bool globalBuild = true;
    bool remoteView = false;

    // Wired by the scene.

    /// Exactly one of the three is active.
    Engine::Ref<Engine::Node> startLobby;
    Engine::Ref<Engine::Node> lobbyScene;
    Engine::Ref<Engine::Node> gameScene;
    /// The root of the view rig.
    Engine::Ref<Engine::Node> cameraProxy;
    /// What is drawn on a flat screen only.
    Engine::Ref<Engine::Node> uiCanvas;
    /// Stands for the terrain in table-top mode.
    Engine::Ref<Engine::Node> terrainProxy;
    /// Optional. The game is paused while its node is active.
    Engine::Ref<FollowSmooth> uiPlane;
    /// Optional. Follows the eyes and draws into a small texture of its own.
    Engine::Ref<Engine::Camera> followCam;
    /// Disabled; it draws into its target when a world's thumbnail is taken.
    Engine::Ref<Engine::Camera> screenCaptureCam;
    /// Optional. Shows the name of the VR device.
    Engine::Ref<Engine::TextLabel> systemInfoStr;
    /// Of the two index-finger markers.
    std::shared_ptr<Engine::Material> precisionMaterial;

    Engine::Ref<ChunkTerrain> terrain;
    /// Picked by their nodes' names.
    std::vector<Engine::Ref<TerrainGenerators::TerrainGenBase>> terrainGenerators;
    Engine::Ref<WorldSimulation> worldSimulation;
    Engine::Ref<BlockEffects> effects;
    Engine::Ref<QualityWrapper> qw;
    Engine::Ref<BoardManager> boardManager;
    Engine::Ref<BrickvaleTouchController> touchController;
    Engine::Ref<FloatingMenuLogic> menu;
    Engine::Ref<BrickvaleMenuLogic> menuLogic;
    Engine::Ref<OptionsMenu> optionsMenu;
    Engine::Ref<MaterialSelectionLogic> materialSelection;
    Engine::Ref<KVNatPunchHUD> natPunch;

    // State.

    /// The first local player to register; null while there is none.
    Engine::Ref<PlayerLogic> mainPlayerLogic;
    /// Of the current world.
    BrickvaleNGProject info;
    /// The wish for table-top mode. A change switches the mode in the next frame.
    KVCommon::BoolToggle switchToTableTopMode{false};
    /// The last text entered through `OpenKeyboardInput`.
    std::string inputText;

    /// True when there is a main player now.
    Engine::Event<bool> MainPlayerChanged;
    Engine::Event<PlayerLogic&> PlayerAdded;
    Engine::Event<PlayerLogic&> PlayerRemoved;
    /// The main menu has been reached, or a game has finished loading.
    Engine::Event<GameMode> GameModeChanged;
    /// At the end of every table-top switch, also one that changed nothing.
    Engine::Event<bool> TableTopChanged;

    // Start-up: GameLogicStartup.cpp.

    static std::optional<StartModeEnum> ParseStartMode(std::string_view name);
    bool IsNetworkActive() const;
    bool IsNetworkServer() const;
    /// Playing alone, or hosting.
    bool IsGameOwner() const { return !IsNetworkActive() || IsNetworkServer(); }
    TutorialManager* GetTutorialManager() const;
    /// Saves the settings and ends the program.
    void QuitGame();

    // The frame and block edits: GameLogicEdits.cpp.

    /// Drained once a frame, inside an `EditCapture`. Any thread may add to it.
    ActionQueue& DeferredActions() { return mDeferredActions; }
    /// Places the cell value `blockID` at a cell's corner, or removes with 0, or uses a tool or a trigger block there.
    void SetBlock(Engine::Vector3 pos, uint32_t blockID, const Engine::Ray& ray, const Engine::RaycastHit& hit,
                  const Engine::RaycastHit& hitSub, bool debugSetBlock = false);
    /// The sound and particles of an edit at a cell's corner.
    void DoBlockFX(Engine::Vector3 pos, uint32_t blockID, uint32_t existingBlock);
    /// Clears a ball of 251 cells.
    void DoExposion(Engine::Vector3 center);
    void AddDust(Engine::Vector3 pos);
    CellAccess EvaluatePosition(Engine::Vector3 pos, bool checkForSolidAttach) const;

    // Scene switching: GameLogicFlow.cpp.

    bool InGame() const;
    bool IsPaused() const;
    /// Whether the UI plane is up, which takes the pointer and the keys from the floating menu behind it.
    bool IsUIPlaneShown() const;
    bool IsMainMenu() const;
    bool IsTableTopMode() const;
    void GotoMain(bool noFade = false);
    void GotoPlayerLobby();
    /// `inGameAction` runs once the terrain around the player is ready.
    void GotoGame(bool noFade = false, Action inGameAction = {});
    void GotoTutorial();
    /// Leave for the player lobby, asking the owner whether to save. A guest disconnects.
    void ExitGame();
    void ExitGameNoSave();
    void ResetTerrainAndPlayer();
    /// Only in VR and in the standalone start mode can it be switched on.
    void TableTopMode(bool enabled, bool noFade);
    void ToggleTableTopMode() { TableTopMode(!IsTableTopMode(), false); }
    /// Sets the wish without acting on it; the next `GotoGame` does.
    void TableTopFlag(bool flag);

    // Hosting and joining: GameLogicNetwork.cpp.

    void StartLANLobby();
    /// Joins the first host that the local-network search finds.
    void QuickJoin();
    void OnDiscoveredServer(const Engine::ServerResponse& response);
    void JoinHostByIP(const Engine::Uri& uri);
    void ShutdownNetwork();
    /// Where guests reach a host: its address, with the port when it is not the usual one. Empty without an address.
    static std::string JoinAddressText(const std::string& address, uint16_t port);

    // World files: GameLogicLoading.cpp and GameLogicSaving.cpp. Failures are shown in the message box.

    /// Asks first when in a game.
    void LoadSlot(const std::string& worldName);
    void LoadSlotInternal(const std::string& worldName, bool noFade);
    /// For a world from a host or the gallery, which is never saved. False if it is damaged.
    bool LoadTerrainFromStream(Engine::Stream& projectInfo, Engine::Stream& terrainData);
    /// The same for a world that was read and checked elsewhere, so that a large one costs this thread only the
    /// hand-over.
    bool LoadCheckedWorld(CheckedWorld world);
    /// Without `forced`, asks before it overwrites. `saveFinished` runs only if nothing was lost.
    void SaveSlot(const std::string& worldName, bool forced, Action saveFinished = {});
    /// Saves the loaded world under its own name.
    void SaveGame();
    /// Writes an untouched world; without a project, one with a random seed. False if that failed.
    bool CreateNew(const std::string& worldName, BrickvaleNGProject* newProject);
    /// False if that failed, or if the player is being asked first.
    bool SaveProjectOnly(const std::string& worldName, BrickvaleNGProject& project, bool forced);
    /// Runs `saveAction`, after asking if the world exists.
    void CheckWorldOverwrite(const std::string& worldName, Action saveAction);
    /// Asks first. `deleted` runs only after a deletion.
    void DeleteSlot(const std::string& worldName, Action deleted = {});
    void ResetWorld(bool noUI = false);
    /// Copy between `info` and the running game.
    void SyncTerrainWithInfo();
    void SyncToProjectInfo();
    void SyncPlayerDataToProject(const PlayerLogic& player);

    // Players, notifications and the view: GameLogicPlayers.cpp.

    /// In the order of their registration.
    std::vector<PlayerLogic*> AllPlayers() const;
    void AddPlayer(PlayerLogic& player);
    /// Does nothing for a player that is not registered, so every path by which one leaves may call it.
    void RemovePlayer(PlayerLogic* player, const std::string& message = {});
    /// Shown only in a game, unless `forced`. Any thread.
    void ShowNotification(std::string message, float seconds = kNoticeSeconds, bool forced = false,
                          bool useSound = true);
    bool IsNotificationShown() const;
    /// Shows the on-screen keyboard. When the player confirms, `inputText` is set and `onFinish` runs.
    void OpenKeyboardInput(Action onFinish, TextContentType contentType, std::string startText);
    /// Null detaches the rig.
    void AttachCamToPlayer(PlayerLogic* player);
    /// Puts the main player on the surface at the terrain's target.
    void ResetPlayerPosition();
    void SetupPlayerOrCamera();
    void SetupMenu();
    void UpdateFOV();
    /// Selects the block value to build with, and closes the menu.
    void SetMaterial(uint32_t material);
    void ToggleFlyMode();
    void ToggleMenu();
    void ToggleHand();

    // Aids for developers: GameLogicDebug.cpp.

    static void ToggleGameObjectActive(Engine::Node& node) { node.SetActive(!node.IsActive()); }
    /// Writes "test.jpg" into the data folder.
    void CaptureTestThumbnail();
    /// Writes the six faces of a cube round the eyes, side by side, beside the assets.
    void CapturePanorama();
    static void TestCipher();

private:
    struct BlockChange {
        Engine::Vector3 pos;
        uint32_t value = 0;
    };

    /// What a world's terrain file is known to hold.
    struct TerrainOnDisk {
        std::string worldName;
        uint64_t storeRevision = 0;

        bool operator==(const TerrainOnDisk&) const = default;
    };

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnQuit() override;
    void OnCloseRequested();

    void SetUpView();
    void SetUpMenus();
    void SubscribeToInput();
    void SubscribeToTerrain();
    void ReadCommandLine();
    void ActOnStartMode();
    void StartEditorPairing();
    void EnterStartWorld();
    void ApplyVRMode(bool enabled);
    void ApplyMainHand(bool right);
    /// The label on the first node below the hub whose name contains `name`.
    void SetChildLabel(std::string_view name, std::string text);

    void SendModifiedBlocks();
    void UpdateTouchOverlay();

    void ActivateScene(Engine::Node& newScene);
    void FinishEnteringGame(const Action& inGameAction);
    void WhenTerrainIsReady(Action then);
    void CreateLocalPlayer();
    Engine::Routine PrepareTutorial();
    void AskToLeave(std::string_view question, Action confirmed);
    void EndFade();

    void SubscribeToNetwork();
    void MakePublic();
    void OnHostStarted();
    void OnHostStopped();
    void OnClientDisconnected();
    void OnLevelDataReceived(const Engine::SharedBytes& projectInfo, const Engine::SharedBytes& terrainData);
    Engine::Routine ReadLevelAside(Engine::SharedBytes projectInfo, Engine::SharedBytes terrainData);
    void LoadLevel(LevelCheck& check);
    void RefreshHostButton();
    void AutoSave();

    void LoadWorldFiles(const std::string& worldName);
    void ReadProject(Engine::Stream& stream);
    void UseProject(BrickvaleNGProject project);
    bool LoadFromMemory(const std::function<void()>& readProject, const std::function<void()>& loadTerrain);
    void UseGenerator(int generatorIndex, int32_t seed);
    void PlaceAtProjectPose();
    void OnTerrainLoaded();
    void AbandonLoad(const std::string& message);
    BrickvaleNGProject::PlayerData* MainPlayerRecord();

    bool WriteWorld(const std::string& worldName);
    void WriteThumbnail(const std::string& path);
    void AskToOverwrite(const std::string& worldName, Action confirmed);
    void ReportWriteFailure(std::string_view verb, const std::string& worldName, const std::exception& error);

    void SelectStartMaterial();
    std::vector<int32_t> MaterialBelt() const;
    void SetMaterialBelt(const std::vector<int32_t>& belt);

    ActionQueue mDeferredActions;
    std::vector<BlockChange> mModifiedBlocks;
    int mOpenCaptures = 0;

    std::vector<Engine::Ref<PlayerLogic>> mAllPlayers;
    Engine::Ref<NotificationPanel> mNotification;

    Engine::Ref<TerrainGenerators::TerrainGenBase> mStartTerrainGen;
    std::optional<TerrainOnDisk> mTerrainOnDisk;
    Engine::SystemTimer mAutoSaveTimer;

    bool mQuickJoin = false;
    /// While this guest stops its own connection, which is no loss to report.
    bool mLeavingOnPurpose = false;
    /// While the player is asked whether closing the window should end the game.
    bool mAskingToQuit = false;
    /// Subscribes the one-shot handlers of an attempt to host or join; replacing it ends those that are left.
    std::optional<Engine::Subscriber> mSessionAttempt{std::in_place};
    /// A guest's reading of the latest level that its host has sent.
    Engine::RoutineHandle mLevelRead;
};

} // namespace Brickvale
