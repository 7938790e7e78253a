#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/math/Shapes.h"
#include "engine/network/NetworkBehaviour.h"
#include "engine/physics/RaycastHit.h"
#include "session/ButtonGesture.h"
#include "storage/ValuesDictionary.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Camera;
class CharacterController;
class Drawable;
class InputAction;
class InputActionSet;
class LineRenderer;
class NetworkTransform;
} // namespace Engine

namespace Brickvale {

class BlockBase;
class GameLogic;
class MarkerLogic;
class PlayerAnimator;

/// One participant's avatar. Every peer has one for each participant: its own user's, the local player, reads the
/// input, moves and builds; the others mirror what their owners publish. Each duty has its own source file. It needs
/// the hub in the scene. Main thread only.
class PlayerLogic final : public Engine::NetworkBehaviour {
public:
    enum class PlayMode : int32_t { FirstPerson, TableTop };

    static constexpr const char* kDefaultPlayerConfigName = "player0.bv2player";

    // Synced. Their order is their order on the wire.

    /// The block value selected for placing.
    Engine::SyncVar<uint32_t> matID{*this, 3, Engine::SyncFrom::Owner};
    /// Keys the participant's record in a world. It is whatever the peer sent, so it may be empty or malformed.
    Engine::SyncVar<std::string> playerUID{*this, "", Engine::SyncFrom::Owner};
    Engine::SyncVar<int32_t> health{*this, 4, Engine::SyncFrom::Owner};
    /// Zero while no marker is shown.
    Engine::SyncVar<Engine::Vector3> markerPos{*this, {}, Engine::SyncFrom::Owner};
    Engine::SyncVar<Engine::Vector3> headPos{*this, {}, Engine::SyncFrom::Owner};
    /// A rotation packed by `KVMathHelper::PackTangent`.
    Engine::SyncVar<float> headRot{*this, PackRotation({0, 0, 0, 0}), Engine::SyncFrom::Owner};
    Engine::SyncVar<PlayMode> playMode{*this, PlayMode::FirstPerson, Engine::SyncFrom::Owner};
    Engine::SyncVar<bool> micEnabled{*this, false, Engine::SyncFrom::Owner};
    /// Change it with `SetUserName`.
    Engine::SyncVar<std::string> userName{*this, "Unnamed"};

    /// From the server: whether it wants pictures of what the players see.
    Engine::RemoteCall<bool> CmdSetRemoteView{*this, &PlayerLogic::ApplyRemoteView};

    // Wired by the template.

    Engine::Ref<Engine::InputActionSet> defaultControls;
    Engine::Ref<Engine::CharacterController> characterController;
    Engine::Ref<Engine::NetworkTransform> networkTransform;
    /// On the root of the body model.
    Engine::Ref<PlayerAnimator> animator;
    Engine::Ref<MarkerLogic> marker;
    /// Where the hub hangs the view rig.
    Engine::Ref<Engine::Node> camAttach;
    /// Shown instead of the body for a remote participant in table-top mode.
    Engine::Ref<Engine::Node> vrHeadset;
    Engine::Ref<Engine::LineRenderer> pickray;
    Engine::Ref<Engine::Node> pickrayTarget;
    Engine::Ref<Engine::LineRenderer> teleportray;
    Engine::Ref<Engine::Node> teleportTarget;
    /// Shown while a fist turns the view.
    Engine::Ref<Engine::Node> handSphere;

    // Settings.

    /// Blocks a second.
    float speed = 5.0f;
    float mouseSpeed = 1.0f;
    /// How fast the view follows a swipe.
    float rotAdaptSpeed = 50.0f;
    float pickLength = 16.0f;
    /// The dead zone of sticks and movement.
    float deathZone = 0.2f;
    /// The length of a stride.
    float footThreshold = 1.5f;

    // State.

    /// Set by the hub.
    Engine::Ref<Engine::Camera> playerCam;
    /// Both are granted by the server, through `CmdSetProperties`.
    bool canBuild = true;
    bool canSpeak = true;
    bool flyModeFlag = false;
    /// Degrees: the body's heading, and how far the view looks down.
    float yaw = 0.0f;
    float pitch = 0.0f;
    /// Of the last edit that the player attempted.
    Engine::Vector3 blockPos;

    /// The position and block value of each edit that was not refused.
    Engine::Event<Engine::Vector3, uint32_t> SetBlockEvent;

    // Identity and network: PlayerLogic.cpp.

    /// This peer's own player, with or without a network session.
    bool IsLocalPlayerExt() const { return !IsSpawned() || IsLocalPlayer(); }
    const std::string& UserName() const { return userName; }
    void SetUserName(const std::string& name);
    /// Read and write the name and identity in a file of the player folder. Failures are logged.
    void LoadPlayer(const std::string& fileName = kDefaultPlayerConfigName);
    void SavePlayer(const std::string& fileName = kDefaultPlayerConfigName);
    /// On the server: grants or withdraws the participant's rights, there and on all clients.
    void CmdSetProperties(bool mayBuild, bool maySpeak);
    /// In a session, the template must be one that the network manager can spawn.
    void SpawnBlockPrefab(const Engine::Template& prefab, Engine::Vector3 position, Engine::Quaternion rotation = {});
    /// Shows or hides the body.
    void SetVisibility(bool visible);
    void ToggleViz();

    // Building: PlayerLogicBuilding.cpp.

    /// One edit at a cell's corner, as the pick ray last aimed it.
    void SetBlock(Engine::Vector3 pos, uint32_t blockID);
    /// Builds at the marker; without a value, with that of the present mode.
    void BlockAction(std::optional<uint32_t> matToSet = {});
    /// Cancels the build or teleport gesture under way.
    void ResetAllAction();
    /// Only logs; TNT is placed like any block.
    static void PlaceTNT();

