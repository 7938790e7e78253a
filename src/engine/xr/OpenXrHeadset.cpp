/*
 * Drives a headset through OpenXR and OpenGL. `Load` creates the instance, finds the headset and
 * defines the controls; `Start` creates the session with its spaces and swapchains; `Poll` reads
 * the runtime's events, which begin and end the session. While it runs, `NextFrame` waits for the
 * runtime, begins a frame and reads poses and controls, and `SubmitFrame` copies the eyes' picture
 * to the runtime and ends that frame. All of this shares one `Runtime`, whose `broken` flag makes
 * the next `Poll` ask for unloading.
 */
#include "engine/xr/OpenXrHeadset.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/math/Scalar.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GlTexture.h"
#include "engine/xr/XrGlBinding.h"

#include <epoxy/gl.h>

#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

#include <cmath>
#include <cstring>

namespace Engine {

namespace {

constexpr const char* kApplicationName = "Brickvale";
constexpr const char* kSimpleProfile = "/interaction_profiles/khr/simple_controller";
constexpr const char* kTouchProfile = "/interaction_profiles/oculus/touch_controller";
// Left comes first. The same order indexes the paths, spaces, hand trackers and `frame.hands`.
constexpr std::array<const char*, 2> kHands = {"/user/hand/left", "/user/hand/right"};
// OpenXR counts durations in nanoseconds.
constexpr XrDuration kNanosecondsPerMillisecond = 1'000'000;
constexpr float kMaxPulseSeconds = 10;
constexpr float kPulseAmplitude = 0.5f;
/// Metres; where the head rests until the headset has first seen it.
constexpr float kStandingEyeHeight = 1.6f;

/// The most of anything that the game takes from a runtime's list: no more is trusted for an allocation.
constexpr uint32_t kMaxListed = 256;
/// Pixels, the most on each side of an eye's picture.
constexpr int kMaxEyeSize = 4096;

/// Calls an enumeration twice, for the count and then the items, as the runtime's lists are read.
template <class Item, class Call>
std::optional<std::vector<Item>> Enumerate(const Item& blank, Call call) {
    // With a capacity of zero the runtime only reports how many items there are.
    uint32_t count = 0;
    if (XR_FAILED(call(uint32_t(0), &count, static_cast<Item*>(nullptr)))) {
        return std::nullopt;
    }
    if (count > kMaxListed) {
        Log::Warning("OpenXR: the runtime lists {} items, more than the game takes", count);
        return std::nullopt;
    }
    // Each item starts as a copy of `blank`, because OpenXR structures must carry their type
    // before the runtime fills them.
    std::vector<Item> items(count, blank);
    // Also fails if the list has grown since it was counted and no longer fits.
    if (XR_FAILED(call(count, &count, items.data()))) {
        return std::nullopt;
    }
    // The runtime may have written fewer items the second time. The smaller number is taken, so
    // the list never grows beyond what was filled.
    items.resize(std::min<size_t>(count, items.size()));
    return items;
}

/// Our space is left-handed with +z forward, the runtime's right-handed with -z forward: z changes sign.
Vector3 FromXr(XrVector3f v) {
    return {v.x, v.y, -v.z};
}

// Mirroring z turns rotations about x and y the other way round and leaves those about z alone. A
// quarter turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
Quaternion FromXr(XrQuaternionf q) {
    return {-q.x, -q.y, q.z, q.w};
}

XrPose FromXr(const XrPosef& pose) {
    return {FromXr(pose.position), FromXr(pose.orientation)};
}

/// Text from the runtime, fit for the log.
std::string Printable(std::string_view text) {
    std::string printable = Text::Sanitize(text);
    // Control characters such as line breaks become question marks, so one message stays on one
    // line. Without the cast, the bytes of non-ASCII letters could be negative and would be
    // replaced as well.
    std::replace_if(
        printable.begin(), printable.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }, '?');
    return printable;
}

bool IsOffered(const std::vector<XrExtensionProperties>& offered, const char* name) {
    return std::any_of(offered.begin(), offered.end(), [&](const XrExtensionProperties& extension) {
        return std::strcmp(extension.extensionName, name) == 0;
    });
}

XrBool32 XRAPI_CALL LogMessage(XrDebugUtilsMessageSeverityFlagsEXT severity, XrDebugUtilsMessageTypeFlagsEXT,
                               const XrDebugUtilsMessengerCallbackDataEXT* data, void*) {
    // Either string may be null, and is then logged as empty.
    const std::string message = Printable(data->message ? data->message : "");
    const std::string function = Printable(data->functionName ? data->functionName : "");
    if (severity & XR_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) {
        Log::Error("OpenXR, in {}: {}", function, message);
    } else {
        Log::Warning("OpenXR, in {}: {}", function, message);
    }
    // OpenXR expects this answer from an application's callback.
    return XR_FALSE;
}

/// The actions through which the controllers reach the game, bound under each profile that we know.
struct Controls {
    XrActionSet set = XR_NULL_HANDLE;
    XrAction aim = XR_NULL_HANDLE;
    XrAction gripPose = XR_NULL_HANDLE;
    XrAction trigger = XR_NULL_HANDLE;
    XrAction grip = XR_NULL_HANDLE;
    XrAction thumbstick = XR_NULL_HANDLE;
    XrAction primaryButton = XR_NULL_HANDLE;
    XrAction secondaryButton = XR_NULL_HANDLE;
    XrAction menuButton = XR_NULL_HANDLE;
    XrAction haptic = XR_NULL_HANDLE;
    // The path of each hand, by which an action that both hands share is read for one of them.
    std::array<XrPath, 2> hands{};
    // The spaces belong to the session and are forgotten with it, while the actions above last as
    // long as the instance.
    std::array<XrSpace, 2> aimSpaces{};
    std::array<XrSpace, 2> gripSpaces{};
};

// One eye's swapchain with its OpenGL textures, in the order of the image numbers that the runtime
// hands out.
struct Eye {
    XrSwapchain swapchain = XR_NULL_HANDLE;
    std::vector<XrSwapchainImageOpenGLKHR> images;
};

} // namespace

// All that is held from OpenXR, in two lifetimes: the instance with the system and controls, from
// `Load` to `Unload`, and within it the session with its spaces, swapchains and frames.
struct OpenXrHeadset::Runtime {
    XrInstance instance = XR_NULL_HANDLE;
    XrDebugUtilsMessengerEXT messenger = XR_NULL_HANDLE;
    XrSystemId system = XR_NULL_SYSTEM_ID;
    XrDisplay display;
    std::vector<XrExtensionProperties> extensions;
    // The blend mode used while the room is not shown.
    XrEnvironmentBlendMode opaqueMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    // Empty if the headset cannot blend the room in.
    std::optional<XrEnvironmentBlendMode> passthroughMode;
    // What the game asked for. It takes effect only together with `passthroughMode`.
    bool passthrough = false;
    Controls controls;
    /// Whether the runtime offers hand tracking and the headset can do it.
    bool tracksHands = false;
    // Functions of an extension, looked up by name in `FindHandTracking`. Hand trackers are made
    // only if all three were found.
    PFN_xrCreateHandTrackerEXT createHandTracker = nullptr;
    PFN_xrDestroyHandTrackerEXT destroyHandTracker = nullptr;
    PFN_xrLocateHandJointsEXT locateHandJoints = nullptr;
    std::array<XrHandTrackerEXT, 2> handTrackers{};

