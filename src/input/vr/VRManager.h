#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Singleton.h"
#include "engine/math/Shapes.h"

#include <string>
#include <vector>

namespace Engine {
class Camera;
}

namespace Brickvale {

class HandManagerQuest;

/// Stands for the headset, and owns the viewer's camera with or without one. It starts and stops XR, keeps the pointing
/// markers on the controllers' tips and in front of the eye, and passes the hands' gestures on.
class VRManager final : public Engine::Singleton<VRManager> {
public:
    /// The family of the headset.
    enum class XRDevice { Null, Oculus, PSVR2, PICO, Unknown };
    enum class PointingDevice { None, Controller, Hand, Eye };

    /// What is active on one family only. The first two objects are the left and the right controller.
    struct VRSpecific {
        XRDevice vrDevice = XRDevice::Null;
        std::vector<Engine::Ref<Engine::Node>> vrSpecificObjects;
    };

    /// XR has started (true) or stopped (false). Also raised once at start-up.
    Engine::Event<bool> VRModeChanged;
    /// This and the gestures carry true for the right hand.
    Engine::Event<bool> MainHandChanged;
    Engine::Event<bool> PinchStart;
    Engine::Event<bool> PinchEnd;
    Engine::Event<bool> DragStart;
    Engine::Event<bool> DragEnd;
    /// A fist that closes out of view has an end, but no start.
    Engine::Event<bool> FistStart;
    Engine::Event<bool> FistEnd;

    /// Without it, the manager does nothing from frame to frame.
    Engine::Ref<Engine::Camera> centerEyeCam;
    Engine::Ref<HandManagerQuest> handManager;

    /// The controllers' models, and their tracked parents, whose local poses are in the rig's space.
    Engine::Ref<Engine::Node> xrControllerLeft;
    Engine::Ref<Engine::Node> xrControllerRight;
    Engine::Ref<Engine::Node> leftProxy;
    Engine::Ref<Engine::Node> rightProxy;

    /// The tips with which the hands point, and a marker that floats in front of the eye.
    Engine::Ref<Engine::Node> leftIndexMarker;
    Engine::Ref<Engine::Node> rightIndexMarker;
    Engine::Ref<Engine::Node> cameraIndexMarker;
    /// Optional: where a tip lies, in place of a fixed distance ahead of its controller.
    Engine::Ref<Engine::Node> leftIndexMarkerProxy;
    Engine::Ref<Engine::Node> rightIndexMarkerProxy;
    /// Metres.
    float camIndexMarkerDistance = 0.4f;

    /// Active exactly while XR is.
    std::vector<Engine::Ref<Engine::Node>> vrObjects;
    std::vector<VRSpecific> vrSpecific;

    bool seatedMode = false;

    /// Whether a headset shows the game. Safe without a manager.
    static bool IsVREnabled();
    static constexpr bool IsVROnlyPlatform() { return false; }
    static constexpr bool SupportsMixedReality() { return true; }
    /// As the runtime names the headset; empty without one.
    static std::string LoadedDeviceName();

    /// Whether the room shows through the headset. Setting it takes effect with `UpdatePassthrough`.
    static bool IsPTEnabled() { return sPassthrough; }
    static void SetPTEnabled(bool enabled) { sPassthrough = enabled; }

    XRDevice Device() const { return mDevice; }
    PointingDevice GetPointingDevice() const { return mPointingDevice; }
    bool IsSystemGestureInProgress() const;

    /// Whether that controller is tracked.
    bool IsLeftValid() const;
    bool IsRightValid() const;

    bool IsRightHandMain() const;
    Engine::Node& IndexMarker(bool rightHand) const { return rightHand ? *rightIndexMarker : *leftIndexMarker; }
    Engine::Node& Proxy(bool rightHand) const { return rightHand ? *rightProxy : *leftProxy; }

    /// Through the mouse pointer, as of when it last moved.
    const Engine::Ray& MouseRay() const { return mMouseRay; }
    /// It has moved within the last two seconds.
    bool IsMouseActive() const;
    /// The cursor shows, and the mouse is being moved, scrolled or pressed.
    static bool IsMouseVisible();

    /// Starting takes as long as the runtime needs to load, and a failure is only logged.
    void SetVRMode(bool useVR);
    void ToggleVR() { SetVRMode(!IsVREnabled()); }

    void TogglePassthrough();
    /// Applies the passthrough flag and the player's wish for post-processing. Does nothing without XR.
    void UpdatePassthrough();
    /// Passthrough overrides `useHDR`, since it needs the picture's transparency.
    void SetPostProcessing(bool useHDR);

    void SwitchMainHand(bool rightMain);

    /// A pulse in the main hand's controller, where the headset has haptics.
    void Vibrate(float seconds);

    /// Whether a point projects into the eye's picture, or up to `downTolerance` picture heights below it.
    bool IsPointInView(Engine::Vector3 position, float downTolerance) const;
    /// Whether a point lies within either that distance or that many degrees of the line of sight.
    bool IsValidPosition(Engine::Vector3 position, float maxDistance, float maxAngle) const;

    /// Pixels of one eye's picture, or (-1, -1) without a headset.
    static Engine::Vector2Int GetEyeBufferRes();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    inline static bool sPassthrough = false;

    Engine::Routine StartXR();
    void DetectDevice();
    void ShowDeviceObjects();
    void UpdateEyeMarker(float rigScale);
    void UpdateHandMarkers(float rigScale);
    void UpdateMouse();
    void UpdateFist(bool rightHand, bool isFist, bool& wasFist);

    XRDevice mDevice = XRDevice::Null;
    PointingDevice mPointingDevice = PointingDevice::None;
    Engine::RoutineHandle mStarting;
    Engine::Ray mMouseRay{{}, Engine::Vector3::Forward()};
    Engine::Vector2 mLastMousePos;
    float mMouseIdleSeconds = 0;
    bool mLastVREnabled = false;
    bool mLastLeftFist = false;
    bool mLastRightFist = false;
};

} // namespace Brickvale
