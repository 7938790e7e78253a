/*
 * Turns fists and grips into movement, turning and scaling of the player's rig. Each update
 * settles which hands hold, then the terrain move, then the drag. A change of hold takes a new
 * snapshot of rig and hands, and until the next change the drag is worked out against that
 * snapshot. The hand positions that steer it are in the rig's own space, so moving the rig does
 * not feed back into them.
 */
#include "input/vr/BoardManager.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "input/vr/HandManagerQuest.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "session/PlayerLogic.h"

namespace Brickvale {

using namespace Engine;

namespace {

constexpr float kBoardLodBias = 4;
constexpr float kFirstPersonLodBias = 0.4f;

/// Metres of the rig that the stick moves the terrain in a second.
constexpr float kStickSpeed = 0.5f;

/// Parting the hands by this many metres makes the world twice as large.
constexpr float kZoomSpan = 0.5f;
constexpr float kMinZoomDivisor = 0.01f;

VRManager& Headset() {
    return *VRManager::Instance();
}

} // namespace

void BoardManager::ScaleObjects(float factor) {
    // The factor applies to the scales saved at creation, so calling this every frame does not
    // compound: 0.5 at factor 40 is 20 each time. Objects may have gone since, but the list must
    // not shrink or be reordered.
    for (size_t index = 0; index < mStartScales.size(); ++index) {
        if (Node* object = objectsToScale.at(index)) {
            object->SetLocalScale(mStartScales[index] * factor);
        }
    }
}

void BoardManager::AnchorWithPinch(bool rightHand) {
    if (!mAnchor) {
        mAnchor = Headset().IndexMarker(rightHand).Position();
    } else if (const PlayerLogic* player = GameLogic::Instance()->mainPlayerLogic) {
        player->GetNode().SetLocalScale(Vector3::One());
        ToggleAnchorMode();
    }
}

void BoardManager::OnCreate() {
    for (const Ref<Node>& object : objectsToScale) {
        mStartScales.push_back(object->LocalScale());
    }
}

void BoardManager::OnEnable() {
    lastTerrainTarget = terrainTarget->Position();
    RenderSettings::Current().lodBias = kBoardLodBias;
}

void BoardManager::OnStart() {
    InputActionSet& controls = GetDevice<Input>().Actions();
    mHands[0].grip = controls.Enable("Player", "LeftFist");
    mHands[1].grip = controls.Enable("Player", "RightFist");
    mLook = controls.Enable("Player", "Look");
    Headset().FistStart.Subscribe(*this, [this](bool rightHand) { mHands[rightHand].fistValid = true; });
}

void BoardManager::OnUpdate() {
    const PlayerLogic* player = GameLogic::Instance()->mainPlayerLogic;
    if (!player || mAnchorMode) {
        return;
    }
    Node& rig = player->GetNode();
    // Both calls are made before the test below, since short-circuiting would leave the right
    // hand's state a frame behind.
    const bool leftChanged = UpdateGrab(false);
    const bool rightChanged = UpdateGrab(true);
    UpdateTerrainMove(rig);
    ScaleObjects(rig.LocalScale().x);

    if (leftChanged || rightChanged) {
        RestartDrag(rig);
    }
    if (mDrag) {
        ContinueDrag(rig);
    }
}

void BoardManager::OnDisable() {
    ScaleObjects(1);
    RenderSettings::Current().lodBias = kFirstPersonLodBias;

    // A hold that outlived the mode would throw the rig back to where it was then.
    for (Hand& hand : mHands) {
        hand = {hand.grip};
    }
    for (Node* sphere : {leftMoveSphere, rightMoveSphere}) {
        if (sphere) {
            sphere->SetActive(false);
        }
    }
    mDrag.reset();
    ShowMarkers(false);
    mLastTerrainMovePos.reset();
    terrainMoveDiff = {};
}

bool BoardManager::UpdateGrab(bool rightHand) {
    const HandManagerQuest& tracking = *Headset().handManager;
    Hand& hand = mHands[rightHand];
    const bool isFist = rightHand ? tracking.IsRightFist() : tracking.IsLeftFist();
    const bool grabs = (isFist && hand.fistValid) || hand.grip->IsHeld();
    // A hand that holds nothing loses its validity, so its next fist needs another FistStart
    // before it grabs. The grip needs none.
    hand.fistValid &= grabs;

    Node& sphere = rightHand ? *rightMoveSphere : *leftMoveSphere;
    sphere.SetActive(grabs);
    if (grabs) {
        const Vector3 tip = Headset().IndexMarker(rightHand).Position();
        const Vector3 eye = Headset().centerEyeCam->GetNode().Position();
        sphere.SetPose(tip, Quaternion::LookRotation(tip - eye) * Quaternion::FromEuler(0, 90, 0));
    }
    return std::exchange(hand.grabs, grabs) != grabs;
}

void BoardManager::UpdateTerrainMove(const Node& rig) {
    const Vector3 offHand = Headset().Proxy(!Headset().IsRightHandMain()).LocalPosition();
    const bool isMoving = terrainMoveSphere->IsActive();
    terrainMoveDiff = {};
    if (isMoving && mLastTerrainMovePos) {
        // The stick is subtracted, as if the hand had moved the other way: held fully forward for
        // 0.02 seconds, it counts as 0.01 metres backward along the view.
        const Vector2 stick = mLook->Value();
        const Vector3 pushed = Headset().centerEyeCam->GetNode().TransformDirection({stick.x, 0, stick.y});
        terrainMoveDiff =
            offHand - *mLastTerrainMovePos - rig.InverseTransformDirection(pushed) * (Time::Delta() * kStickSpeed);
    }
    mLastTerrainMovePos = isMoving ? std::optional(offHand) : std::nullopt;
}

void BoardManager::RestartDrag(const Node& rig) {
    // Zero means that no hand holds. When a second hand joins, the grab point jumps to the middle
    // of both, and the fresh snapshot keeps the world from jumping with it.
    if (Approximately(GrabPoint(), Vector3::Zero())) {
        mDrag.reset();
        ShowMarkers(false);
        Log::Info("Drag End");
    } else {
        mDrag = {rig.TransformPoint(GrabPoint()), HandSpan(), rig.LocalRotation(), rig.LocalScale().x};
        if (startMarker) {
            startMarker->SetPosition(mDrag->grabbedPoint);
        }
        ShowMarkers(true);
    }
}

void BoardManager::ContinueDrag(Node& rig) const {
    if (!Approximately(mDrag->span, Vector3::Zero())) {
        // From a rig scale of 40, parting the hands by 0.5 gives 40 * 0.5 / 1 = 20. Closing them
        // by 0.5 or more would make the divisor zero or negative, so it stops at 0.01, and the
        // limits then catch the resulting 2000.
        const float divisor = std::max(Length(HandSpan()) - Length(mDrag->span) + kZoomSpan, kMinZoomDivisor);
        rig.SetLocalScale(Vector3::One() * Clamp(mDrag->rigScale * kZoomSpan / divisor, minScale, maxScale));
        // Measured from the present span back to the first, so the rig turns against the hands and
        // the world seems to turn with them.
        const float yaw = SignedAngle(HandSpan(), mDrag->span, Vector3::Up());
        rig.SetLocalRotation(mDrag->rigRotation * Quaternion::FromEuler(0, yaw, 0));
    }
    // Comes last, since scaling and turning the rig shift where the hands are in the world. This
    // puts the held point back on the grabbed one.
    rig.SetPosition(rig.Position() + mDrag->grabbedPoint - rig.TransformPoint(GrabPoint()));
    if (curMarker) {
        curMarker->SetPosition(rig.TransformPoint(GrabPoint()));
    }
}

void BoardManager::ShowMarkers(bool shown) const {
    for (Node* marker : {startMarker, curMarker}) {
        if (marker) {
            marker->SetActive(shown);
        }
    }
}

Vector3 BoardManager::GrabPoint() const {
    const Vector3 left = Headset().leftProxy->LocalPosition();
    const Vector3 right = Headset().rightProxy->LocalPosition();
    if (mHands[0].grabs) {
        return mHands[1].grabs ? (left + right) / 2 : left;
    }
    return mHands[1].grabs ? right : Vector3::Zero();
}

Vector3 BoardManager::HandSpan() const {
    const Vector3 span = Headset().rightProxy->LocalPosition() - Headset().leftProxy->LocalPosition();
    // Without the height, raising one hand above the other neither zooms nor turns.
    return mHands[0].grabs && mHands[1].grabs ? Vector3(span.x, 0, span.z) : Vector3::Zero();
}

} // namespace Brickvale