    XrSession session = XR_NULL_HANDLE;
    XrSessionState state = XR_SESSION_STATE_UNKNOWN;
    // True from beginning the session to ending it. Frames are waited for only in that time.
    bool running = false;
    /// The runtime has stopped the session without ending it, and may make it ready again.
    bool paused = false;
    /// The runtime has lost the session or the instance, or a call has failed beyond repair.
    bool broken = false;
    // The space in which the head, eyes, controllers and hands are located, with its origin on the
    // floor.
    XrSpace stage = XR_NULL_HANDLE;
    XrSpace head = XR_NULL_HANDLE;
    std::array<Eye, 2> eyes;
    // Both eyes side by side, the left one in the left half.
    std::shared_ptr<RenderTarget> eyeTarget;

    // Set by `NextFrame` and taken back by `SubmitFrame`, so that a frame is ended only if it was
    // begun.
    bool frameBegun = false;
    XrFrameState frameState{XR_TYPE_FRAME_STATE};
    // Kept as the runtime gave them, since `SubmitFrame` hands the same poses back.
    std::array<XrView, 2> views{XrView{XR_TYPE_VIEW}, XrView{XR_TYPE_VIEW}};
    bool viewsValid = false;
    // Lasts from frame to frame, so the head and eyes stay at their last known poses when tracking
    // drops out.
    XrFrame frame;

    ~Runtime() {
        // The session goes first, because it and its hand trackers were made from the instance.
        EndSession();
        EndInstance();
    }

    /// Logs a failure, and notes one after which the headset cannot go on.
    bool Check(XrResult result, std::string_view call) {
        // True for qualified successes as well, such as a session without focus, so a caller that
        // cares has to look at the result itself.
        if (XR_SUCCEEDED(result)) {
            return true;
        }
        char name[XR_MAX_RESULT_STRING_SIZE] = "";
        // Only an instance can name a result. Before there is one, as when creating it fails, the
        // bare number is logged.
        if (!instance || XR_FAILED(xrResultToString(instance, result, name))) {
            std::snprintf(name, sizeof(name), "%d", static_cast<int>(result));
        }
        Log::Error("OpenXR: {} failed with {}", call, name);
        // Set here and never taken back: one such failure stays in force until `Unload`.
        broken |=
            result == XR_ERROR_SESSION_LOST || result == XR_ERROR_INSTANCE_LOST || result == XR_ERROR_RUNTIME_FAILURE;
        return false;
    }

    template <class Function>
    Function Find(const char* name) {
        PFN_xrVoidFunction function = nullptr;
        // Null if the runtime does not know the name, so callers test the pointer before use.
        return XR_SUCCEEDED(xrGetInstanceProcAddr(instance, name, &function)) ? reinterpret_cast<Function>(function)
                                                                              : nullptr;
    }

    XrPath PathOf(const char* text) {
        XrPath path = XR_NULL_PATH;
        Check(xrStringToPath(instance, text, &path), "xrStringToPath");
        return path;
    }

    // Loading.
    bool CreateInstance();
    void WatchMessages();
    bool FindSystem();
    void ReadViews();
    void FindHandTracking(bool supported);
    bool CreateControls();
    void SuggestBindings();
    void EndInstance();

    // Running.
    bool CreateSession();
    bool CreateSwapchains();
    void EndSession();
    XrBackend::Request HandleEvents();
    XrBackend::Request ChangeState(XrSessionState now);
    void LocateFrame();
    void ReadControls();
    void ReadHands();
    std::optional<XrPose> Locate(XrSpace space);
    void CopyEye(int eye, uint32_t image);
    void MirrorToWindow();
};

bool OpenXrHeadset::Runtime::CreateInstance() {
    // This list can be read before there is an instance. If even that fails, no runtime is taken
    // to be present.
    const auto offered =
        Enumerate(XrExtensionProperties{XR_TYPE_EXTENSION_PROPERTIES}, [](auto capacity, auto count, auto items) {
            return xrEnumerateInstanceExtensionProperties(nullptr, capacity, count, items);
        });
    if (!offered) {
        Log::Warning("No OpenXR runtime was found: is one installed and chosen as the system's?");
        return false;
    }
    extensions = *offered;
    if (!IsOffered(extensions, XR_KHR_OPENGL_ENABLE_EXTENSION_NAME)) {
        Log::Warning("The OpenXR runtime cannot show pictures drawn with OpenGL");
        return false;
    }
    std::vector<const char*> enabled{XR_KHR_OPENGL_ENABLE_EXTENSION_NAME};
    for (const char* optional :
         {"XR_MNDX_egl_enable", XR_EXT_DEBUG_UTILS_EXTENSION_NAME, XR_EXT_HAND_TRACKING_EXTENSION_NAME}) {
        // Asking for an extension that is not offered would make creating the instance fail, so
        // the optional ones are added only if listed.
        if (IsOffered(extensions, optional)) {
            enabled.push_back(optional);
        }
    }

    XrInstanceCreateInfo info{XR_TYPE_INSTANCE_CREATE_INFO};
    // The structure starts out zeroed and the copy stops one short of its end, so the name stays
    // terminated even if it is cut.
    std::strncpy(info.applicationInfo.applicationName, kApplicationName, XR_MAX_APPLICATION_NAME_SIZE - 1);
    std::strncpy(info.applicationInfo.engineName, kApplicationName, XR_MAX_ENGINE_NAME_SIZE - 1);
    info.applicationInfo.apiVersion = XR_MAKE_VERSION(1, 0, 0);
    info.enabledExtensionCount = static_cast<uint32_t>(enabled.size());
    info.enabledExtensionNames = enabled.data();
    if (!Check(xrCreateInstance(&info, &instance), "xrCreateInstance")) {
        // Makes sure that `EndInstance` does not destroy a handle from a failed call.
        instance = XR_NULL_HANDLE;
        return false;
    }
    WatchMessages();

    XrInstanceProperties properties{XR_TYPE_INSTANCE_PROPERTIES};
    // The name only serves to label the display, so loading goes on without it.
    Check(xrGetInstanceProperties(instance, &properties), "xrGetInstanceProperties");
    // Set afresh on each load; `FindSystem` then appends the name of the device.
    display.id = Printable(properties.runtimeName);
    return true;
}

