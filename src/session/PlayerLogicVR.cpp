/*
 * Drives a player in VR from hand gestures: snap and fist turning, teleport aiming, block placing
 * and removal, and a table-top mode in which the terrain is moved under the player. The gesture
 * handlers mostly set flags such as mShowTeleport, mShowMarker and mRemoveMode; the update methods
 * read them and refresh the arc, the marker and the handle. A teleport therefore goes to the spot
 * found by the last arc update, not to one traced at release.
 */
#include "engine/audio/Audio.h"
#include "engine/input/InputAction.h"
#include "engine/math/Formatting.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Window.h"
#include "engine/text/TextLabel.h"
#include "foundation/TransformExtension.h"
#include "input/vr/BoardManager.h"
#include "input/vr/HandManagerQuest.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "session/MarkerLogic.h"
#include "session/PlayerLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "world/materials/BlockValue.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr float kSnapTurnDegrees = 45.0f;
/// How far below the picture a gesture still counts, in picture heights.
constexpr float kViewTolerance = 0.5f;
constexpr float kHandleStickSquared = 0.02f;

constexpr int kArcSteps = 64;
constexpr float kArcSpeed = 1.2f;
constexpr float kArcStepTime = 0.5f;
constexpr float kArcGravityShare = 0.005f;
constexpr float kLandingLift = 0.02f;
constexpr Color kArcFoundColor{0.5f, 0, 1};

// Dereferences the instance unchecked, so the VRManager must exist before any method that calls
// this runs.
VRManager& VR() {
    return *VRManager::Instance();
}

bool IsDominant(bool rightHand) {
    return rightHand == VR().IsRightHandMain();
}

const Node& OffHandTip() {
    return VR().IndexMarker(!VR().IsRightHandMain());
}

/// In the rig's space, seen from above.
Vector3 OffHandBearing() {
    // The height is dropped so that raising the hand turns nothing, and the local position keeps a
    // turn of the rig itself from counting as hand movement.
    const Vector3 position = VR().Proxy(!VR().IsRightHandMain()).LocalPosition();
    return {position.x, 0.0f, position.z};
}

/// Fills `points` with the flight of something thrown from `thrower`, and returns where it lands.
std::optional<RaycastHit> TraceArc(const ChunkTerrain& terrain, const Node& thrower, std::vector<Vector3>& points) {
    Vector3 position = thrower.Position();
    Vector3 velocity = thrower.Forward() * kArcSpeed;
    // The thrower's position comes first, so `points` is never empty on return and holds at most
    // 65 entries: the start and one for each of the 64 steps.
    points.assign(1, position);
    for (int step = 0; step < kArcSteps; ++step) {
        RaycastHit hit;
        RaycastHit hitSub;
        // The ray covers just the stretch that this step would fly, at first 1.2 * 0.5 = 0.6
        // units. A shorter one would let the arc slip through terrain between two points.
        if (terrain.Raycast({position, velocity}, hit, hitSub, Length(velocity) * kArcStepTime, true)) {
            // The landing becomes the last point, lifted off the surface; Teleport and the target
            // both read positions.back() and rely on this.
            points.push_back(hit.point + hit.normal * kLandingLift);
            return hit;
        }
        position += velocity * kArcStepTime;
        points.push_back(position);
        // A flat share for each step, not scaled by kArcStepTime, so a change of step time alters
        // the shape of the arc and not just its fineness.
        velocity += Physics::kGravity * kArcGravityShare;
    }
    return std::nullopt;
}

} // namespace

void PlayerLogic::BindHands() {
    VR().PinchStart.Subscribe(*this, &PlayerLogic::OnPinchStart);
    VR().PinchEnd.Subscribe(*this, &PlayerLogic::OnPinchEnd);
    VR().DragStart.Subscribe(*this, &PlayerLogic::OnDragStart);
    VR().DragEnd.Subscribe(*this, &PlayerLogic::OnDragEnd);
    VR().FistStart.Subscribe(*this, &PlayerLogic::OnFistStart);
    VR().FistEnd.Subscribe(*this, &PlayerLogic::OnFistEnd);
}

bool PlayerLogic::IsMakingFist() const {
    return VR().handManager->IsLeftFist() || VR().handManager->IsRightFist();
}

bool PlayerLogic::IsMarkerInView() const {
    return IsMarkerShown() && VR().IsPointInView(marker->MarkerPosition(), kViewTolerance);
}

