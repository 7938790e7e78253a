#include "session/PlayerLogic.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/formats/Guid.h"
#include "engine/network/NetworkManager.h"
#include "engine/network/NetworkServer.h"
#include "engine/network/NetworkTransform.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "foundation/KVMathHelper.h"
#include "session/GameLogic.h"
#include "session/MarkerLogic.h"
#include "session/PlayerAnimator.h"
#include "session/WorldObject.h"
#include "storage/ApplicationStorage.h"

#include <array>

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {
namespace {

constexpr const char* kNameKey = "PlayerName";
constexpr const char* kUidKey = "PlayerUID";

/// The share of the way, in each second, that a remote head moves towards its published pose.
constexpr float kHeadFollowRate = 10.0f;

/// The space that the body model takes up, from its feet.
constexpr float kBodyReach = 0.55f;
constexpr float kBodyTop = 2.1f;

std::string PlayerFilePath(const std::string& fileName) {
    return ApplicationStorage::PersistentDataPath() + "/playerConfigs/" + fileName;
}

/// Empty if it cannot be read, or could not be written again.
TemplatesDatabase::ValuesDictionary ReadPlayerFile(const std::string& path) {
    constexpr std::string_view kUnreadable = "Config file not exist or corrupt.";
    if (!ApplicationStorage::ExistsFile(path)) {
        Log::Info("{}", kUnreadable);
        return {};
    }
    try {
        TemplatesDatabase::ValuesDictionary values;
        FileStream file = ApplicationStorage::GetFile(path, FileMode::Open);
        values.LoadFromStream(file);
        values.RequireRoomFor({.keys = std::array<std::string_view, 2>{kNameKey, kUidKey}});
        return values;
    } catch (const std::runtime_error&) {
        Log::Error("{}", kUnreadable);
        return {};
    }
}

} // namespace

void PlayerLogic::SetUserName(const std::string& name) {
    if (IsSpawned() && !IsServer()) {
        mCmdSetUsername(name);
    }
    userName = name;
}

void PlayerLogic::LoadPlayer(const std::string& fileName) {
    mPlayerFile = ReadPlayerFile(PlayerFilePath(fileName));
    SetUserName(mPlayerFile.GetValue(kNameKey, "Undefined"));
    // A world files its records of players under the usual spelling of their identities: an identity spelt otherwise
    // is written again in that spelling, and what is no identity at all is replaced by a new one, so that this
    // player's records are always found.
    const auto uid = mPlayerFile.FindValue<std::string>(kUidKey);
    const std::optional<Guid> identity = uid ? Guid::Parse(*uid) : std::nullopt;
    playerUID = identity ? identity->ToString() : Guid::Random().ToString();
    if (playerUID.Get() != uid) {
        SavePlayer(fileName);
    }
}

void PlayerLogic::SavePlayer(const std::string& fileName) {
    mPlayerFile.SetValue(kNameKey, userName.Get());
    mPlayerFile.SetValue(kUidKey, playerUID.Get());
    try {
        ApplicationStorage::WriteAllBytes(PlayerFilePath(fileName), mPlayerFile.SaveToBytes());
    } catch (const std::runtime_error&) {
        Log::Error("Player file could not be written.");
    }
}

void PlayerLogic::CmdSetProperties(bool mayBuild, bool maySpeak) {
    mCmdSetProperties(mayBuild, maySpeak);
    // A server without a client of its own does not run the call, yet it is the one that enforces these.
    canBuild = mayBuild;
    canSpeak = maySpeak;
}

void PlayerLogic::SpawnBlockPrefab(const Template& prefab, Vector3 position, Quaternion rotation) {
    if (IsSpawned()) {
        mCmdSpawn(Manager()->SpawnPrefabIndex(prefab), position, rotation);
    } else {
        GetScene().Root().Instantiate(prefab, position, rotation).AddComponent<WorldObject>();
    }
}

void PlayerLogic::SetVisibility(bool visible) {
    for (Drawable* renderer : mRenderers) {
        renderer->shadowCasting = ShadowCasting::Off;
        renderer->SetEnabled(visible);
    }
}

void PlayerLogic::ToggleViz() {
    SetVisibility(!mRenderers.empty() && mRenderers.front()->shadowCasting == ShadowCasting::ShadowsOnly);
}

void PlayerLogic::OnCreate() {
    for (Drawable* renderer : animator->GetNode().GetComponentsInChildren<Drawable>(Inactive::Include)) {
        mRenderers.emplace_back(renderer);
    }
    mLastPos = GetNode().Position();
    if (!IsLocalPlayerExt()) {
        characterController->SetEnabled(false);
        // The guest's first commands may arrive before the hub has registered it and granted its rights.
        canBuild = !IsServer() || Hub().globalBuild;
    }
}

void PlayerLogic::OnStart() {
    if (IsLocalPlayerExt()) {
        BindInput();
        BindHands();
        marker->SetAddMaterial(matID);
        LoadPlayer();
    }
    marker->GetNode().SetActive(false);
    Hub().AddPlayer(*this);
}

void PlayerLogic::OnUpdate() {
    MoveTerrainTarget();
    ProbeBlocks();
    if (IsLocalPlayerExt()) {
        micEnabled = Hub().microphoneEnabled;
        UpdateCameraFX();
        RescueFromTerrain();
        ReadInput();
    }
}

void PlayerLogic::OnLateUpdate() {
    SyncPlayMode();
    UpdateWalkFX();
    if (IsLocalPlayerExt() && !Hub().IsPaused()) {
        Publish();
        FollowHead();
        MoveBody();
        UpdateAnimation(mMoveVector);
        PlaceCamera();
        // The marker is a child, and would otherwise be carried off its cell.
        marker->MoveToCell(marker->MarkerPosition());
    } else {
        ShowPublishedState();
    }

    if (IsLocalPlayerExt()) {
        networkTransform->animationState = animator->PackedState();
    } else {
        animator->SetPackedState(networkTransform->animationState);
        KeepOutOfTheViewersEyes();
    }
}

/// Players pass through each other, and all start on the same spot.
void PlayerLogic::KeepOutOfTheViewersEyes() {
    const Camera* viewer = Camera::Main();
    const Vector3 feet = GetNode().Position();
    const Bounds body{feet - Vector3(kBodyReach, 0.0f, kBodyReach), feet + Vector3(kBodyReach, kBodyTop, kBodyReach)};
    const bool inTheWay = viewer && body.Contains(viewer->GetNode().Position());
    if (playMode.Get() != PlayMode::TableTop) {
        for (Drawable* renderer : mRenderers) {
            renderer->SetEnabled(!inTheWay);
        }
    }
}

void PlayerLogic::OnDestroy() {
    // A game that is left under water must not flood the main menu.
    if (IsFluid(std::exchange(mBlockCamera, nullptr))) {
        UpdateCameraFX();
    }
    if (GameLogic* hub = GameLogic::Instance()) {
        hub->RemovePlayer(this);
    }
}

GameLogic& PlayerLogic::Hub() {
    BV_ASSERT(GameLogic::Instance() != nullptr);
    return *GameLogic::Instance();
}

float PlayerLogic::PackRotation(Quaternion rotation) {
    return KVMathHelper::PackTangent({rotation.x, rotation.y, rotation.z, rotation.w});
}

void PlayerLogic::ApplyUserName(const std::string& name) {
    userName = name;
    Log::Info("Set Username : {} - {}", name, UserName());
}

void PlayerLogic::ApplySpawn(int32_t prefabIndex, Vector3 position, Quaternion rotation) {
    if (!canBuild) {
        return;
    }
    if (Node* object = Manager()->Server().Spawn(prefabIndex, position, rotation, OwnerConnection())) {
        object->AddComponent<WorldObject>();
    }
}

void PlayerLogic::ApplyProperties(bool mayBuild, bool maySpeak) {
    if (IsLocalPlayerExt() && mayBuild != canBuild) {
        Hub().ShowNotification(mayBuild ? "You can build!" : kRestrictedFromBuilding);
    }
    if (IsLocalPlayerExt() && maySpeak != canSpeak) {
        Hub().ShowNotification(maySpeak ? "You can speak!" : "You have been restricted from speaking");
    }
    canBuild = mayBuild;
    canSpeak = maySpeak;
}

void PlayerLogic::ApplyRemoteView(bool enabled) {
    Hub().remoteView = enabled;
}

void PlayerLogic::SyncPlayMode() {
    if (IsLocalPlayerExt()) {
        playMode = Hub().IsTableTopMode() ? PlayMode::TableTop : PlayMode::FirstPerson;
    } else if (mOldPlayMode != playMode.Get()) {
        const bool tableTop = playMode.Get() == PlayMode::TableTop;
        vrHeadset->SetActive(tableTop);
        SetVisibility(!tableTop);
    }
    mOldPlayMode = playMode.Get();
}

void PlayerLogic::Publish() {
    markerPos = IsMarkerShown() ? marker->MarkerPosition() : Vector3::Zero();
    if (playerCam) {
        headPos = playerCam->GetNode().Position();
        headRot = PackRotation(playerCam->GetNode().Rotation());
    }
}

void PlayerLogic::ShowPublishedState() {
    Node& cursor = marker->GetNode();
    cursor.SetActive(!Approximately(markerPos.Get(), Vector3::Zero()));
    cursor.SetPose(markerPos, Quaternion::Identity());
    cursor.SetLocalScale(Vector3::One() / GetNode().LocalScale().x);

    const Vector4 packed = KVMathHelper::UnpackTangent(headRot);
    const Quaternion look = Normalized(Quaternion(packed.x, packed.y, packed.z, packed.w));
    const float share = Time::Delta() * kHeadFollowRate;
    vrHeadset->SetPose(Lerp(vrHeadset->Position(), headPos.Get(), share),
                       Slerp(vrHeadset->Rotation(), look * Quaternion::FromEuler(-90, 0, 0), share));
}

} // namespace Brickvale
