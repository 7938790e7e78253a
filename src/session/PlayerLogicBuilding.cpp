/*
 * Turns button gestures into block edits at the cell where the marker stands. A pick ray places
 * the marker, a press shows it, and the release goes through `BlockAction` to `SetBlock`, which
 * lets a selected tool act or hands the change to the hub. `mShowMarker` and `mRemoveMode` carry a
 * gesture from press to release, and clearing them cancels it. `ReadInput` handles the gestures
 * before the frame's marker set-up and pick, so a release builds where the previous pick left the
 * marker.
 */
#include "blocks/BlockAction.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "input/BrickvaleTouchController.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "session/MarkerLogic.h"
#include "session/PlayerLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {
namespace {

/// Larger than a cell, so that the marker shows round the block that it sits on.
constexpr float kMarkerScale = 1.1f;
/// Keeps an edit's position safely inside its cell.
constexpr float kCornerInset = 0.05f;
constexpr float kPickRayLead = 0.05f;
constexpr float kDotLift = 0.01f;
constexpr float kControllerPulseSeconds = 0.05f;
constexpr int kRemovalBuzzMilliseconds = 10;

} // namespace

void PlayerLogic::SetBlock(Vector3 pos, uint32_t blockID) {
    GameLogic& hub = Hub();
    // A refused edit adds no second notice while one is still on screen, so repeated clicks do not
    // pile them up.
    if (!canBuild && !hub.IsNotificationShown()) {
        hub.ShowNotification(kRestrictedFromBuilding);
    }
    if (!canBuild || hub.IsPaused() || hub.menu->IsOpen()) {
        return;
    }

    blockPos = pos;
    {
        // The inner block ends the capture together with the edit, so subscribers to the event
        // below run outside it.
        const GameLogic::EditCapture capture(hub);
        // Remove mode does not ask the tool, so a player who has one selected can still clear
        // blocks. Otherwise a tool that took the action leaves the cell to itself.
        if (mRemoveMode || !UseActionTool(pos)) {
            hub.SetBlock(pos, mRemoveMode ? BlockValue::kAir : blockID, mPickRay, mPickHit, mPickHitSub);
        }
    }
    SetBlockEvent.Raise(pos, blockID);
    if (mRemoveMode) {
        Vibration::Vibrate(kRemovalBuzzMilliseconds);
    }
}

void PlayerLogic::BlockAction(std::optional<uint32_t> matToSet) {
    VRManager::Instance()->Vibrate(kControllerPulseSeconds);
    SetBlock(marker->MarkerPosition() - mMarkerOffset, matToSet.value_or(mRemoveMode ? BlockValue::kAir : matID.Get()));
}

void PlayerLogic::ResetAllAction() {
    mFoundTeleport = mShowMarker = mRemoveMode = mShowTeleport = mShowTerrainMove = false;
}

void PlayerLogic::PlaceTNT() {
    Log::Info("Place TNT");
}

bool PlayerLogic::UpdateBuildGestures(bool mayBegin) {
    FloatingMenuLogic& menu = *Hub().menu;
    // Releases are handled before presses, since the flags cleared here would wipe out a press of
    // the same frame.
    if (mActions.addBlock.Ended()) {
        const bool pointsAtMenu = VRManager::IsVREnabled() && menu.LastTrigger();
        // `mShowMarker` is false once the gesture was cancelled, and the marker is inactive if the
        // last pick missed. Either one drops the edit.
        if (!pointsAtMenu && mShowMarker && IsMarkerShown()) {
            BlockAction();
        }
        mShowMarker = false;
    }
    if (mActions.removeBlock.Ended()) {
        // The mouse button has already clicked the menu on its way down.
        const bool clickedMenu = !mActions.removeBlock.IsFromMouse() && menu.CheckForUIInteraction();
        // The click may have destroyed this player, so the flags below must not be written. The
        // result makes `ReadInput` stop too.
        if (IsDestroyed()) {
            return false;
        }
        if (!clickedMenu && mShowMarker && mRemoveMode && IsMarkerShown()) {
            BlockAction();
        }
        mShowMarker = mRemoveMode = false;
    }

    if (mayBegin && mActions.addBlock.Began()) {
        mShowMarker = true;
        marker->SetStart(Floor(marker->MarkerPosition()));
    }
    if (mayBegin && mActions.removeBlock.Began()) {
        mShowMarker = mRemoveMode = true;
    }
    return true;
}