// Turns once per push: mRotateTriggered stays set while the stick is beyond deathZone, so holding
// it there gives 45 degrees, and it must come back inside before it turns again.
void PlayerLogic::LookInVR() {
    const bool pushed = std::abs(mActions.look->Value().x) > deathZone;
    if (pushed && !mRotateTriggered) {
        yaw += Sign(mLookVector.x) * kSnapTurnDegrees;
    }
    mRotateTriggered = pushed;
}

void PlayerLogic::TurnByHand() {
    handSphere->SetActive(mRotateHandStart.has_value());
    if (mRotateHandStart) {
        yaw -= SignedAngle(*mRotateHandStart, OffHandBearing(), Vector3::Up());
        // The start moves on to the current bearing, so each call adds just the angle since the
        // last one. With the old start kept, a hand held 10 degrees off would turn the player by
        // another 10 on every call.
        mRotateHandStart = OffHandBearing();
        const Vector3 across = Quaternion::FromEuler(0, 90, 0) * VR().centerEyeCam->GetNode().Forward();
        handSphere->SetPose(OffHandTip().Position(), Quaternion::LookRotation(across));
    }
}

void PlayerLogic::UpdateTeleportArc() {
    const bool aiming = mShowTeleport && VRManager::IsVREnabled();
    // When nothing is aimed the line keeps its old points; mFoundTeleport is then false, which
    // stops Teleport from using them.
    const auto landing = aiming ? TraceArc(*Hub().terrain, OffHandTip(), teleportray->positions) : std::nullopt;
    mFoundTeleport = landing.has_value();
    teleportray->GetNode().SetActive(aiming);
    teleportray->endColor = mFoundTeleport ? kArcFoundColor : Color::Red();
    teleportTarget->SetActive(mFoundTeleport);
    if (landing) {
        teleportTarget->SetPose(teleportray->positions.back(), Quaternion::LookRotation(landing->normal));
    }
}

void PlayerLogic::Teleport() {
    if (mFoundTeleport && !Hub().IsTableTopMode()) {
        const Vector3 destination = teleportray->positions.back();
        Log::Info("Teleport to : {}", destination);
        SetPositionDirect(destination);
        Audio::Play("teleport");
    }
}

// The target moves against terrainMoveDiff, taken from the body's space into the world's. The body
// then follows the target's change since lastTerrainTarget in x and z, keeping its own height.
// Storing the new position last keeps the same shift from being applied twice.
void PlayerLogic::FollowBoard() {
    BoardManager& board = *Hub().boardManager;
    Node& target = *Hub().terrain->target;
    Node& body = GetNode();
    target.SetPosition(target.Position() - body.LocalToWorld().TransformVector(board.terrainMoveDiff));

    const Vector3 shift = target.Position() - board.lastTerrainTarget;
    body.SetPosition(body.Position() + Vector3(shift.x, 0.0f, shift.z));
    board.lastTerrainTarget = target.Position();
}

void PlayerLogic::UpdateTableTop() {
    using enum MarkerLogic::MarkerMode;
    GameLogic& hub = Hub();
    UpdateTerrainHandle();
    if (mMultipleActionLock || hub.menu->IsOpen()) {
        return;
    }
    // Latched: set when the action begins and held until it ends. A flag set by OnPinchStart is
    // carried on the same way.
    mShowTerrainMove = mActions.teleport.Began() || (mShowTerrainMove && !mActions.teleport.Ended());

    const Vector3 fingertip = VR().IndexMarker(VR().IsRightHandMain()).Position();
    marker->MoveToCell(fingertip);
    marker->SetEnd(Floor(fingertip));
    const GameLogic::CellAccess access = hub.EvaluatePosition(Floor(fingertip) + mMarkerOffset, true);
    mShowMarker = access != GameLogic::CellAccess::None;
    marker->GetNode().SetActive(mShowMarker);
    if (!mShowMarker) {
        return;
    }

    // On an exposed block the marker removes unless it is a tool; elsewhere the removeBlock button
    // decides. OnPinchEnd reads the result to choose between air and the selected material.
    mRemoveMode = access == GameLogic::CellAccess::ExposedBlock ? !marker->IsTool() : mActions.removeBlock.IsHeld();
    marker->SetMode(mRemoveMode ? Remove : (marker->IsTool() ? Trigger : Add));
    // Starts at the fingertip and runs on along the line from the eyes, so it picks what the
    // finger covers in the player's view.
    mPickRay = {fingertip, fingertip - VR().centerEyeCam->GetNode().Position()};
    if (marker->GetNearestAttach(*hub.terrain, mPickRay, mPickHit, mPickHitSub, pickLength)) {
        marker->SetEnd(Floor(marker->MarkerPosition()));
    }
}

