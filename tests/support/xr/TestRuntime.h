#pragma once

#include <openxr/openxr.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A headset runtime without hardware, which the system's loader opens like any other. Its swapchains are plain
/// textures on the GL context that is current when they are made, and a test scripts its poses and inputs. Poses
/// here are as the runtime speaks them: right-handed, -z forward, metres from the middle of the stage's floor.
/// Main thread only.
namespace Testing::XrTestRuntime {

struct Settings {
    bool hasHeadset = true;
    bool offersHandTracking = true;
    /// An alpha-blended environment, through which the room shows.
    bool offersPassthrough = true;
    /// A space on the floor of the play area; without it, only one that starts where the head does.
    bool offersStage = true;
    std::string systemName = "Test headset";
    /// The profile that the runtime reports the controllers as, of those that the application suggested.
    std::string interactionProfile = "/interaction_profiles/oculus/touch_controller";
    int eyeWidth = 96;
    int eyeHeight = 80;
};

struct Controller {
    bool tracked = true;
    XrPosef aim{{0, 0, 0, 1}, {0, 1, -0.3f}};
    XrPosef grip{{0, 0, 0, 1}, {0, 1, -0.3f}};
    float trigger = 0;
    float squeeze = 0;
    XrVector2f thumbstick{0, 0};
    /// A or X, and B or Y.
    bool lowerButton = false;
    bool upperButton = false;
    bool menu = false;
};

/// A tracked hand, from which the runtime makes the joints: its fingers reach forward from the wrist, and bend in.
struct Hand {
    bool tracked = false;
    XrPosef wrist{{0, 0, 0, 1}, {0, 1, -0.3f}};
    /// 0 open; at 1 the thumb's and the index finger's tips touch.
    float pinch = 0;
    /// 0 straight; at 1 every finger is bent by 90 degrees at each of its joints.
    float curl = 0;
};

/// What the runtime reports from its next `xrSyncActions` and frame on. Index 0 is the left hand.
struct Script {
    XrPosef head{{0, 0, 0, 1}, {0, 1.6f, 0}};
    /// The distance between the eyes, in metres.
    float eyeSeparation = 0.064f;
    std::array<Controller, 2> controllers;
    std::array<Hand, 2> hands;
};

/// A swapchain image as the application left it. Rows from the bottom, four bytes a pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct SubmittedFrame {
    uint64_t number = 0;
    XrEnvironmentBlendMode blendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    std::array<Picture, 2> eyes;
    std::array<XrPosef, 2> eyePoses;
    std::array<XrFovf, 2> fieldsOfView;
};

struct Pulse {
    std::string hand;
    int64_t nanoseconds = 0;
    float amplitude = 0;
};

/// Forgets everything, and points the loader at this runtime, with the validation layer on.
void Reset(const Settings& settings = {});
/// What the validation layer has reported since `Reset`: errors and warnings, one line each.
std::vector<std::string> ValidationMessages();

Script& Scripted();

/// The session is lost at the next call that can report it.
void LoseSession();
/// The runtime asks the application to stop the session, as when the player leaves through the system's menu.
void RequestExit();
/// The runtime stops showing the application without ending it, as when the player turns to another one in the
/// headset: once the application has ended the session, it waits idle until `ResumeSession`.
void PauseSession();
/// A paused session is ready to run again.
void ResumeSession();

bool HasInstance();
/// How the last session was given the application's GL context: "GLX", "EGL", or empty before any.
std::string GraphicsBinding();
bool HasSession();
/// Each state that the runtime has reported, by its name without the prefix ("READY", "FOCUSED").
std::vector<std::string> StatesReported();
uint64_t FramesEnded();
/// The last frame that held a projection layer.
const std::optional<SubmittedFrame>& LastSubmitted();
std::vector<Pulse> Pulses();

} // namespace Testing::XrTestRuntime