    // Movement: PlayerLogicMovement.cpp.

    /// Moves the body at once, which counts as no walking. A pose that is not finite is ignored.
    void SetPositionDirect(Engine::Vector3 position);
    void SetPositionDirect(Engine::Vector3 position, Engine::Quaternion rotation);
    void Jump();
    bool IsGrounded() const;
    bool IsSwimming() const;

private:
    static constexpr const char* kRestrictedFromBuilding = "You have been restricted from building";

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

    static GameLogic& Hub();
    static bool IsFluid(const BlockBase* type);
    static float PackRotation(Engine::Quaternion rotation);
    void ApplyUserName(const std::string& name);
    void ApplySpawn(int32_t prefabIndex, Engine::Vector3 position, Engine::Quaternion rotation);
    void ApplyProperties(bool mayBuild, bool maySpeak);
    void ApplyRemoteView(bool enabled);
    void SyncPlayMode();
    void Publish();
    void ShowPublishedState();
    void KeepOutOfTheViewersEyes();

    // PlayerLogicInput.cpp.
    void BindInput();
    void ReadInput();
    /// A menu button that the grip presses may end the session, which destroys this player at once. These return
    /// whether it is still there, and nothing of it may be touched otherwise.
    [[nodiscard]] bool UpdatePlayerInput(bool mayBegin);
    void UpdateFirstPerson(bool mayBegin);
    void Look();
    void OnTouchButton(int index);
    void OnTap(Engine::Vector2 screenPosition);
    void OnLongPress(bool pressed);
    void OnTableTopChanged(bool tableTop);

    // PlayerLogicBuilding.cpp.
    [[nodiscard]] bool UpdateBuildGestures(bool mayBegin);
    void PrepareMarker();
    bool Pick(const Engine::Ray& ray);
    void PickAlongPointer();
    bool IsMarkerShown() const;
    void HidePointers();
    bool UseActionTool(Engine::Vector3 pos);

    // PlayerLogicVR.cpp.
    void BindHands();
    bool IsMakingFist() const;
    bool IsMarkerInView() const;
    void LookInVR();
    void TurnByHand();
    void UpdateTeleportArc();
    void Teleport();
    void FollowBoard();
    void UpdateTableTop();
    void UpdateTerrainHandle();
    void FollowHead();
    void OnPinchStart(bool rightHand);
    void OnPinchEnd(bool rightHand);
    void OnDragStart(bool rightHand);
    void OnDragEnd(bool rightHand);
    void OnFistStart(bool rightHand);
    void OnFistEnd(bool rightHand);

    // PlayerLogicMovement.cpp.
    void MoveTerrainTarget();
    void ProbeBlocks();
    void RescueFromTerrain();
    void UpdateView();
    void MoveBody();
    void StandOnNewBlock(float heightBefore);
    void ApplyGravity();
    void UpdateAnimation(Engine::Vector3 input);

    // PlayerLogicEffects.cpp.
    void UpdateCameraFX();
    void UpdateWalkFX();
    void PlayFootstep(const BlockBase& ground);
    void UpdateHeadBob(float distance);
    void PlaceCamera();

    Engine::Command<std::string> mCmdSetUsername{*this, &PlayerLogic::ApplyUserName};
    Engine::Command<int32_t, Engine::Vector3, Engine::Quaternion> mCmdSpawn{*this, &PlayerLogic::ApplySpawn};
    Engine::RemoteCall<bool, bool> mCmdSetProperties{*this, &PlayerLogic::ApplyProperties};

    std::vector<Engine::Ref<Engine::Drawable>> mRenderers;
    std::optional<PlayMode> mOldPlayMode;
    /// The player file, with whatever else it held.
    TemplatesDatabase::ValuesDictionary mPlayerFile;

    /// Of the local player.
    struct Actions {
        Engine::Ref<Engine::InputAction> movement, look, mouse, jump, flyMode, clockPlus, clockMinus, showMaterials;
        Engine::Ref<Engine::InputAction> leftFist, rightFist;
        ButtonGesture addBlock, removeBlock, teleport;
    } mActions;
    /// x sideways, z forward.
    Engine::Vector3 mMoveVector;
    Engine::Vector2 mLookVector;
    /// In the last frame the input was the menu's, so a button that goes down now may be the one that closed it.
    bool mMenuHadInput = true;
    /// A chord of buttons has cancelled their gestures, until all are up.
    bool mMultipleActionLock = false;

    bool mShowMarker = false;
    bool mRemoveMode = false;
    /// From a cell's corner to the marker.
    Engine::Vector3 mMarkerOffset;
    Engine::Ray mPickRay;
    Engine::RaycastHit mPickHit;
    Engine::RaycastHit mPickHitSub;

    bool mShowTeleport = false;
    bool mFoundTeleport = false;
    bool mShowTerrainMove = false;
    bool mRotateTriggered = false;
    /// Where the turning fist was in the last frame.
    std::optional<Engine::Vector3> mRotateHandStart;

    /// At the feet, the chest and the eyes. Null until they are first probed.
    Engine::Ref<const BlockBase> mBlockBase;
    Engine::Ref<const BlockBase> mBlockUpper;
    Engine::Ref<const BlockBase> mBlockCamera;
    /// The velocity from jumping and gravity.
    Engine::Vector3 mVertical;

    Engine::Vector3 mLastPos;
    float mAccumulatedWalkDistance = 0.0f;
    bool mInFluid = false;
    bool mFootRight = false;
    float mHeadBobPhase = 0.0f;
    float mHeadBobStillTime = 0.0f;
    /// How far the eyes still trail behind a step up.
    float mStepLag = 0.0f;
};

} // namespace Brickvale