void PlayerLogic::UpdateTerrainHandle() {
    const BoardManager& board = *Hub().boardManager;
    Node& handle = *board.terrainMoveSphere;
    const Vector3 position = OffHandTip().Position();
    const Quaternion away = Quaternion::LookRotation(position - VR().centerEyeCam->GetNode().Position());
    handle.SetPose(position, away * Quaternion::FromEuler(0, 90, 0));

    const bool holdsBoard = mActions.leftFist->IsHeld() || mActions.rightFist->IsHeld();
    // A squared length of 0.02 is a stick pushed about 0.14 of its way. UpdateTableTop calls this
    // before it updates mShowTerrainMove, so the flag is still the previous one.
    handle.SetActive(LengthSquared(mActions.look->Value()) > kHandleStickSquared || (mShowTerrainMove && !holdsBoard));
    handle.Child(0).GetComponent<TextLabel>()->text =
        fmt::format("{} / {}", TruncateToInt(board.lastTerrainTarget.x), TruncateToInt(board.lastTerrainTarget.z));
}

void PlayerLogic::FollowHead() {
    if (!VRManager::IsVREnabled() || !playerCam || Hub().IsTableTopMode()) {
        return;
    }
    // Turning about the head rather than the rig's own origin keeps the eyes in place while the
    // yaw changes.
    KVCommon::TransformExtension::SetRotationAround(*camAttach, playerCam->GetNode(), Vector3::Up(), yaw);
    const Vector3 offset = playerCam->GetNode().Position() - GetNode().Position();
    const Vector3 stride(offset.x, 0.0f, offset.z);
    if (!Approximately(stride, Vector3::Zero())) {
        // The body steps beneath the head, as far as collisions let it, and camAttach then returns
        // to its old x and z. With the head 0.3 ahead, the body moves 0.3 and the view stays put;
        // otherwise the stride would carry the view along too.
        const Vector3 anchor = camAttach->Position();
        characterController->Move(stride);
        camAttach->SetPosition({anchor.x, camAttach->Position().y, anchor.z});
    }
}

void PlayerLogic::OnPinchStart(bool rightHand) {
    if (Hub().IsPaused() || !Screen::HasFocus() || Hub().menu->CheckForUIInteraction()) {
        return;
    }
    // Without a fist, an off-hand pinch aims a teleport and leaves the marker alone; on the table
    // top it grabs the terrain and shows the marker too. While either hand makes a fist, a pinch
    // of either hand just shows the marker.
    if (!IsDominant(rightHand) && !IsMakingFist()) {
        if (!Hub().IsTableTopMode()) {
            mShowTeleport |= VR().IsPointInView(OffHandTip().Position(), kViewTolerance);
            return;
        }
        mShowTerrainMove |= VR().IsPointInView(OffHandTip().Position(), 0.0f);
    }
    mShowMarker = true;
}

void PlayerLogic::OnPinchEnd(bool rightHand) {
    // Read before the next line clears mRemoveMode, or a removal would place the selected material
    // instead.
    const uint32_t material = mRemoveMode ? BlockValue::kAir : matID.Get();
    mShowMarker = mRemoveMode = false;
    if (!IsDominant(rightHand)) {
        mShowTerrainMove = false;
        if (std::exchange(mShowTeleport, false)) {
            Teleport();
        }
    } else if (IsMarkerInView()) {
        BlockAction(material);
    }
}

void PlayerLogic::OnDragStart(bool rightHand) {
    if (IsDominant(rightHand) || IsMakingFist()) {
        mShowMarker = mRemoveMode = true;
    }
}

void PlayerLogic::OnDragEnd(bool rightHand) {
    if (IsDominant(rightHand)) {
        mShowMarker = mRemoveMode = false;
        if (IsMarkerInView()) {
            BlockAction(BlockValue::kAir);
        }
    }
}

void PlayerLogic::OnFistStart(bool rightHand) {
    if (IsDominant(rightHand)) {
        return;
    }
    Log::Info("Fist at {}", VR().Proxy(rightHand).LocalPosition());
    mRotateHandStart = OffHandBearing();
    if (!Hub().IsTableTopMode()) {
        // With both flags cleared, letting go of a pinch that was aiming no longer teleports.
        mShowTeleport = mFoundTeleport = false;
    }
}

void PlayerLogic::OnFistEnd(bool rightHand) {
    if (!IsDominant(rightHand)) {
        // An empty start ends the turning, and TurnByHand hides its sphere on its next run.
        mRotateHandStart.reset();
    }
}

} // namespace Brickvale
