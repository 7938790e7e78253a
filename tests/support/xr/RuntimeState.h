#pragma once

// The objects behind the test runtime's handles. A handle is the address of its object; each kind is kept in a set,
// so that a stale or foreign handle is refused rather than followed.

#include "support/xr/TestRuntime.h"

#define XR_USE_GRAPHICS_API_OPENGL
#include <epoxy/gl.h>
#include <openxr/openxr_platform.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Testing::XrTestRuntime {

constexpr XrSystemId kSystemId = 1;
constexpr XrTime kFramePeriod = 11'111'111;
constexpr int kHandCount = 2;

struct ActionSet;

struct ActionState {
    float value = 0;
    XrVector2f vector{0, 0};
    bool active = false;
    bool changed = false;
    XrTime lastChange = 0;
};

struct Action {
    ActionSet* set = nullptr;
    std::string name;
    XrActionType type = XR_ACTION_TYPE_BOOLEAN_INPUT;
    std::vector<XrPath> subactions;
    /// Left, right, and both together.
    std::array<ActionState, kHandCount + 1> states;
};

struct ActionSet {
    std::string name;
    std::vector<std::unique_ptr<Action>> actions;
    bool attached = false;
};

struct Space {
    XrReferenceSpaceType referenceType = XR_REFERENCE_SPACE_TYPE_STAGE;
    /// Null for a reference space.
    Action* action = nullptr;
    XrPath subaction = XR_NULL_PATH;
    XrPosef offset{{0, 0, 0, 1}, {0, 0, 0}};
};

struct Swapchain {
    std::vector<GLuint> images;
    int width = 0;
    int height = 0;
    int64_t format = 0;
    uint32_t next = 0;
    std::deque<uint32_t> acquired;
    bool waited = false;
    std::optional<uint32_t> released;
};

struct Session {
    XrSessionState state = XR_SESSION_STATE_UNKNOWN;
    bool running = false;
    bool exitRequested = false;
    bool lost = false;
    bool frameWaited = false;
    bool frameBegun = false;
    bool shownFirstFrame = false;
    XrTime time = 0;
    /// Metres: the local space's origin lies where the head was when the session began.
    float localHeight = 0;
    XrPath profile = XR_NULL_PATH;
    bool profileReported = false;
    std::vector<ActionSet*> attached;
    std::set<std::unique_ptr<Space>> spaces;
    std::set<std::unique_ptr<Swapchain>> swapchains;
};

struct HandTracker {
    int hand = 0;
};

struct Instance {
    bool handTracking = false;
    std::deque<XrEventDataBuffer> events;
    std::unique_ptr<Session> session;
    std::set<std::unique_ptr<ActionSet>> actionSets;
    std::set<std::unique_ptr<HandTracker>> handTrackers;
    /// By interaction profile: which action each input or output path drives.
    std::map<XrPath, std::vector<std::pair<Action*, XrPath>>> bindings;
};

struct Runtime {
    Settings settings;
    Script script;
    std::vector<std::string> states;
    uint64_t framesEnded = 0;
    std::optional<SubmittedFrame> lastSubmitted;
    std::vector<Pulse> pulses;
    std::string graphicsBinding;
    std::unique_ptr<Instance> instance;
    std::vector<std::string> paths{""};
    std::map<std::string, XrPath> pathIds;
};

Runtime& State();

XrPath PathOf(const std::string& text);
/// Empty for a path that was never made.
const std::string& TextOf(XrPath path);

XrPosef Compose(const XrPosef& a, const XrPosef& b);
XrPosef Inverse(const XrPosef& pose);

/// The entry points, by name; null for one that this runtime does not have.
PFN_xrVoidFunction FindFunction(const std::string& name);

} // namespace Testing::XrTestRuntime