// Has the runtime's own warnings and errors sent to our log. This is a help and not a need:
// without the extension, or if it fails, loading continues.
void OpenXrHeadset::Runtime::WatchMessages() {
    const auto create = Find<PFN_xrCreateDebugUtilsMessengerEXT>("xrCreateDebugUtilsMessengerEXT");
    if (!IsOffered(extensions, XR_EXT_DEBUG_UTILS_EXTENSION_NAME) || !create) {
        return;
    }
    XrDebugUtilsMessengerCreateInfoEXT info{XR_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
    info.messageSeverities =
        XR_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | XR_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    info.messageTypes = XR_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | XR_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                        XR_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT |
                        XR_DEBUG_UTILS_MESSAGE_TYPE_CONFORMANCE_BIT_EXT;
    info.userCallback = LogMessage;
    Check(create(instance, &info, &messenger), "xrCreateDebugUtilsMessengerEXT");
}

// Finds the headset and what it can do: its name, hand tracking, blend modes and picture size.
// `CreateInstance` must have run, for the instance and the list of extensions.
bool OpenXrHeadset::Runtime::FindSystem() {
    XrSystemGetInfo info{XR_TYPE_SYSTEM_GET_INFO};
    info.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
    const XrResult result = xrGetSystem(instance, &info, &system);
    // A headset that is absent or unplugged is an ordinary case, so it gets a warning and not the
    // error that `Check` would log.
    if (result == XR_ERROR_FORM_FACTOR_UNAVAILABLE || result == XR_ERROR_FORM_FACTOR_UNSUPPORTED) {
        Log::Warning("The OpenXR runtime {} sees no headset", display.id);
        return false;
    }
    if (!Check(result, "xrGetSystem")) {
        return false;
    }
    XrSystemProperties properties{XR_TYPE_SYSTEM_PROPERTIES};
    XrSystemHandTrackingPropertiesEXT hands{XR_TYPE_SYSTEM_HAND_TRACKING_PROPERTIES_EXT};
    const bool handsOffered = IsOffered(extensions, XR_EXT_HAND_TRACKING_EXTENSION_NAME);
    // The hand structure may be chained only if its extension is enabled, which `CreateInstance`
    // does whenever it is offered. Otherwise `supportsHandTracking` stays false.
    properties.next = handsOffered ? &hands : nullptr;
    Check(xrGetSystemProperties(instance, system, &properties), "xrGetSystemProperties");
    display.deviceName = Printable(properties.systemName);
    display.id += " " + display.deviceName;
    FindHandTracking(handsOffered && hands.supportsHandTracking);

    // A failed enumeration counts as an empty list, which leads to the plain opaque mode below.
    const std::vector<XrEnvironmentBlendMode> modes =
        Enumerate(XR_ENVIRONMENT_BLEND_MODE_OPAQUE, [this](auto capacity, auto count, auto items) {
            return xrEnumerateEnvironmentBlendModes(instance, system, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO,
                                                    capacity, count, items);
        }).value_or(std::vector<XrEnvironmentBlendMode>());
    // The runtime lists its own choice first; a see-through headset offers only the additive mode.
    opaqueMode = modes.empty() ? XR_ENVIRONMENT_BLEND_MODE_OPAQUE : modes.front();
    if (std::find(modes.begin(), modes.end(), XR_ENVIRONMENT_BLEND_MODE_ALPHA_BLEND) != modes.end()) {
        passthroughMode = XR_ENVIRONMENT_BLEND_MODE_ALPHA_BLEND;
    }
    ReadViews();
    // `ReadViews` sets the size only for a headset with two eyes. Without one there is nothing to
    // make swapchains from, and loading fails.
    return display.eyeSize.x > 0 && display.eyeSize.y > 0;
}

void OpenXrHeadset::Runtime::FindHandTracking(bool supported) {
    createHandTracker = Find<PFN_xrCreateHandTrackerEXT>("xrCreateHandTrackerEXT");
    destroyHandTracker = Find<PFN_xrDestroyHandTrackerEXT>("xrDestroyHandTrackerEXT");
    locateHandJoints = Find<PFN_xrLocateHandJointsEXT>("xrLocateHandJointsEXT");
    // All three functions are needed. `ReadHands` and `EndSession` call theirs without a test,
    // relying on trackers existing only when this is true.
    tracksHands = supported && createHandTracker && destroyHandTracker && locateHandJoints;
    if (!tracksHands) {
        Log::Info("The headset does not track hands, so the controllers do all the pointing");
    }
}

void OpenXrHeadset::Runtime::ReadViews() {
    std::array<XrViewConfigurationView, 2> views{XrViewConfigurationView{XR_TYPE_VIEW_CONFIGURATION_VIEW},
                                                 XrViewConfigurationView{XR_TYPE_VIEW_CONFIGURATION_VIEW}};
    uint32_t count = 0;
    // Asks only for the count. The arrays here and in the frame hold two views, so any other
    // number is turned away.
    if (!Check(xrEnumerateViewConfigurationViews(instance, system, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 0, &count,
                                                 nullptr),
               "xrEnumerateViewConfigurationViews") ||
        count != views.size()) {
        Log::Warning("The headset {} does not show a picture to each of two eyes", display.deviceName);
        return;
    }
    if (Check(xrEnumerateViewConfigurationViews(instance, system, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, count,
                                                &count, views.data()),
              "xrEnumerateViewConfigurationViews")) {
        // The left eye's recommended size serves both eyes. It is limited while still unsigned, so
        // that a huge value cannot turn negative: 5000 by 2000 becomes 4096 by 2000.
        display.eyeSize = {static_cast<int>(std::min<uint32_t>(views[0].recommendedImageRectWidth, kMaxEyeSize)),
                           static_cast<int>(std::min<uint32_t>(views[0].recommendedImageRectHeight, kMaxEyeSize))};
    }
}

// Defines the actions once per instance; `CreateSession` later attaches them to a session. The
// profiles decide which button feeds which action.
bool OpenXrHeadset::Runtime::CreateControls() {
    XrActionSetCreateInfo setInfo{XR_TYPE_ACTION_SET_CREATE_INFO};
    std::strncpy(setInfo.actionSetName, "play", XR_MAX_ACTION_SET_NAME_SIZE - 1);
    std::strncpy(setInfo.localizedActionSetName, "Play", XR_MAX_LOCALIZED_ACTION_SET_NAME_SIZE - 1);
    if (!Check(xrCreateActionSet(instance, &setInfo, &controls.set), "xrCreateActionSet")) {
        return false;
    }
    // Needed before the first action is made, since each one names both hands.
    controls.hands = {PathOf(kHands[0]), PathOf(kHands[1])};
    const auto create = [&](XrAction& action, XrActionType type, const char* name, const char* shownName) {
        XrActionCreateInfo info{XR_TYPE_ACTION_CREATE_INFO};
        info.actionType = type;
        // The first name is an identifier, which OpenXR wants in lower case; the second is the one
        // that a runtime may show to the player.
        std::strncpy(info.actionName, name, XR_MAX_ACTION_NAME_SIZE - 1);
        std::strncpy(info.localizedActionName, shownName, XR_MAX_LOCALIZED_ACTION_NAME_SIZE - 1);
        // With both hands listed, a single action can be read, located or pulsed for each hand on
        // its own.
        info.countSubactionPaths = static_cast<uint32_t>(controls.hands.size());
        info.subactionPaths = controls.hands.data();
        return Check(xrCreateAction(controls.set, &info, &action), "xrCreateAction");
    };
    // Stops at the first failure. `Load` then destroys the instance, and the actions made so far
    // go with it.
    const bool created = create(controls.aim, XR_ACTION_TYPE_POSE_INPUT, "aim", "Point") &&
                         create(controls.gripPose, XR_ACTION_TYPE_POSE_INPUT, "hold", "Hold") &&
                         create(controls.trigger, XR_ACTION_TYPE_BOOLEAN_INPUT, "trigger", "Trigger") &&
                         create(controls.grip, XR_ACTION_TYPE_BOOLEAN_INPUT, "grip", "Grip") &&
                         create(controls.thumbstick, XR_ACTION_TYPE_VECTOR2F_INPUT, "thumbstick", "Thumbstick") &&
                         create(controls.primaryButton, XR_ACTION_TYPE_BOOLEAN_INPUT, "primary", "Lower button") &&
                         create(controls.secondaryButton, XR_ACTION_TYPE_BOOLEAN_INPUT, "secondary", "Upper button") &&
                         create(controls.menuButton, XR_ACTION_TYPE_BOOLEAN_INPUT, "menu", "Menu") &&
                         create(controls.haptic, XR_ACTION_TYPE_VIBRATION_OUTPUT, "pulse", "Pulse");
    if (created) {
        // Has to happen before a session attaches the action set, as OpenXR accepts no suggestions
        // after that.
        SuggestBindings();
    }
    return created;
}

void OpenXrHeadset::Runtime::SuggestBindings() {
    // A profile that the runtime turns down is logged and passed over, so the other one can still
    // work.
    const auto suggest = [&](const char* profile, const std::vector<std::pair<XrAction, std::string>>& wanted) {
        std::vector<XrActionSuggestedBinding> bindings;
        for (const auto& [action, path] : wanted) {
            bindings.push_back({action, PathOf(path.c_str())});
        }
        XrInteractionProfileSuggestedBinding suggested{XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING};
        suggested.interactionProfile = PathOf(profile);
        suggested.countSuggestedBindings = static_cast<uint32_t>(bindings.size());
        suggested.suggestedBindings = bindings.data();
        Check(xrSuggestInteractionProfileBindings(instance, &suggested), "xrSuggestInteractionProfileBindings");
    };
    const Controls& c = controls;
    std::vector<std::pair<XrAction, std::string>> simple;
    std::vector<std::pair<XrAction, std::string>> touch;
    for (const std::string hand : kHands) {
        // The poses and the pulse have the same paths under both profiles.
        for (auto* bindings : {&simple, &touch}) {
            bindings->insert(bindings->end(), {{c.aim, hand + "/input/aim/pose"},
                                               {c.gripPose, hand + "/input/grip/pose"},
                                               {c.haptic, hand + "/output/haptic"}});
        }
        // This profile has just two buttons, so select acts as the trigger. The grip, thumbstick
        // and other buttons are bound to nothing, and `ReadControls` reports them as not pressed.
        simple.insert(simple.end(),
                      {{c.trigger, hand + "/input/select/click"}, {c.menuButton, hand + "/input/menu/click"}});
        // The trigger and squeeze are analogue, but their actions are boolean: the runtime decides
        // from which point on they count as pressed.
        touch.insert(touch.end(), {{c.trigger, hand + "/input/trigger/value"},
                                   {c.grip, hand + "/input/squeeze/value"},
                                   {c.thumbstick, hand + "/input/thumbstick"}});
    }
    // These buttons differ from hand to hand: X and A are the lower ones, Y and B the upper ones.
    // Only the left controller has a menu button for the game, so on the right one it is never
    // pressed.
    touch.insert(touch.end(), {{c.primaryButton, "/user/hand/left/input/x/click"},
                               {c.secondaryButton, "/user/hand/left/input/y/click"},
                               {c.menuButton, "/user/hand/left/input/menu/click"},
                               {c.primaryButton, "/user/hand/right/input/a/click"},
                               {c.secondaryButton, "/user/hand/right/input/b/click"}});
    suggest(kSimpleProfile, simple);
    suggest(kTouchProfile, touch);
}

// Can be called at any stage of loading, even with no instance. The session has to be ended
// before.
void OpenXrHeadset::Runtime::EndInstance() {
    if (instance) {
        // Destroying the instance destroys everything made from it.
        xrDestroyInstance(instance);
    }
    instance = XR_NULL_HANDLE;
    messenger = XR_NULL_HANDLE;
    controls = {};
}

// Makes the session and everything that lives in it. It needs the window's OpenGL context to be
// current. On failure it leaves behind what it has made so far, which `Start` clears away with
// `EndSession`.
bool OpenXrHeadset::Runtime::CreateSession() {
    const XrGlBinding binding = XrGlBinding::OfCurrentContext();
    // Some kinds of context need an extension of their own, which must be among those that the
    // runtime offered.
    if (!binding.structure || (binding.extension && !IsOffered(extensions, binding.extension))) {
        Log::Warning("The OpenXR runtime cannot share the window's OpenGL context");
        return false;
    }
    XrGraphicsRequirementsOpenGLKHR requirements{XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR};
    const auto requirementsOf = Find<PFN_xrGetOpenGLGraphicsRequirementsKHR>("xrGetOpenGLGraphicsRequirementsKHR");
    // OpenXR refuses to create a session unless its graphics requirements have been asked for
    // first, so this call is needed even apart from the version check.
    if (!requirementsOf ||
        !Check(requirementsOf(instance, system, &requirements), "xrGetOpenGLGraphicsRequirementsKHR")) {
        return false;
    }
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    const XrVersion version = XR_MAKE_VERSION(major, minor, 0);
    // The major number sits in the highest bits, so packed versions compare as numbers: 4.6 is
    // above 4.3, and 3.3 below both.
    if (version < requirements.minApiVersionSupported) {
        Log::Warning("The OpenXR runtime needs a newer OpenGL than {}.{}", major, minor);
        return false;
    }

    XrSessionCreateInfo info{XR_TYPE_SESSION_CREATE_INFO};
    // Points into `binding`, which therefore has to live until the session is created.
    info.next = binding.structure.get();
    info.systemId = system;
    if (!Check(xrCreateSession(instance, &info, &session), "xrCreateSession")) {
        // Keeps `EndSession` from destroying a handle that was never made.
        session = XR_NULL_HANDLE;
        return false;
    }
    const std::vector<XrReferenceSpaceType> types =
        Enumerate(XR_REFERENCE_SPACE_TYPE_VIEW, [this](auto capacity, auto count, auto items) {
            return xrEnumerateReferenceSpaces(session, capacity, count, items);
        }).value_or(std::vector<XrReferenceSpaceType>());
    // The stage has its origin on the floor in the middle of the play area, as our tracking space has.
    const bool hasStage = std::find(types.begin(), types.end(), XR_REFERENCE_SPACE_TYPE_STAGE) != types.end();
    XrReferenceSpaceCreateInfo spaceInfo{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
    // No rotation and no offset: the fourth number is the quaternion's w.
    spaceInfo.poseInReferenceSpace = {{0, 0, 0, 1}, {0, 0, 0}};
    spaceInfo.referenceSpaceType = hasStage ? XR_REFERENCE_SPACE_TYPE_STAGE : XR_REFERENCE_SPACE_TYPE_LOCAL;
    // The local space starts at the head, so its floor is taken to lie a standing height below.
    spaceInfo.poseInReferenceSpace.position.y = hasStage ? 0 : -kStandingEyeHeight;
    // From here on `made` carries the first failure along, and the steps after it are skipped.
    bool made = Check(xrCreateReferenceSpace(session, &spaceInfo, &stage), "xrCreateReferenceSpace");
    // This space moves with the head, so locating it in the stage gives the head's pose.
    spaceInfo.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_VIEW;
    // Takes back the floor offset of the local space; otherwise the head would be found 1.6 m
    // below the eyes.
    spaceInfo.poseInReferenceSpace.position.y = 0;
    made = made && Check(xrCreateReferenceSpace(session, &spaceInfo, &head), "xrCreateReferenceSpace");

    // The aim space points along the controller's ray and the grip space sits in the holding hand.
    // `ReadControls` needs both.
    for (size_t hand = 0; hand < kHands.size() && made; ++hand) {
        XrActionSpaceCreateInfo actionInfo{XR_TYPE_ACTION_SPACE_CREATE_INFO};
        actionInfo.subactionPath = controls.hands[hand];
        actionInfo.poseInActionSpace = {{0, 0, 0, 1}, {0, 0, 0}};
        actionInfo.action = controls.aim;
        made = Check(xrCreateActionSpace(session, &actionInfo, &controls.aimSpaces[hand]), "xrCreateActionSpace");
        actionInfo.action = controls.gripPose;
        made =
            made && Check(xrCreateActionSpace(session, &actionInfo, &controls.gripSpaces[hand]), "xrCreateActionSpace");
    }
    // Makes no trackers if the headset cannot track hands. Their handles then stay null, which
    // `ReadHands` takes as not tracked.
    for (size_t hand = 0; hand < handTrackers.size() && made && tracksHands; ++hand) {
        XrHandTrackerCreateInfoEXT trackerInfo{XR_TYPE_HAND_TRACKER_CREATE_INFO_EXT};
        trackerInfo.hand = hand == 0 ? XR_HAND_LEFT_EXT : XR_HAND_RIGHT_EXT;
        trackerInfo.handJointSet = XR_HAND_JOINT_SET_DEFAULT_EXT;
        made = Check(createHandTracker(session, &trackerInfo, &handTrackers[hand]), "xrCreateHandTrackerEXT");
    }
    XrSessionActionSetsAttachInfo attach{XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO};
    attach.countActionSets = 1;
    attach.actionSets = &controls.set;
    // A session takes its action sets only once, and they cannot be changed afterwards, so the
    // actions and bindings must be complete by now.
    made = made && Check(xrAttachSessionActionSets(session, &attach), "xrAttachSessionActionSets");
    return made && CreateSwapchains();
}

// Makes one swapchain for each eye, which the runtime shows from, and one target for both eyes,
// which the game draws into. `CopyEye` links the two in each frame.
bool OpenXrHeadset::Runtime::CreateSwapchains() {
    const std::vector<int64_t> formats = Enumerate(int64_t(0), [this](auto capacity, auto count, auto items) {
                                             return xrEnumerateSwapchainFormats(session, capacity, count, items);
                                         }).value_or(std::vector<int64_t>());
    // Our pictures hold sRGB values already, so they are copied bit for bit into an image that says so.
    int64_t format = 0;
    for (const int64_t wanted : {int64_t(GL_SRGB8_ALPHA8), int64_t(GL_RGBA8)}) {
        // The first match stays, so the sRGB format is preferred and plain RGBA is the fallback.
        if (!format && std::find(formats.begin(), formats.end(), wanted) != formats.end()) {
            format = wanted;
        }
    }
    if (!format) {
        Log::Warning("The OpenXR runtime offers no picture format that the game can draw");
        return false;
    }
    for (Eye& eye : eyes) {
        XrSwapchainCreateInfo info{XR_TYPE_SWAPCHAIN_CREATE_INFO};
        // The transfer use is needed because `CopyEye` writes to the images by copying.
        info.usageFlags = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_TRANSFER_DST_BIT;
        info.format = format;
        info.sampleCount = 1;
        info.width = static_cast<uint32_t>(display.eyeSize.x);
        info.height = static_cast<uint32_t>(display.eyeSize.y);
        info.faceCount = 1;
        info.arraySize = 1;
        info.mipCount = 1;
        if (!Check(xrCreateSwapchain(session, &info, &eye.swapchain), "xrCreateSwapchain")) {
            return false;
        }
        const auto images =
            Enumerate(XrSwapchainImageOpenGLKHR{XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR},
                      [&eye](auto capacity, auto count, auto items) {
                          // OpenXR passes the images of every graphics interface through this
                          // common header; the type set in `blank` tells it which kind is meant.
                          return xrEnumerateSwapchainImages(eye.swapchain, capacity, count,
                                                            reinterpret_cast<XrSwapchainImageBaseHeader*>(items));
                      });
        if (!images || images->empty()) {
            Log::Warning("OpenXR: the runtime gave no images to draw into");
            return false;
        }
        eye.images = *images;
    }
    // Twice as wide as one eye. With eyes 2000 wide, the right one starts at x = 2000.
    eyeTarget = std::make_shared<RenderTarget>(display.eyeSize.x * 2, display.eyeSize.y);
    eyeTarget->name = "Headset eyes";
    return true;
}

// Can be called with a session that is only partly made, or with none. It leaves `broken` alone,
// so a failure still reaches the next `Poll`.
void OpenXrHeadset::Runtime::EndSession() {
    // The trackers go first, while the session that they were made from still exists.
    for (XrHandTrackerEXT& tracker : handTrackers) {
        if (tracker) {
            destroyHandTracker(tracker);
        }
        tracker = XR_NULL_HANDLE;
    }
    if (session) {
        // Destroying the session destroys its spaces and swapchains, whatever state it is in.
        xrDestroySession(session);
    }
    session = XR_NULL_HANDLE;
    stage = head = XR_NULL_HANDLE;
    controls.aimSpaces = controls.gripSpaces = {};
    // The textures belong to the swapchains and have gone with them, so here their names are only
    // forgotten.
    eyes = {};
    eyeTarget.reset();
    state = XR_SESSION_STATE_UNKNOWN;
    running = paused = frameBegun = viewsValid = false;
}

// Reads all waiting events and sums them up as one request to the caller.
XrBackend::Request OpenXrHeadset::Runtime::HandleEvents() {
    XrEventDataBuffer event{XR_TYPE_EVENT_DATA_BUFFER};
    XrBackend::Request request = XrBackend::Request::None;
    // An empty queue is reported by another success code, so the result is compared with
    // `XR_SUCCESS` itself.
    while (instance && xrPollEvent(instance, &event) == XR_SUCCESS) {
        switch (event.type) {
        case XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED: {
            // The event's type says which structure the buffer holds. A change that concerns
            // another session than the present one is passed over.
            const auto& changed = reinterpret_cast<const XrEventDataSessionStateChanged&>(event);
            // The latest request holds, but nothing takes back letting go of the headset.
            if (const XrBackend::Request asked =
                    changed.session == session ? ChangeState(changed.state) : XrBackend::Request::None;
                asked != XrBackend::Request::None && request != XrBackend::Request::Unload) {
                request = asked;
            }
            break;
        }
        case XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING:
            Log::Warning("The OpenXR runtime is going away");
            request = XrBackend::Request::Unload;
            break;
        default:
            break;
        }
        // The runtime has overwritten the type, which must be set again before the next event is
        // read.
        event = {XR_TYPE_EVENT_DATA_BUFFER};
    }
    // A failure beyond repair outweighs whatever the events asked for.
    return broken ? XrBackend::Request::Unload : request;
}

// Follows the runtime's session states, which it dictates: the game begins the session when told
// that it is ready and ends it when told to stop.
XrBackend::Request OpenXrHeadset::Runtime::ChangeState(XrSessionState now) {
    state = now;
    switch (now) {
    case XR_SESSION_STATE_READY: {
        XrSessionBeginInfo info{XR_TYPE_SESSION_BEGIN_INFO};
        info.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
        // If the session cannot begin, there is no use in keeping the headset, so it asks for
        // unloading.
        running = Check(xrBeginSession(session, &info), "xrBeginSession");
        return running ? XrBackend::Request::Start : XrBackend::Request::Unload;
    }
    case XR_SESSION_STATE_STOPPING:
        Log::Info("The headset has stopped showing the game");
        Check(xrEndSession(session), "xrEndSession");
        running = false;
        // Has to be set before the caller acts on the request, because `Stop` reads it to decide
        // whether to keep the session.
        paused = true;
        return XrBackend::Request::Stop;
    case XR_SESSION_STATE_LOSS_PENDING:
        Log::Warning("The headset's session was lost");
        return XrBackend::Request::Unload;
    case XR_SESSION_STATE_EXITING:
        return XrBackend::Request::Unload;
    // The other states, such as gaining or losing focus, need no answer here. `ReadControls`
    // notices lost focus by itself.
    default:
        return XrBackend::Request::None;
    }
}

// The pose of a space within the stage, at the time when the frame will be shown and in our
// coordinates. None if the space does not exist, the call fails, or the runtime lacks either the
// position or the orientation.
std::optional<XrPose> OpenXrHeadset::Runtime::Locate(XrSpace space) {
    XrSpaceLocation location{XR_TYPE_SPACE_LOCATION};
    constexpr XrSpaceLocationFlags kValid =
        XR_SPACE_LOCATION_POSITION_VALID_BIT | XR_SPACE_LOCATION_ORIENTATION_VALID_BIT;
    if (!space || !Check(xrLocateSpace(space, stage, frameState.predictedDisplayTime, &location), "xrLocateSpace") ||
        (location.locationFlags & kValid) != kValid) {
        return std::nullopt;
    }
    return FromXr(location.pose);
}

// Finds the head and both eyes for the coming frame. It uses the predicted display time, so the
// picture suits where the head will be and not where it was.
void OpenXrHeadset::Runtime::LocateFrame() {
    XrViewLocateInfo info{XR_TYPE_VIEW_LOCATE_INFO};
    info.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
    info.displayTime = frameState.predictedDisplayTime;
    info.space = stage;
    XrViewState viewState{XR_TYPE_VIEW_STATE};
    uint32_t count = 0;
    constexpr XrViewStateFlags kValid = XR_VIEW_STATE_POSITION_VALID_BIT | XR_VIEW_STATE_ORIENTATION_VALID_BIT;
    // `SubmitFrame` reads this as well: without valid views it shows no picture.
    viewsValid =
        Check(xrLocateViews(session, &info, &viewState, static_cast<uint32_t>(views.size()), &count, views.data()),
              "xrLocateViews") &&
        count == views.size() && (viewState.viewStateFlags & kValid) == kValid;
    const std::optional<XrPose> headPose = Locate(head);
    // Leaves the last good poses in `frame`, so the view holds still and does not jump to the
    // origin.
    if (!viewsValid || !headPose) {
        return;
    }
    frame.head = *headPose;
    // The eyes are stored relative to the head. With an unturned head at (1, 1.6, 0), an eye at
    // (1.03, 1.6, 0) gives (0.03, 0, 0).
    const Quaternion toHead = Inverse(frame.head.rotation);
    for (size_t eye = 0; eye < views.size(); ++eye) {
        const XrPose pose = FromXr(views[eye].pose);
        const XrFovf& fov = views[eye].fov;
        // The edges of the view are stored as tangents, in the order left, right, down, up. Angles
        // to the left and down are usually negative: -45 degrees gives -1.
        frame.eyes[eye] = {toHead * (pose.position - frame.head.position),
                           toHead * pose.rotation,
                           std::tan(fov.angleLeft),
                           std::tan(fov.angleRight),
                           std::tan(fov.angleDown),
                           std::tan(fov.angleUp)};
    }
}

void OpenXrHeadset::Runtime::ReadControls() {
    XrActiveActionSet active{controls.set, XR_NULL_PATH};
    XrActionsSyncInfo sync{XR_TYPE_ACTIONS_SYNC_INFO};
    sync.countActiveActionSets = 1;
    sync.activeActionSets = &active;
    // Takes a snapshot of the controls, from which the calls below read, so it has to come first.
    // The result is kept because missing focus is a success code that `Check` lets through.
    const XrResult synced = xrSyncActions(session, &sync);
    if (!Check(synced, "xrSyncActions") || synced == XR_SESSION_NOT_FOCUSED) {
        // Without focus the game hears nothing from the controllers, as while the system's menu is open.
        frame.left = frame.right = {};
        return;
    }
    for (size_t hand = 0; hand < kHands.size(); ++hand) {
        XrController& controller = hand == 0 ? frame.left : frame.right;
        XrActionStateGetInfo info{XR_TYPE_ACTION_STATE_GET_INFO};
        info.subactionPath = controls.hands[hand];
        // Changes only the action in `info`; the hand stays. An action that is bound to nothing on
        // this controller is not active and reads as not pressed.
        const auto button = [&](XrAction action) {
            XrActionStateBoolean state{XR_TYPE_ACTION_STATE_BOOLEAN};
            info.action = action;
            return Check(xrGetActionStateBoolean(session, &info, &state), "xrGetActionStateBoolean") &&
                   state.isActive && state.currentState;
        };
        controller.trigger = button(controls.trigger);
        controller.grip = button(controls.grip);
        controller.primaryButton = button(controls.primaryButton);
        controller.secondaryButton = button(controls.secondaryButton);
        controller.menuButton = button(controls.menuButton);

        XrActionStateVector2f stick{XR_TYPE_ACTION_STATE_VECTOR2F};
        info.action = controls.thumbstick;
        const bool moved =
            Check(xrGetActionStateVector2f(session, &info, &stick), "xrGetActionStateVector2f") && stick.isActive;
        // Back to the centre if the stick is absent or cannot be read, so that no old deflection
        // stays in force.
        controller.thumbstick = moved ? Vector2(stick.currentState.x, stick.currentState.y) : Vector2();

        controller.gripPose = Locate(controls.gripSpaces[hand]);
        const std::optional<XrPose> aim = Locate(controls.aimSpaces[hand]);
        // Falls back to the grip when the aim cannot be located. With neither, the controller has
        // no pose.
        controller.pose = aim ? aim : controller.gripPose;
    }
}

void OpenXrHeadset::Runtime::ReadHands() {
    constexpr XrSpaceLocationFlags kValid =
        XR_SPACE_LOCATION_POSITION_VALID_BIT | XR_SPACE_LOCATION_ORIENTATION_VALID_BIT;
    for (size_t hand = 0; hand < handTrackers.size(); ++hand) {
        XrHand& seen = frame.hands[hand];
        // Cleared first, so each `continue` below leaves the hand as not tracked. The other fields
        // then keep their old values and should be read only when this is true.
        seen.tracked = false;
        if (!handTrackers[hand]) {
            continue;
        }
        XrHandJointsLocateInfoEXT info{XR_TYPE_HAND_JOINTS_LOCATE_INFO_EXT};
        info.baseSpace = stage;
        info.time = frameState.predictedDisplayTime;
        std::array<XrHandJointLocationEXT, XR_HAND_JOINT_COUNT_EXT> joints{};
        XrHandJointLocationsEXT located{XR_TYPE_HAND_JOINT_LOCATIONS_EXT};
        located.jointCount = static_cast<uint32_t>(joints.size());
        located.jointLocations = joints.data();
        // A hand counts only if all its joints have a valid position and orientation, since the
        // steps below use many of them without asking again.
        if (!Check(locateHandJoints(handTrackers[hand], &info, &located), "xrLocateHandJointsEXT") ||
            !located.isActive || !std::all_of(joints.begin(), joints.end(), [](const XrHandJointLocationEXT& joint) {
                return (joint.locationFlags & kValid) == kValid;
            })) {
            continue;
        }
        const auto at = [&](XrHandJointEXT joint) { return FromXr(joints[joint].pose); };
        seen.tracked = true;
        seen.palm = at(XR_HAND_JOINT_PALM_EXT);
        seen.indexTip = at(XR_HAND_JOINT_INDEX_TIP_EXT);
        // Between the tips of thumb and index finger, in metres; it nears zero as they pinch.
        seen.pinchDistance = Distance(at(XR_HAND_JOINT_THUMB_TIP_EXT).position, seen.indexTip.position);
        // Index, middle, ring and little finger. Each has five joints in a row in OpenXR's list,
        // so the middle finger's begin five after the index finger's. The thumb has only four and
        // is left out.
        for (int finger = 0; finger < 4; ++finger) {
            const auto base = static_cast<XrHandJointEXT>(XR_HAND_JOINT_INDEX_METACARPAL_EXT + finger * 5);
            const Vector3 knuckle = at(static_cast<XrHandJointEXT>(base + 1)).position;
            const Vector3 palmward = knuckle - at(base).position;
            const Vector3 fingerward = at(static_cast<XrHandJointEXT>(base + 2)).position - knuckle;
            // The angle at the knuckle between the bone in the palm and the first bone of the
            // finger: zero when they are in line, and larger the further the finger bends.
            seen.fingerBends[static_cast<size_t>(finger)] = Angle(palmward, fingerward);
        }
    }
}

// Copies one eye's half of the shared target into the given swapchain image, which must have been
// acquired and waited for. The texels are copied raw, without any colour conversion.
void OpenXrHeadset::Runtime::CopyEye(int eye, uint32_t image) {
    const GLuint source = GlTexture::Of(*eyeTarget).Name();
    const int width = display.eyeSize.x;
    const int height = display.eyeSize.y;
    glCopyImageSubData(source, GL_TEXTURE_2D, 0, eye * width, 0, 0, eyes[static_cast<size_t>(eye)].images[image].image,
                       GL_TEXTURE_2D, 0, 0, 0, 0, width, height, 1);
}

// Shows on the desktop what the headset shows, keeping the proportions. It leaves the framebuffer
// bindings as it found them.
void OpenXrHeadset::Runtime::MirrorToWindow() {
    const Window* window = FindDevice<Window>();
    if (!window || window->Width() <= 0 || window->Height() <= 0) {
        return;
    }
    // Both eyes, as large as the window holds them, in the middle of it.
    const int width = eyeTarget->Width();
    const int height = eyeTarget->Height();
    // The smaller ratio fits both ways. A target of 4000 by 2000 in a window of 1000 by 1000 gets
    // a scale of 0.25, so it is shown as 1000 by 500 with 250 free below and above.
    const float scale = std::min(static_cast<float>(window->Width()) / static_cast<float>(width),
                                 static_cast<float>(window->Height()) / static_cast<float>(height));
    const int shownWidth = TruncateToInt(static_cast<float>(width) * scale);
    const int shownHeight = TruncateToInt(static_cast<float>(height) * scale);
    const int left = (window->Width() - shownWidth) / 2;
    const int bottom = (window->Height() - shownHeight) / 2;

    // Remembered for the end, so that later drawing does not land in the wrong framebuffer.
    GLint reading = 0;
    GLint drawing = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GlTexture::Of(*eyeTarget).Framebuffer());
    // Zero stands for the window's own framebuffer.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, left, bottom, left + shownWidth, bottom + shownHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(reading));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawing));
}

OpenXrHeadset::OpenXrHeadset() : mRuntime(std::make_unique<Runtime>()) {}

// Defined here because the pointer can only delete a `Runtime` whose definition is known.
OpenXrHeadset::~OpenXrHeadset() = default;

XrBackend::LoadResult OpenXrHeadset::Load() {
    Runtime& runtime = *mRuntime;
    // Loading twice does no harm: the second call keeps the instance.
    if (runtime.instance) {
        return LoadResult::Loaded;
    }
    if (!Renderer::IsDrawing()) {
        Log::Warning("A headset needs the game's window, which draws with OpenGL");
        return LoadResult::Failed;
    }
    // The order matters: the headset is sought through the instance, and the controls are made
    // from it. If a step fails, `EndInstance` takes back the ones before.
    if (!runtime.CreateInstance() || !runtime.FindSystem() || !runtime.CreateControls()) {
        runtime.EndInstance();
        return LoadResult::Failed;
    }
    Log::Info("OpenXR: the runtime {} shows {} pixels to each eye", runtime.display.id,
              fmt::format("{}x{}", runtime.display.eyeSize.x, runtime.display.eyeSize.y));
    return LoadResult::Loaded;
}

void OpenXrHeadset::Unload() {
    mRuntime->EndSession();
    mRuntime->EndInstance();
    // Allows a later `Load` to start without the old failure.
    mRuntime->broken = false;
}

void OpenXrHeadset::Start() {
    Runtime& runtime = *mRuntime;
    // Forgets the last session's poses and buttons. The head waits at standing height until
    // `LocateFrame` first finds it.
    runtime.frame = {};
    runtime.frame.head.position.y = kStandingEyeHeight;
    // After a pause the old session still exists and `ChangeState` has begun it again, so a new
    // one is not needed.
    if (std::exchange(runtime.paused, false)) {
        return;
    }
    if (!runtime.CreateSession()) {
        // Clears away what was half made. The flag set afterwards turns this failure into a
        // request to unload at the next `Poll`.
        runtime.EndSession();
        runtime.broken = true;
    }
}

void OpenXrHeadset::Stop() {
    // A session that the runtime has stopped is kept, since the runtime may make it ready again.
    if (!mRuntime->paused) {
        mRuntime->EndSession();
    }
}

// A new session does not run yet: it begins only when this call meets the runtime's ready event,
// so it has to be called regularly.
XrBackend::Request OpenXrHeadset::Poll() {
    return mRuntime->HandleEvents();
}

XrDisplay OpenXrHeadset::Display() const {
    return mRuntime->display;
}

// Call it once before drawing, with `SubmitFrame` after. Without a running session, or when
// waiting fails, it returns the frame as last known.
XrFrame OpenXrHeadset::NextFrame() {
    Runtime& runtime = *mRuntime;
    if (!runtime.running || runtime.broken) {
        return runtime.frame;
    }
    XrFrameWaitInfo waitInfo{XR_TYPE_FRAME_WAIT_INFO};
    runtime.frameState = {XR_TYPE_FRAME_STATE};
    // Blocks until the runtime wants the next frame, which sets the pace of the game. It also
    // fills in the predicted display time that the poses below are located for.
    if (!runtime.Check(xrWaitFrame(runtime.session, &waitInfo, &runtime.frameState), "xrWaitFrame")) {
        return runtime.frame;
    }
    XrFrameBeginInfo beginInfo{XR_TYPE_FRAME_BEGIN_INFO};
    // OpenXR wants each begun frame ended, even if nothing is drawn, so the success is noted for
    // `SubmitFrame`.
    runtime.frameBegun = runtime.Check(xrBeginFrame(runtime.session, &beginInfo), "xrBeginFrame");
    if (runtime.frameBegun) {
        runtime.LocateFrame();
        runtime.ReadControls();
        runtime.ReadHands();
    }
    return runtime.frame;
}

void OpenXrHeadset::SubmitFrame() {
    Runtime& runtime = *mRuntime;
    // Takes the flag back while reading it, so a second call, or one without a begun frame, does
    // nothing.
    if (!std::exchange(runtime.frameBegun, false)) {
        return;
    }
    std::array<XrCompositionLayerProjectionView, 2> views{};
    // The runtime may not want a picture, for instance while the headset shows something else. The
    // frame is then ended without layers.
    const bool shows = runtime.frameState.shouldRender && runtime.viewsValid;
    for (size_t eye = 0; eye < views.size() && shows; ++eye) {
        XrSwapchain swapchain = runtime.eyes[eye].swapchain;
        uint32_t image = 0;
        XrSwapchainImageWaitInfo waitInfo{XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO};
        waitInfo.timeout = XR_INFINITE_DURATION;
        // An image may be written only after both steps: acquiring says which one is next, and
        // waiting makes sure that the runtime has finished reading it.
        if (!runtime.Check(xrAcquireSwapchainImage(swapchain, nullptr, &image), "xrAcquireSwapchainImage") ||
            !runtime.Check(xrWaitSwapchainImage(swapchain, &waitInfo), "xrWaitSwapchainImage")) {
            return;
        }
        runtime.CopyEye(static_cast<int>(eye), image);
        // Hands the image back after the copy. The runtime shows the image released last, so this
        // has to precede ending the frame.
        runtime.Check(xrReleaseSwapchainImage(swapchain, nullptr), "xrReleaseSwapchainImage");
        views[eye] = {XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW};
        // The very poses that the picture was drawn for. From them the runtime can correct for
        // head movement since then.
        views[eye].pose = runtime.views[eye].pose;
        views[eye].fov = runtime.views[eye].fov;
        views[eye].subImage.swapchain = swapchain;
        views[eye].subImage.imageRect = {{0, 0}, {runtime.display.eyeSize.x, runtime.display.eyeSize.y}};
    }
    XrCompositionLayerProjection layer{XR_TYPE_COMPOSITION_LAYER_PROJECTION};
    layer.space = runtime.stage;
    layer.viewCount = static_cast<uint32_t>(views.size());
    layer.views = views.data();
    // Needs both the game's wish and a headset that can do it; otherwise the opaque mode is used.
    const bool passthrough = runtime.passthrough && runtime.passthroughMode;
    if (passthrough) {
        // Lets the picture's own alpha decide where the room shows through.
        layer.layerFlags = XR_COMPOSITION_LAYER_BLEND_TEXTURE_SOURCE_ALPHA_BIT;
    }
    if (shows && Renderer::IsDrawing()) {
        runtime.MirrorToWindow();
    }
    const auto* layers = reinterpret_cast<const XrCompositionLayerBaseHeader*>(&layer);
    XrFrameEndInfo info{XR_TYPE_FRAME_END_INFO};
    info.displayTime = runtime.frameState.predictedDisplayTime;
    info.environmentBlendMode = passthrough ? *runtime.passthroughMode : runtime.opaqueMode;
    // The layer is handed over only if both views were filled in.
    info.layerCount = shows ? 1 : 0;
    info.layers = shows ? &layers : nullptr;
    runtime.Check(xrEndFrame(runtime.session, &info), "xrEndFrame");
}

// Null outside a session, as `CreateSwapchains` makes it and `EndSession` releases it.
std::shared_ptr<RenderTarget> OpenXrHeadset::EyeTarget() {
    return mRuntime->eyeTarget;
}

void OpenXrHeadset::SetPassthrough(bool enabled) {
    // Logged only when the wish changes from off to on, so repeated calls do not fill the log.
    if (enabled && !mRuntime->passthroughMode && !mRuntime->passthrough) {
        Log::Info("The headset cannot show the room, so the game stays around the player");
    }
    // Kept even if the headset cannot do it; `SubmitFrame` tests for that in each frame.
    mRuntime->passthrough = enabled;
}

bool OpenXrHeadset::OffersPassthrough() const {
    return mRuntime->passthroughMode.has_value();
}

void OpenXrHeadset::Vibrate(bool rightHand, float seconds) {
    Runtime& runtime = *mRuntime;
    if (!runtime.running || runtime.broken) {
        return;
    }
    XrHapticVibration vibration{XR_TYPE_HAPTIC_VIBRATION};
    // 0.25 seconds gives 250 milliseconds, and so 250,000,000 nanoseconds below.
    const int32_t milliseconds = TruncateToInt(Clamp(seconds, 0.0f, kMaxPulseSeconds) * 1000);
    // Even zero or a negative time gives a pulse of one millisecond. The product is formed in 64
    // bits, where the longest pulse, 10,000,000,000, fits.
    vibration.duration = std::max(milliseconds, 1) * kNanosecondsPerMillisecond;
    // Leaves the frequency to the runtime, which knows the controller's motor.
    vibration.frequency = XR_FREQUENCY_UNSPECIFIED;
    vibration.amplitude = kPulseAmplitude;
    XrHapticActionInfo info{XR_TYPE_HAPTIC_ACTION_INFO};
    info.action = runtime.controls.haptic;
    info.subactionPath = runtime.controls.hands[rightHand ? 1 : 0];
    runtime.Check(xrApplyHapticFeedback(runtime.session, &info, reinterpret_cast<XrHapticBaseHeader*>(&vibration)),
                  "xrApplyHapticFeedback");
}

} // namespace Engine
