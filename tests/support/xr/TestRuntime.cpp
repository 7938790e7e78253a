/*
 * Answers the OpenXR loader as a runtime held in one process-wide `Runtime`, which `State`
 * returns. The loader enters through `xrNegotiateLoaderRuntimeInterface`, takes
 * `GetInstanceProcAddr` from it, and looks up further entry points by name in the table that
 * `FindFunction` builds. Entry points that need an instance check its handle with `Find` before
 * they touch anything. The test's side works on that same state: `Reset` has to come before the
 * application creates its instance, the session functions queue state changes for `PollEvent` to
 * hand out, and the getters at the end read back what was recorded.
 */
#include "support/xr/LoaderInterface.h"
#include "support/xr/RuntimeState.h"
#include "support/xr/RuntimeTables.h"

#include <fmt/format.h>
#include <openxr/openxr_reflection.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Testing::XrTestRuntime {

namespace {

constexpr const char* kRuntimeName = "Brickvale test runtime";

// A handle is the address of the one live `Instance`. It is compared before anything is read
// through it, so a null handle, or any handle while no instance exists, gives null.
Instance* Find(XrInstance handle) {
    Instance* instance = State().instance.get();
    return instance && reinterpret_cast<Instance*>(handle) == instance ? instance : nullptr;
}

// Serves OpenXR's two-call idiom: a call with capacity 0 asks for the count, and a second one
// brings an array of that size. The count is written before the capacity is judged, so a caller
// whose array is too small learns the size it needs. With two items and a capacity of 1 the result
// is `XR_ERROR_SIZE_INSUFFICIENT`, the count is 2, and no item is written.
template <class Item, class Source, class Write>
XrResult FillArray(uint32_t capacity, uint32_t* count, Item* items, const std::vector<Source>& source, Write write) {
    if (!count) {
        return XR_ERROR_VALIDATION_FAILURE;
    }
    *count = static_cast<uint32_t>(source.size());
    if (capacity == 0) {
        return XR_SUCCESS;
    }
    if (capacity < source.size()) {
        return XR_ERROR_SIZE_INSUFFICIENT;
    }
    // `write` fills an existing item in place, so a caller of this template can set chosen fields
    // and leave the `type` and `next` that the application put there.
    for (size_t i = 0; i < source.size(); ++i) {
        write(items[i], source[i]);
    }
    return XR_SUCCESS;
}

// The same two calls for text, with the terminating zero in the count: "/user" has 5 characters
// and reports 6, and a buffer of 5 is refused.
XrResult CopyText(const std::string& text, uint32_t capacity, uint32_t* count, char* buffer) {
    if (!count) {
        return XR_ERROR_VALIDATION_FAILURE;
    }
    *count = static_cast<uint32_t>(text.size() + 1);
    if (capacity == 0) {
        return XR_SUCCESS;
    }
    if (capacity < *count) {
        return XR_ERROR_SIZE_INSUFFICIENT;
    }
    std::memcpy(buffer, text.c_str(), *count);
    return XR_SUCCESS;
}

// Built anew at each call, because the list depends on the current settings. `CreateInstance`
// checks requests against this same list, so what is enumerated and what can be enabled stay in
// step.
std::vector<XrExtensionProperties> Extensions() {
    std::vector<XrExtensionProperties> all;
    const auto add = [&](const char* name, uint32_t version) {
        XrExtensionProperties properties{XR_TYPE_EXTENSION_PROPERTIES};
        // The struct starts zeroed and the copy stops one short of the array's end, so the name
        // stays terminated even when it is cut.
        std::strncpy(properties.extensionName, name, XR_MAX_EXTENSION_NAME_SIZE - 1);
        properties.extensionVersion = version;
        all.push_back(properties);
    };
    add(XR_KHR_OPENGL_ENABLE_EXTENSION_NAME, XR_KHR_opengl_enable_SPEC_VERSION);
    add("XR_MNDX_egl_enable", 1);
    if (State().settings.offersHandTracking) {
        add(XR_EXT_HAND_TRACKING_EXTENSION_NAME, XR_EXT_hand_tracking_SPEC_VERSION);
    }
    return all;
}

XrResult XRAPI_CALL EnumerateInstanceExtensionProperties(const char* layerName, uint32_t capacity, uint32_t* count,
                                                         XrExtensionProperties* properties) {
    // Null or an empty name asks for the runtime's own extensions; a named layer is refused, as
    // this runtime has none.
    if (layerName && *layerName) {
        return XR_ERROR_API_LAYER_NOT_PRESENT;
    }
    return FillArray(capacity, count, properties, Extensions(), [](XrExtensionProperties& to, const auto& from) {
        std::memcpy(to.extensionName, from.extensionName, sizeof(to.extensionName));
        to.extensionVersion = from.extensionVersion;
    });
}

XrResult XRAPI_CALL EnumerateApiLayerProperties(uint32_t, uint32_t* count, XrApiLayerProperties*) {
    *count = 0;
    return XR_SUCCESS;
}

// Allows one instance at a time. The new one stays in a local pointer until every extension has
// passed, so a refused request leaves neither a stored instance nor a written handle.
XrResult XRAPI_CALL CreateInstance(const XrInstanceCreateInfo* info, XrInstance* handle) {
    Runtime& runtime = State();
    if (runtime.instance) {
        return XR_ERROR_LIMIT_REACHED;
    }
    auto instance = std::make_unique<Instance>();
    const std::vector<XrExtensionProperties> offered = Extensions();
    for (uint32_t i = 0; i < info->enabledExtensionCount; ++i) {
        const std::string name = info->enabledExtensionNames[i];
        const bool known = std::any_of(offered.begin(), offered.end(),
                                       [&](const XrExtensionProperties& p) { return name == p.extensionName; });
        // Debug utils is accepted although `Extensions` does not list it, so an application that
        // enables it still gets its instance.
        if (!known && name != XR_EXT_DEBUG_UTILS_EXTENSION_NAME) {
            return XR_ERROR_EXTENSION_NOT_PRESENT;
        }
        // Remembered for `GetSystemProperties`, which reports hand tracking by what this instance
        // enabled and not by the setting alone.
        instance->handTracking |= name == XR_EXT_HAND_TRACKING_EXTENSION_NAME;
    }
    *handle = reinterpret_cast<XrInstance>(instance.get());
    runtime.instance = std::move(instance);
    return XR_SUCCESS;
}

XrResult XRAPI_CALL DestroyInstance(XrInstance handle) {
    if (!Find(handle)) {
        return XR_ERROR_HANDLE_INVALID;
    }
    // The instance owns its event queue and its session, so both go with it, and `Find` refuses
    // the old handle from here on.
    State().instance.reset();
    return XR_SUCCESS;
}

XrResult XRAPI_CALL GetInstanceProperties(XrInstance handle, XrInstanceProperties* properties) {
    if (!Find(handle)) {
        return XR_ERROR_HANDLE_INVALID;
    }
    properties->runtimeVersion = XR_MAKE_VERSION(1, 0, 0);
    std::strncpy(properties->runtimeName, kRuntimeName, XR_MAX_RUNTIME_NAME_SIZE - 1);
    return XR_SUCCESS;
}

// Hands out one event a call, oldest first. An empty queue is reported as `XR_EVENT_UNAVAILABLE`,
// which is a success code, so callers must compare with `XR_SUCCESS` to know that the buffer was
// filled.
XrResult XRAPI_CALL PollEvent(XrInstance handle, XrEventDataBuffer* event) {
    Instance* instance = Find(handle);
    if (!instance) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (instance->events.empty()) {
        return XR_EVENT_UNAVAILABLE;
    }
    *event = instance->events.front();
    instance->events.pop_front();
    return XR_SUCCESS;
}

XrResult XRAPI_CALL ResultToString(XrInstance, XrResult value, char buffer[XR_MAX_RESULT_STRING_SIZE]) {
// The reflection header's list macro calls this once for each enumerator, which makes one `case`
// each, and `#name` turns the enumerator into its text. The `default` follows straight after the
// last case.
#define BV_RESULT_NAME(name, number)                                                                                   \
    case name:                                                                                                         \
        std::snprintf(buffer, XR_MAX_RESULT_STRING_SIZE, "%s", #name);                                                 \
        return XR_SUCCESS;
    switch (value) {
        // A value outside the list is written with its number: 1234 becomes "XR_UNKNOWN_1234".
        XR_LIST_ENUM_XrResult(BV_RESULT_NAME) default
            : std::snprintf(buffer, XR_MAX_RESULT_STRING_SIZE, "XR_UNKNOWN_%d", static_cast<int>(value));
        return XR_SUCCESS;
    }
#undef BV_RESULT_NAME
}

XrResult XRAPI_CALL StructureTypeToString(XrInstance, XrStructureType value, char buffer[XR_MAX_STRUCTURE_NAME_SIZE]) {
// Works as the macro in `ResultToString` does, over the structure types and with their own buffer
// size.
#define BV_TYPE_NAME(name, number)                                                                                     \
    case name:                                                                                                         \
        std::snprintf(buffer, XR_MAX_STRUCTURE_NAME_SIZE, "%s", #name);                                                \
        return XR_SUCCESS;
    switch (value) {
        XR_LIST_ENUM_XrStructureType(BV_TYPE_NAME) default
            : std::snprintf(buffer, XR_MAX_STRUCTURE_NAME_SIZE, "XR_UNKNOWN_STRUCTURE_TYPE_%d",
                            static_cast<int>(value));
        return XR_SUCCESS;
    }
#undef BV_TYPE_NAME
}

XrResult XRAPI_CALL GetSystem(XrInstance handle, const XrSystemGetInfo* info, XrSystemId* system) {
    if (!Find(handle)) {
        return XR_ERROR_HANDLE_INVALID;
    }
    // The setting is read at each call, so a test without a headset still gets an instance and
    // fails first here.
    if (info->formFactor != XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY || !State().settings.hasHeadset) {
        return XR_ERROR_FORM_FACTOR_UNAVAILABLE;
    }
    *system = kSystemId;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL GetSystemProperties(XrInstance handle, XrSystemId system, XrSystemProperties* properties) {
    Instance* instance = Find(handle);
    if (!instance) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (system != kSystemId) {
        return XR_ERROR_SYSTEM_INVALID;
    }
    properties->systemId = kSystemId;
    properties->vendorId = 0;
    std::strncpy(properties->systemName, State().settings.systemName.c_str(), XR_MAX_SYSTEM_NAME_SIZE - 1);
    properties->graphicsProperties = {4096, 4096, 1};
    properties->trackingProperties = {XR_TRUE, XR_TRUE};
    // The application may chain further structs behind this one. Each starts with the same `type`
    // and `next`, so the chain can be walked through the base struct; types that are not known
    // here are passed over unchanged.
    for (auto* next = static_cast<XrBaseOutStructure*>(properties->next); next; next = next->next) {
        if (next->type == XR_TYPE_SYSTEM_HAND_TRACKING_PROPERTIES_EXT) {
            reinterpret_cast<XrSystemHandTrackingPropertiesEXT*>(next)->supportsHandTracking =
                instance->handTracking ? XR_TRUE : XR_FALSE;
        }
    }
    return XR_SUCCESS;
}

XrResult XRAPI_CALL EnumerateEnvironmentBlendModes(XrInstance handle, XrSystemId system, XrViewConfigurationType type,
                                                   uint32_t capacity, uint32_t* count, XrEnvironmentBlendMode* modes) {
    if (!Find(handle)) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (system != kSystemId) {
        return XR_ERROR_SYSTEM_INVALID;
    }
    if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) {
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    }
    // Opaque is offered in any case and comes first; alpha blending joins it when the settings
    // offer passthrough, which makes the count 1 or 2.
    std::vector<XrEnvironmentBlendMode> offered{XR_ENVIRONMENT_BLEND_MODE_OPAQUE};
    if (State().settings.offersPassthrough) {
        offered.push_back(XR_ENVIRONMENT_BLEND_MODE_ALPHA_BLEND);
    }
    return FillArray(capacity, count, modes, offered, [](auto& to, auto from) { to = from; });
}

XrResult XRAPI_CALL EnumerateViewConfigurations(XrInstance handle, XrSystemId system, uint32_t capacity,
                                                uint32_t* count, XrViewConfigurationType* types) {
    if (!Find(handle)) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (system != kSystemId) {
        return XR_ERROR_SYSTEM_INVALID;
    }
    return FillArray(capacity, count, types, std::vector{XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO},
                     [](auto& to, auto from) { to = from; });
}

XrResult XRAPI_CALL GetViewConfigurationProperties(XrInstance handle, XrSystemId system, XrViewConfigurationType type,
                                                   XrViewConfigurationProperties* properties) {
    if (!Find(handle)) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO || system != kSystemId) {
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    }
    properties->viewConfigurationType = type;
    properties->fovMutable = XR_FALSE;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL EnumerateViewConfigurationViews(XrInstance handle, XrSystemId system, XrViewConfigurationType type,
                                                    uint32_t capacity, uint32_t* count,
                                                    XrViewConfigurationView* views) {
    if (!Find(handle)) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO || system != kSystemId) {
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    }
    const Settings& settings = State().settings;
    const auto width = static_cast<uint32_t>(settings.eyeWidth);
    const auto height = static_cast<uint32_t>(settings.eyeHeight);
    // The two numbers only make `FillArray` write two views, one for each eye; their values are
    // not used. Both views get the same size, by default 96 by 80.
    return FillArray(capacity, count, views, std::vector<int>{0, 1}, [&](XrViewConfigurationView& view, int) {
        view.recommendedImageRectWidth = width;
        view.recommendedImageRectHeight = height;
        view.maxImageRectWidth = 4096;
        view.maxImageRectHeight = 4096;
        view.recommendedSwapchainSampleCount = 1;
        view.maxSwapchainSampleCount = 1;
    });
}

XrResult XRAPI_CALL GetOpenGLGraphicsRequirements(XrInstance handle, XrSystemId system,
                                                  XrGraphicsRequirementsOpenGLKHR* requirements) {
    if (!Find(handle)) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (system != kSystemId) {
        return XR_ERROR_SYSTEM_INVALID;
    }
    requirements->minApiVersionSupported = XR_MAKE_VERSION(3, 3, 0);
    requirements->maxApiVersionSupported = XR_MAKE_VERSION(4, 6, 0);
    return XR_SUCCESS;
}

XrResult XRAPI_CALL StringToPath(XrInstance handle, const char* text, XrPath* path) {
    if (!Find(handle)) {
        return XR_ERROR_HANDLE_INVALID;
    }
    // The text has to start with a slash, must not end with one and must not hold two in a row.
    // "/user/hand/left" passes; "user", "/user/", "/a//b" and a lone "/" are refused.
    const std::string value = text;
    if (value.empty() || value[0] != '/' || value.back() == '/' || value.find("//") != std::string::npos) {
        return XR_ERROR_PATH_FORMAT_INVALID;
    }
    *path = PathOf(value);
    return XR_SUCCESS;
}

XrResult XRAPI_CALL PathToString(XrInstance handle, XrPath path, uint32_t capacity, uint32_t* count, char* buffer) {
    if (!Find(handle)) {
        return XR_ERROR_HANDLE_INVALID;
    }
    // `TextOf` answers an id beyond the table with entry 0, and an empty text is what marks a path
    // as invalid here.
    const std::string& text = TextOf(path);
    if (text.empty()) {
        return XR_ERROR_PATH_INVALID;
    }
    return CopyText(text, capacity, count, buffer);
}

// Three functions can be looked up without an instance, since an application needs them before it
// has one; other names require the live handle. The result is nulled first, so a failed lookup
// leaves no stale pointer behind.
XrResult XRAPI_CALL GetInstanceProcAddr(XrInstance instance, const char* name, PFN_xrVoidFunction* function) {
    const std::string wanted = name;
    const bool global = wanted == "xrEnumerateInstanceExtensionProperties" ||
                        wanted == "xrEnumerateApiLayerProperties" || wanted == "xrCreateInstance";
    *function = nullptr;
    if (!global && !Find(instance)) {
        return XR_ERROR_HANDLE_INVALID;
    }
    *function = FindFunction(wanted);
    return *function ? XR_SUCCESS : XR_ERROR_FUNCTION_UNSUPPORTED;
}

} // namespace

// Constructed on first use and kept until the process ends. `Reset` assigns into this object and
// does not replace it, so references to the `Runtime` itself stay valid.
Runtime& State() {
    static Runtime runtime;
    return runtime;
}

// Interns a text. The next free index is offered as its id, and `emplace` keeps the old entry when
// the text is already known, so equal texts share one id and `paths[id]` leads back to the text.
// The map and the list must therefore grow together. `Reset` clears both, and an id from before it
// may then stand for another text.
XrPath PathOf(const std::string& text) {
    Runtime& runtime = State();
    const auto [place, added] = runtime.pathIds.emplace(text, runtime.paths.size());
    if (added) {
        runtime.paths.push_back(text);
    }
    return place->second;
}

// Needs an entry 0 to be there from the start, as that is the answer to an id that was not handed
// out.
const std::string& TextOf(XrPath path) {
    const Runtime& runtime = State();
    return path < runtime.paths.size() ? runtime.paths[path] : runtime.paths[0];
}

// Gives the pose that applies `b` first and then `a`: with `b` given in the space of `a`, the
// result is `b` in the space that `a` is given in. The order matters, and `a` must hold a unit
// quaternion, because nothing is normalised here.
XrPosef Compose(const XrPosef& a, const XrPosef& b) {
    const XrQuaternionf& q = a.orientation;
    const XrQuaternionf& r = b.orientation;
    const XrVector3f& v = b.position;
    // q * v * q^-1, expanded.
    const float tx = 2 * (q.y * v.z - q.z * v.y);
    // (tx, ty, tz) is twice the cross product of q and v, and the turned vector is v + w * t + q x
    // t. For a quarter turn about y, q is (0, 0.707, 0, 0.707); v = (0, 0, -1) gives t = (-1.414,
    // 0, 0) and ends at (-1, 0, 0), so forward becomes left.
    const float ty = 2 * (q.z * v.x - q.x * v.z);
    const float tz = 2 * (q.x * v.y - q.y * v.x);
    const XrVector3f turned{v.x + q.w * tx + (q.y * tz - q.z * ty), v.y + q.w * ty + (q.z * tx - q.x * tz),
                            v.z + q.w * tz + (q.x * ty - q.y * tx)};
    const XrQuaternionf product{
        q.w * r.x + q.x * r.w + q.y * r.z - q.z * r.y, q.w * r.y - q.x * r.z + q.y * r.w + q.z * r.x,
        q.w * r.z + q.x * r.y - q.y * r.x + q.z * r.w, q.w * r.w - q.x * r.x - q.y * r.y - q.z * r.z};
    return {product, {a.position.x + turned.x, a.position.y + turned.y, a.position.z + turned.z}};
}

// The conjugate undoes the rotation only for a unit quaternion. The position has to be turned back
// before it is negated: for a quarter turn about y at (0, 0, -1), turning back gives (1, 0, 0), so
// the inverse sits at (-1, 0, 0). Composing it with the pose then gives the origin.
XrPosef Inverse(const XrPosef& pose) {
    const XrQuaternionf& q = pose.orientation;
    const XrPosef turnedBack{{-q.x, -q.y, -q.z, q.w}, {0, 0, 0}};
    const XrPosef moved = Compose(turnedBack, {{0, 0, 0, 1}, pose.position});
    return {turnedBack.orientation, {-moved.position.x, -moved.position.y, -moved.position.z}};
}

// The table is built once, on the first lookup, and does not depend on settings or on an instance,
// so it outlives `Reset`. Pointers are stored under one common type and must be cast back to their
// real signature before a call. An unknown name gives null, which `GetInstanceProcAddr` turns into
// `XR_ERROR_FUNCTION_UNSUPPORTED`.
PFN_xrVoidFunction FindFunction(const std::string& name) {
    static const std::map<std::string, PFN_xrVoidFunction> functions = [] {
        std::map<std::string, PFN_xrVoidFunction> all{
            {"xrGetInstanceProcAddr", Cast(&GetInstanceProcAddr)},
            {"xrEnumerateInstanceExtensionProperties", Cast(&EnumerateInstanceExtensionProperties)},
            {"xrEnumerateApiLayerProperties", Cast(&EnumerateApiLayerProperties)},
            {"xrCreateInstance", Cast(&CreateInstance)},
            {"xrDestroyInstance", Cast(&DestroyInstance)},
            {"xrGetInstanceProperties", Cast(&GetInstanceProperties)},
            {"xrPollEvent", Cast(&PollEvent)},
            {"xrResultToString", Cast(&ResultToString)},
            {"xrStructureTypeToString", Cast(&StructureTypeToString)},
            {"xrGetSystem", Cast(&GetSystem)},
            {"xrGetSystemProperties", Cast(&GetSystemProperties)},
            {"xrEnumerateEnvironmentBlendModes", Cast(&EnumerateEnvironmentBlendModes)},
            {"xrEnumerateViewConfigurations", Cast(&EnumerateViewConfigurations)},
            {"xrGetViewConfigurationProperties", Cast(&GetViewConfigurationProperties)},
            {"xrEnumerateViewConfigurationViews", Cast(&EnumerateViewConfigurationViews)},
            {"xrGetOpenGLGraphicsRequirementsKHR", Cast(&GetOpenGLGraphicsRequirements)},
            {"xrStringToPath", Cast(&StringToPath)},
            {"xrPathToString", Cast(&PathToString)},
        };
        AddSessionFunctions(all);
        AddActionFunctions(all);
        AddHandFunctions(all);
        return all;
    }();
    const auto found = functions.find(name);
    return found == functions.end() ? nullptr : found->second;
}

namespace {

/// Where the validation layer writes; it opens the file once, on its first message, and keeps it.
const std::filesystem::path& ValidationFile() {
    // The process id keeps test processes that run side by side from writing to the same file.
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / fmt::format("brickvale-xr-validation-{}.txt", getpid());
    // Constructed after `file` and so destroyed before it, which means the path is still there
    // when the destructor uses it. The overload with an error code does not throw when the file
    // cannot be removed.
    static const struct Remover {
        ~Remover() {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    } remover;
    return file;
}

// Gives an empty text when the file cannot be opened, as before the layer has written its first
// message.
std::string ReadValidationFile() {
    std::ifstream stream(ValidationFile());
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The file's size in bytes at the last `Reset`. Because the file is kept from test to test, this
// offset is what separates one test's messages from earlier ones: with 1200 bytes at `Reset` and
// 1500 now, the last 300 are read.
size_t gValidationStart = 0;

} // namespace

void Reset(const Settings& settings) {
    Runtime& runtime = State();
    // Drops the instance, its session, the script, the paths and all that was recorded in one
    // assignment. The settings must be stored after it, or they would be overwritten with the
    // defaults.
    runtime = Runtime();
    runtime.settings = settings;
    // The loader and the layer take these from the environment when they start up for an instance,
    // so changing them later does not affect one that is already running. The 1 replaces a value
    // that the developer's shell may have set.
    setenv("XR_RUNTIME_JSON", BRICKVALE_TEST_XR_MANIFEST, 1);
    setenv("XR_ENABLE_API_LAYERS", "XR_APILAYER_LUNARG_core_validation", 1);
    setenv("XR_CORE_VALIDATION_EXPORT_TYPE", "text", 1);
    setenv("XR_CORE_VALIDATION_FILE_NAME", ValidationFile().c_str(), 1);
    gValidationStart = ReadValidationFile().size();
}

std::vector<std::string> ValidationMessages() {
    // The file may only grow after `Reset`, since `substr` throws when the offset lies past the
    // end.
    std::istringstream text(ReadValidationFile().substr(gValidationStart));
    std::vector<std::string> messages;
    for (std::string line; std::getline(text, line);) {
        // Other lines in the file are skipped, so the size of the result counts the lines that
        // open with this prefix.
        if (line.starts_with("[VALID_")) {
            messages.push_back(line);
        }
    }
    return messages;
}

Script& Scripted() {
    return State().script;
}

void LoseSession() {
    Runtime& runtime = State();
    // The flag makes a second call do nothing, so one loss queues one event.
    if (runtime.instance && runtime.instance->session && !runtime.instance->session->lost) {
        Session& session = *runtime.instance->session;
        session.lost = true;
        SetSessionState(*runtime.instance, XR_SESSION_STATE_LOSS_PENDING);
    }
}

// Does nothing unless the session is running. The flag is what sets this apart from
// `PauseSession`, which reports the same stopping state.
void RequestExit() {
    Runtime& runtime = State();
    if (runtime.instance && runtime.instance->session && runtime.instance->session->running) {
        runtime.instance->session->exitRequested = true;
        SetSessionState(*runtime.instance, XR_SESSION_STATE_STOPPING);
    }
}

void PauseSession() {
    Runtime& runtime = State();
    if (runtime.instance && runtime.instance->session && runtime.instance->session->running) {
        SetSessionState(*runtime.instance, XR_SESSION_STATE_STOPPING);
    }
}

// Works from the idle state alone. Called right after `PauseSession`, while the state is still
// stopping, it does nothing.
void ResumeSession() {
    Runtime& runtime = State();
    if (runtime.instance && runtime.instance->session && runtime.instance->session->state == XR_SESSION_STATE_IDLE) {
        SetSessionState(*runtime.instance, XR_SESSION_STATE_READY);
    }
}

bool HasInstance() {
    return State().instance != nullptr;
}

std::string GraphicsBinding() {
    return State().graphicsBinding;
}

// The instance is tested first, as there is no session to ask for without one.
bool HasSession() {
    return HasInstance() && State().instance->session;
}

std::vector<std::string> StatesReported() {
    return State().states;
}

uint64_t FramesEnded() {
    return State().framesEnded;
}

// The reference leads into the live state, so it shows a later frame once that is recorded, and
// nothing after `Reset`. Copy the value to compare two frames.
const std::optional<SubmittedFrame>& LastSubmitted() {
    return State().lastSubmitted;
}

std::vector<Pulse> Pulses() {
    return State().pulses;
}

} // namespace Testing::XrTestRuntime

// The one entry point that the loader finds by its exported name, hence the C linkage. Both
// pointers are tested before their fields, and a refusal leaves the request as it was.
extern "C" XrResult xrNegotiateLoaderRuntimeInterface(const XrNegotiateLoaderInfo* loaderInfo,
                                                      XrNegotiateRuntimeRequest* runtimeRequest) {
    // The struct types, versions and sizes must match exactly, while the versions on offer need
    // only overlap: this runtime's interface version has to lie within the loader's range, and the
    // loader's API range has to meet the one from 1.0.0 to the headers' current version.
    if (!loaderInfo || !runtimeRequest || loaderInfo->structType != XR_LOADER_INTERFACE_STRUCT_LOADER_INFO ||
        loaderInfo->structVersion != kLoaderInfoStructVersion || loaderInfo->structSize != sizeof(*loaderInfo) ||
        runtimeRequest->structType != XR_LOADER_INTERFACE_STRUCT_RUNTIME_REQUEST ||
        runtimeRequest->structVersion != kRuntimeRequestStructVersion ||
        runtimeRequest->structSize != sizeof(*runtimeRequest) ||
        loaderInfo->minInterfaceVersion > kLoaderRuntimeInterfaceVersion ||
        loaderInfo->maxInterfaceVersion < kLoaderRuntimeInterfaceVersion ||
        loaderInfo->minApiVersion > XR_CURRENT_API_VERSION || loaderInfo->maxApiVersion < XR_MAKE_VERSION(1, 0, 0)) {
        return XR_ERROR_INITIALIZATION_FAILED;
    }
    runtimeRequest->runtimeInterfaceVersion = kLoaderRuntimeInterfaceVersion;
    runtimeRequest->runtimeApiVersion = XR_CURRENT_API_VERSION;
    runtimeRequest->getInstanceProcAddr =
        reinterpret_cast<PFN_xrGetInstanceProcAddr>(Testing::XrTestRuntime::FindFunction("xrGetInstanceProcAddr"));
    return XR_SUCCESS;
}