void PlayerLogic::PrepareMarker() {
    if (marker->MaterialID() != matID.Get()) {
        marker->SetAddMaterial(matID);
    }
    const float scale = GetNode().LocalScale().x;
    marker->GetNode().SetLocalScale(Vector3::One() * (kMarkerScale / scale));
    // At scale 1 the offset is 0.45, so a marker at x = 3.5 gives an edit at 3.05, in cell 3. At
    // scale 0.5 it is 0.4 and gives 3.1.
    mMarkerOffset = Vector3::One() * (0.5f - kCornerInset / scale);
    marker->SetMode(mRemoveMode ? MarkerLogic::MarkerMode::Remove : MarkerLogic::MarkerMode::Add);
}

void PlayerLogic::PickAlongPointer() {
    const VRManager& vr = *VRManager::Instance();
    const bool inVR = VRManager::IsVREnabled();
    if (!inVR && !playerCam) {
        return;
    }
    const Node& pointer = inVR ? vr.IndexMarker(vr.IsRightHandMain()) : playerCam->GetNode();
    const Vector3 origin = pointer.Position();
    const bool hit = Pick({origin + pointer.Forward() * kPickRayLead, pointer.Forward()});

    const bool tracked = inVR && (vr.IsRightHandMain() ? vr.IsRightValid() : vr.IsLeftValid());
    // `tracked` is false outside VR, so a flat screen picks through the camera without drawing a
    // ray or a dot.
    pickray->GetNode().SetActive(tracked);
    pickray->positions = {origin, hit ? mPickHitSub.point : origin + pointer.Forward() * pickLength};
    pickrayTarget->SetActive(tracked && hit);
}

bool PlayerLogic::Pick(const Ray& ray) {
    mPickRay = ray;
    const bool hit = marker->Raycast(*Hub().terrain, mPickRay, mPickHit, mPickHitSub, pickLength) != nullptr;
    // A tap picks without a build gesture, so the marker may stay hidden on a hit. `OnTap`
    // therefore goes by the result, not by `IsMarkerShown`.
    marker->GetNode().SetActive(hit && mShowMarker);
    if (hit) {
        marker->SetEnd(Floor(marker->MarkerPosition()));
        pickrayTarget->SetPose(mPickHitSub.point + mPickHitSub.normal * kDotLift,
                               Quaternion::LookRotation(mPickHitSub.normal));
    }
    return hit;
}

bool PlayerLogic::IsMarkerShown() const {
    return marker->GetNode().IsActive();
}

void PlayerLogic::HidePointers() {
    markerPos = Vector3::Zero();
    for (Node* pointer : {&pickray->GetNode(), pickrayTarget.Get(), &teleportray->GetNode(), teleportTarget.Get(),
                          &marker->GetNode()}) {
        pointer->SetActive(false);
    }
}

bool PlayerLogic::UseActionTool(Vector3 pos) {
    using ActionType = Brickvale::BlockAction::ActionType;
    // The qualified name is needed, because inside this class a plain `BlockAction` means the
    // method.
    const auto* tool = dynamic_cast<const Brickvale::BlockAction*>(marker->BlockMaterial());
    if (!tool || tool->chunkLocalPrefabs.empty()) {
        // False lets `SetBlock` place an ordinary block. A tool without templates still returns
        // true: it does nothing, but is not placed as a block.
        return tool != nullptr;
    }

    ChunkTerrain& terrain = *Hub().terrain;
    const Template& prefab = tool->chunkLocalPrefabs.front();
    if (tool->actionType == ActionType::Spawn) {
        SpawnBlockPrefab(prefab, mPickHit.point);
    } else if (tool->actionType == ActionType::Lighter && terrain.GetBlock(pos) == BlockValue::kTnt) {
        terrain.GetBlockBase(pos).SetOrRemove(terrain, pos, false);
        SpawnBlockPrefab(prefab, pos);
    }
    return true;
}

} // namespace Brickvale
