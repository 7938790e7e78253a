/*
 * Switches XR on and off, finds out which headset family is present, and turns per-frame state
 * into events. `SetVRMode` only starts or unloads the runtime; `OnUpdate` compares the XR state
 * with that of the last frame and raises `VRModeChanged`, so a change from elsewhere is reported
 * too. Start-up detects the device before it picks the controllers, because the markers and the
 * shadow settings use the chosen ones. Gestures come from the hand manager and are raised again
 * here, fists only after a check against the camera's view.
 */
#include "input/vr/VRManager.h"

#include "engine/core/Application.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/text/TextLabel.h"
#include "engine/xr/Xr.h"
#include "foundation/ApplicationSettings.h"
#include "input/vr/HandManagerQuest.h"
#include "input/vr/NodeLists.h"
#include "session/GameLogic.h"
#include "ui/OptionsMenu.h"

namespace Brickvale {

using namespace Engine;
using XRDevice = VRManager::XRDevice;

namespace {

std::string_view NameOf(XRDevice device) {
    // Indexed by the value of `XRDevice`, so both must keep the same order; `at` throws for a
    // value beyond the list. `DetectDevice` also searches for these names in the display's id.
    constexpr std::array kNames = {"Null", "Oculus", "PSVR2", "PICO", "unknown"};
    return kNames.at(static_cast<size_t>(device));
}

/// Metres from a controller's origin to the tip with which it points.
float TipOffset(XRDevice device) {
    switch (device) {
    case XRDevice::Oculus:
        return 0.07f;
    case XRDevice::PSVR2:
        return 1.0f;
    default:
        return 0.2f;
    }
}

std::optional<XrDisplay> FindDisplay() {
    // A missing XR device and a device without a display give the same empty result, so callers
    // handle one case.
    const Xr* xr = FindDevice<Xr>();
    return xr ? xr->Display() : std::nullopt;
}

bool IsTracked(const Node* proxy) {
    // A proxy that still rests at the rig's origin has received no pose, and counts as untracked
    // like a missing one.
    return proxy && !Approximately(proxy->LocalPosition(), Vector3::Zero());
}

void PlaceTip(Node& marker, const Node& controller, const Node* tip, float offset) {
    // The marker of an inactive controller stays where it was. `tip` replaces the position only;
    // the direction is the controller's in both cases.
    if (controller.IsActive()) {
        marker.SetPose(tip ? tip->Position() : controller.Position() + controller.Forward() * offset,
                       Quaternion::LookRotation(controller.Forward()));
    }
}

} // namespace

bool VRManager::IsVREnabled() {
    return Xr::IsActive();
}

std::string VRManager::LoadedDeviceName() {
    return FindDisplay().value_or(XrDisplay()).deviceName;
}

Vector2Int VRManager::GetEyeBufferRes() {
    const std::optional<XrDisplay> display = FindDisplay();
    return display ? display->eyeSize : Vector2Int(-1, -1);
}

bool VRManager::IsSystemGestureInProgress() const {
    return handManager->IsSystemGestureInProgress();
}

bool VRManager::IsLeftValid() const {
    return IsTracked(leftProxy);
}

bool VRManager::IsRightValid() const {
    return IsTracked(rightProxy);
}

bool VRManager::IsRightHandMain() const {
    return handManager->rightDominatingHand;
}

bool VRManager::IsMouseActive() const {
    constexpr float kIdleSeconds = 2;
    return mMouseIdleSeconds < kIdleSeconds;
}

bool VRManager::IsMouseVisible() {
    const Input* input = FindDevice<Input>();
    return input && input->IsCursorVisible() &&
           (input->MouseDelta() != Vector2() || input->Wheel() != 0 || input->IsHeld(MouseButton::Left) ||
            input->IsHeld(MouseButton::Right) || input->IsHeld(MouseButton::Middle));
}

void VRManager::SetVRMode(bool useVR) {
    if (!useVR) {
        // Cancels a start that is still loading. XR isn't active yet at that point, so the check
        // below then returns without unloading.
        mStarting.Stop();
    }
    // A second request during loading must not launch another routine.
    if (useVR == IsVREnabled() || mStarting.IsRunning()) {
        return;
    }
    if (useVR) {
        mStarting = StartRoutine(StartXR());
    } else {
        Log::Info("Stopping XR...");
        GetDevice<Xr>().Unload();
    }
}

Routine VRManager::StartXR() {
    Log::Info("Initializing XR...");
    Xr* xr = FindDevice<Xr>();
    if (xr) {
        co_await xr->Load();
    }
    // One test covers both a missing device and a load that failed, as the wait itself reports no
    // result.
    if (!xr || !xr->IsLoaded()) {
        Log::Error("Initializing XR Failed. Check Editor or Player log for details.");
        co_return;
    }
    Log::Info("Starting XR...");
    // Subscribers aren't told here; `OnUpdate` raises `VRModeChanged` once it sees XR active.
    xr->Start();
}

void VRManager::TogglePassthrough() {
    // The flag flips even without XR, and is then applied by a later `UpdatePassthrough`.
    sPassthrough = !sPassthrough;
    UpdatePassthrough();
}

void VRManager::UpdatePassthrough() {
    if (IsVREnabled()) {
        GetDevice<Xr>().SetPassthrough(sPassthrough);
        const GameLogic* hub = GameLogic::Instance();
        SetPostProcessing(hub && hub->useHDR && hub->optionsMenu->IsPostProcessingWanted());
    }
}

void VRManager::SetPostProcessing(bool useHDR) {
    if (centerEyeCam) {
        centerEyeCam->allowHdr = useHDR && !sPassthrough;
        centerEyeCam->postProcessing = useHDR && !sPassthrough;
        centerEyeCam->backgroundColor = Color::Clear();
        // A sky would cover the room, so passthrough clears to the transparent colour set above.
        centerEyeCam->clearMode = sPassthrough ? ClearMode::Color : ClearMode::Sky;
    }
}

void VRManager::SwitchMainHand(bool rightMain) {
    // Set before the event, so that a subscriber asking `IsRightHandMain` gets the new answer.
    handManager->rightDominatingHand = rightMain;
    MainHandChanged.Raise(rightMain);
    Log::Info("Switch Main Hand To :{}", rightMain ? "Right" : "Left");
}

void VRManager::Vibrate(float seconds) {
    if (Xr* xr = FindDevice<Xr>()) {
        xr->Vibrate(IsRightHandMain(), seconds);
    }
}

bool VRManager::IsPointInView(Vector3 position, float downTolerance) const {
    const Vector3 point = centerEyeCam->WorldToScreenPoint(position);
    const Vector2 size = centerEyeCam->PixelSize();
    return point.x >= 0 && point.x <= size.x && point.y >= -downTolerance * size.y && point.y <= size.y;
}

bool VRManager::IsValidPosition(Vector3 position, float maxDistance, float maxAngle) const {
    if (!centerEyeCam) {
        return true;
    }
    const Node& eye = centerEyeCam->GetNode();
    const Vector3 toPoint = position - eye.Position();
    // With a forward vector of length 1, the cross product's length is the distance from the line
    // of sight. A point 10 ahead and 1 aside gives 1, and an angle of about 5.7 degrees; passing
    // either limit is enough.
    return Length(Cross(eye.Forward(), toPoint)) < maxDistance || Angle(eye.Forward(), toPoint) < maxAngle;
}

void VRManager::OnCreate() {
    // Subscribed before `OnStart` raises the first event, which sets the initial state of these
    // objects.
    VRModeChanged.Subscribe(*this, [this](bool enabled) { SetAllActive(vrObjects, enabled); });
    // Taken from the controllers wired at creation; `ShowDeviceObjects` may put others in their
    // place later, but the proxies stay.
    if (!leftProxy) {
        leftProxy = xrControllerLeft->Parent();
    }
    if (!rightProxy) {
        rightProxy = xrControllerRight->Parent();
    }
    if (GetNode().name == "QuestCameraRig") {
        Log::Error("QuestCameraRig is used but OCULUS preprocessor define is not set!");
    } else if (GetNode().name == "PicoCameraRig") {
        Log::Error("PicoCameraRig is used but PICO preprocessor define is not set!");
    }
}

void VRManager::OnStart() {
    DetectDevice();
    ShowDeviceObjects();
    if (const GameLogic* hub = GameLogic::Instance(); hub && hub->systemInfoStr) {
        hub->systemInfoStr->text.clear();
    }

    handManager->PinchStart.Subscribe(*this, [this](bool rightHand) { PinchStart.Raise(rightHand); });
    handManager->PinchEnd.Subscribe(*this, [this](bool rightHand) { PinchEnd.Raise(rightHand); });
    handManager->DragStart.Subscribe(*this, [this](bool rightHand) { DragStart.Raise(rightHand); });
    handManager->DragEnd.Subscribe(*this, [this](bool rightHand) { DragEnd.Raise(rightHand); });

    // This leaves `mLastVREnabled` alone, so if XR is already active the first update raises the
    // event again. Subscribers have to bear a repeat.
    VRModeChanged.Raise(IsVREnabled());
    UpdatePassthrough();
    for (const Node* controller : {xrControllerLeft, xrControllerRight}) {
        // Inactive parts are included, so that one shown later casts no shadow either.
        for (Drawable* part : controller->GetComponentsInChildren<Drawable>(Inactive::Include)) {
            part->shadowCasting = ShadowCasting::Off;
        }
    }
}

void VRManager::OnUpdate() {
    if (!centerEyeCam) {
        return;
    }
    const bool enabled = IsVREnabled();
    if (std::exchange(mLastVREnabled, enabled) != enabled) {
        Log::Info("[VRManager]VR Mode Changed : {} - Device : {}", Text::FromBool(enabled), LoadedDeviceName());
        VRModeChanged.Raise(enabled);
    }

    // Turns metres into world units for the markers.
    const float rigScale = xrControllerLeft->WorldScale().x;
    UpdateEyeMarker(rigScale);
    UpdateHandMarkers(rigScale);
    UpdateMouse();
    UpdateFist(false, handManager->IsLeftFist(), mLastLeftFist);
    UpdateFist(true, handManager->IsRightFist(), mLastRightFist);
}

void VRManager::DetectDevice() {
    if (const std::optional<XrDisplay> display = FindDisplay()) {
        Log::Info("XR[0] : {}", display->id);
        for (const XRDevice family : {XRDevice::Oculus, XRDevice::PSVR2, XRDevice::PICO}) {
            // Both sides are in lower case, so the id's spelling doesn't matter. If no name occurs
            // in the id, the device stays `Null`.
            if (Text::ToLower(display->id).find(Text::ToLower(NameOf(family))) != std::string::npos) {
                mDevice = family;
            }
        }
    }
}

void VRManager::ShowDeviceObjects() {
    Log::Info("Set specific VR objects for : {}", NameOf(mDevice));
    for (const auto& [family, objects] : vrSpecific) {
        SetAllActive(objects, family == mDevice);
        if (family != mDevice) {
            continue;
        }
        // With an incomplete pair, the controllers wired before stay in use.
        if (objects.size() < 2 || !objects[0] || !objects[1]) {
            Log::Error("VR Specific Object is missing. {} needs a left and a right controller.", NameOf(family));
        } else {
            xrControllerLeft = objects[0];
            xrControllerRight = objects[1];
        }
    }
}

void VRManager::UpdateEyeMarker(float rigScale) {
    constexpr float kDropMetres = 0.175f;
    constexpr float kEasePerSecond = 2;
    constexpr float kJumpDistance = 1;
    const Node& eye = centerEyeCam->GetNode();
    Node& marker = *cameraIndexMarker;

    // The offset follows the marker's own axes, which still hold last frame's direction; the new
    // one is set below. At a rig scale of 10, the default 0.4 ahead and 0.175 down become 4 and
    // 1.75.
    const Vector3 target =
        eye.Position() + (marker.Forward() * camIndexMarkerDistance - marker.Up() * kDropMetres) * rigScale;
    const bool jumps = Distance(marker.Position(), target) > kJumpDistance;
    // In a frame of 0.02 seconds the marker covers 4% of the way, so a gap of 0.5 shrinks by 0.02.
    // A gap above 1, as after a teleport, is closed at once.
    marker.SetPose(jumps ? target : Lerp(marker.Position(), target, kEasePerSecond * Time::Delta()),
                   Quaternion::LookRotation(eye.Forward()));
}

void VRManager::UpdateHandMarkers(float rigScale) {
    if (!IsVREnabled()) {
        mPointingDevice = PointingDevice::None;
    } else if (handManager->IsLeftTracked() || handManager->IsRightTracked()) {
        // One tracked hand is enough to stop the controllers from moving either marker.
        mPointingDevice = PointingDevice::Hand;
    } else {
        mPointingDevice = PointingDevice::Controller;
        PlaceTip(*leftIndexMarker, *xrControllerLeft, leftIndexMarkerProxy, TipOffset(mDevice) * rigScale);
        PlaceTip(*rightIndexMarker, *xrControllerRight, rightIndexMarkerProxy, TipOffset(mDevice) * rigScale);
    }
}

void VRManager::UpdateMouse() {
    const Input* input = FindDevice<Input>();
    const bool hasMouse = input && !KVCommon::ApplicationSettings::SimulatorOrRemoteConnected();
    // Without a usable mouse the position stays at zero, so the idle time grows and the pointer
    // stops counting as active.
    const Vector2 position = hasMouse ? input->MousePosition() : Vector2();
    if (std::exchange(mLastMousePos, position) == position) {
        mMouseIdleSeconds += Time::Delta();
    } else {
        // Built only when the pointer moves, so turning the head doesn't drag the ray along.
        mMouseRay = centerEyeCam->ScreenPointToRay(position);
        mMouseIdleSeconds = 0;
    }
}

void VRManager::UpdateFist(bool rightHand, bool isFist, bool& wasFist) {
    constexpr float kDownTolerance = 0.5f;
    // `wasFist` is the caller's field for that hand, and is updated even when no event follows.
    if (std::exchange(wasFist, isFist) == isFist) {
        return;
    }
    if (!isFist) {
        // Raised without a view check, so that a fist which has left the view still ends.
        FistEnd.Raise(rightHand);
    } else if (IsPointInView(IndexMarker(rightHand).Position(), kDownTolerance)) {
        FistStart.Raise(rightHand);
    }
}

} // namespace Brickvale
