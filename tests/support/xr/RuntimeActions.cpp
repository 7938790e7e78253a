/*
 * Plays the input half of an OpenXR runtime from a scripted pair of controllers. An application
 * creates action sets and actions, suggests bindings for interaction profiles, and attaches the
 * sets to its session, which freezes them and picks the profile that the controllers show. Each
 * sync turns the script into states per hand and for both hands together, and the state queries
 * read what the last sync stored. Poses are the exception: `LocateAction` takes them from the
 * script at the moment of the call. Handles are the addresses of objects that belong to the one
 * instance in `State()`.
 */
#include "support/xr/RuntimeTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Testing::XrTestRuntime {

namespace {

constexpr const char* kSimpleProfile = "/interaction_profiles/khr/simple_controller";
constexpr const char* kTouchProfile = "/interaction_profiles/oculus/touch_controller";
// The index in this array is the hand number used throughout: it selects the scripted controller
// and the slot in an action's states.
constexpr const char* kHands[kHandCount] = {"/user/hand/left", "/user/hand/right"};
// From this value on an analogue input counts as pressed, both when a click is derived from the
// trigger and when a boolean action is queried or compared.
constexpr float kPressed = 0.5f;

/// The inputs and outputs of one hand under a profile, after the hand's own path.
std::vector<std::string> ComponentsOf(const std::string& profile, int hand) {
    // Both hands have the same components here, so `hand` matters only for the touch profile.
    if (profile == kSimpleProfile) {
        return {"/input/select/click", "/input/menu/click", "/input/grip/pose", "/input/aim/pose", "/output/haptic"};
    }
    if (profile != kTouchProfile) {
        // With no components to match, `IsBindable` refuses every path of an unknown profile.
        return {};
    }
    std::vector<std::string> components{"/input/squeeze/value",    "/input/trigger/value",    "/input/trigger/touch",
                                        "/input/thumbstick",       "/input/thumbstick/x",     "/input/thumbstick/y",
                                        "/input/thumbstick/click", "/input/thumbstick/touch", "/input/grip/pose",
                                        "/input/aim/pose",         "/output/haptic"};
    // The touch controllers differ in their buttons, so a/click can't be bound on the left hand,
    // nor x/click on the right.
    const std::vector<std::string> buttons =
        hand == 0 ? std::vector<std::string>{"/input/x/click", "/input/x/touch", "/input/y/click", "/input/y/touch",
                                             "/input/menu/click"}
                  : std::vector<std::string>{"/input/a/click", "/input/a/touch", "/input/b/click", "/input/b/touch",
                                             "/input/system/click"};
    components.insert(components.end(), buttons.begin(), buttons.end());
    return components;
}

/// The hand that a path belongs to, and what follows it; nothing for a path of no hand.
std::optional<std::pair<int, std::string>> SplitHand(const std::string& path) {
    for (int hand = 0; hand < kHandCount; ++hand) {
        const std::string prefix = kHands[hand];
        // The slash keeps a longer name, such as /user/hand/leftover, from passing as the left
        // hand. It also stays in the remainder: /user/hand/left/input/aim/pose gives 0 and
        // /input/aim/pose, the form that `ComponentsOf` uses.
        if (path.starts_with(prefix + "/")) {
            return std::pair(hand, path.substr(prefix.size()));
        }
    }
    return std::nullopt;
}

// Looks for an exact match among the components of the path's hand. Suggested bindings must pass
// this test, which is why later code dereferences `SplitHand` of a bound path without checking it.
bool IsBindable(const std::string& profile, const std::string& path) {
    const auto split = SplitHand(path);
    if (!split) {
        return false;
    }
    const std::vector<std::string> components = ComponentsOf(profile, split->first);
    return std::find(components.begin(), components.end(), split->second) != components.end();
}

/// Of a scripted controller, as a float, or as a stick.
XrVector2f ReadInput(const Controller& controller, const std::string& component) {
    // Buttons become 1 or 0 in x, so that `SyncActions` can merge them like analogue values.
    const auto button = [](bool down) { return XrVector2f{down ? 1.0f : 0.0f, 0}; };
    if (component == "/input/select/click") {
        // The click is derived from the analogue trigger: 0.6 reads as 1, and 0.4 as 0.
        return button(controller.trigger >= kPressed);
    }
    if (component == "/input/trigger/value") {
        return {controller.trigger, 0};
    }
    if (component == "/input/trigger/touch") {
        // Any pull counts as a touch, so at 0.1 the trigger is touched but not yet pressed.
        return button(controller.trigger > 0);
    }
    if (component == "/input/squeeze/value") {
        return {controller.squeeze, 0};
    }
    if (component == "/input/thumbstick") {
        return controller.thumbstick;
    }
    if (component == "/input/thumbstick/x") {
        return {controller.thumbstick.x, 0};
    }
    if (component == "/input/thumbstick/y") {
        return {controller.thumbstick.y, 0};
    }
    // x and a share one scripted button, as y and b do below, since a controller has only one of
    // each pair.
    if (component == "/input/x/click" || component == "/input/a/click") {
        return button(controller.lowerButton);
    }
    if (component == "/input/y/click" || component == "/input/b/click") {
        return button(controller.upperButton);
    }
    if (component == "/input/menu/click") {
        return button(controller.menu);
    }
    // Components without a branch, such as the poses, read as zero. A pose action still becomes
    // active through its binding, and `LocateAction` supplies the pose itself.
    return {0, 0};
}

// Compares the handle with the address of the living instance and doesn't follow it, so a value
// that belongs to no living object gives null. The lookups below keep to the same rule.
Instance* Find(XrInstance handle) {
    Instance* instance = State().instance.get();
    return instance && reinterpret_cast<Instance*>(handle) == instance ? instance : nullptr;
}

// The session is reached through its instance, so without an instance no session handle is valid.
Session* FindSession(XrSession handle) {
    Instance* instance = State().instance.get();
    Session* session = instance ? instance->session.get() : nullptr;
    return session && reinterpret_cast<Session*>(handle) == session ? session : nullptr;
}

ActionSet* FindSet(XrActionSet handle) {
    Instance* instance = State().instance.get();
    if (!instance) {
        return nullptr;
    }
    for (const auto& set : instance->actionSets) {
        if (reinterpret_cast<XrActionSet>(set.get()) == handle) {
            return set.get();
        }
    }
    return nullptr;
}

Action* FindAction(XrAction handle) {
    Instance* instance = State().instance.get();
    if (!instance) {
        return nullptr;
    }
    // A handle doesn't tell which set owns the action, so all sets are searched.
    for (const auto& set : instance->actionSets) {
        for (const auto& action : set->actions) {
            if (reinterpret_cast<XrAction>(action.get()) == handle) {
                return action.get();
            }
        }
    }
    return nullptr;
}

/// Which of an action's states a query reads: a hand's, or, without a subaction path, both together.
std::optional<size_t> StateIndex(const Action& action, XrPath subaction) {
    if (subaction == XR_NULL_PATH) {
        // The slot after those of the hands holds the combined state.
        return kHandCount;
    }
    // A hand can be queried on its own only if the action was created with its path, even if a
    // binding for that hand exists.
    if (std::find(action.subactions.begin(), action.subactions.end(), subaction) == action.subactions.end()) {
        return std::nullopt;
    }
    const std::string& text = TextOf(subaction);
    for (int hand = 0; hand < kHandCount; ++hand) {
        if (text == kHands[hand]) {
            return static_cast<size_t>(hand);
        }
    }
    // A declared subaction that is no hand, such as /user/head, has no slot.
    return std::nullopt;
}

XrResult XRAPI_CALL CreateActionSet(XrInstance handle, const XrActionSetCreateInfo* info, XrActionSet* set) {
    Instance* instance = Find(handle);
    if (!instance) {
        return XR_ERROR_HANDLE_INVALID;
    }
    // Names are unique among the existing sets, so a name is free again after `DestroyActionSet`.
    for (const auto& existing : instance->actionSets) {
        if (existing->name == info->actionSetName) {
            return XR_ERROR_NAME_DUPLICATED;
        }
    }
    // The handle is taken before the ownership moves into the instance. Moving a unique_ptr
    // doesn't move the object, so the address stays valid.
    auto made = std::make_unique<ActionSet>();
    made->name = info->actionSetName;
    *set = reinterpret_cast<XrActionSet>(made.get());
    instance->actionSets.insert(std::move(made));
    return XR_SUCCESS;
}

XrResult XRAPI_CALL DestroyActionSet(XrActionSet handle) {
    ActionSet* set = FindSet(handle);
    if (!set) {
        return XR_ERROR_HANDLE_INVALID;
    }
    // The instance owns the set and the set owns its actions, so this ends the life of them all.
    std::erase_if(State().instance->actionSets, [&](const auto& item) { return item.get() == set; });
    return XR_SUCCESS;
}

XrResult XRAPI_CALL CreateAction(XrActionSet setHandle, const XrActionCreateInfo* info, XrAction* action) {
    ActionSet* set = FindSet(setHandle);
    if (!set) {
        return XR_ERROR_HANDLE_INVALID;
    }
    // Attaching freezes a set, so its actions have to be created before `AttachSessionActionSets`.
    if (set->attached) {
        return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    }
    auto made = std::make_unique<Action>();
    // Calls that receive only an action use this pointer to check whether its set is attached, and
    // `DestroyAction` uses it to reach the owner.
    made->set = set;
    made->name = info->actionName;
    made->type = info->actionType;
    // Copied, because the caller's array needs to last only as long as the call.
    made->subactions.assign(info->subactionPaths, info->subactionPaths + info->countSubactionPaths);
    *action = reinterpret_cast<XrAction>(made.get());
    set->actions.push_back(std::move(made));
    return XR_SUCCESS;
}

XrResult XRAPI_CALL DestroyAction(XrAction handle) {
    Action* action = FindAction(handle);
    if (!action) {
        return XR_ERROR_HANDLE_INVALID;
    }
    std::erase_if(action->set->actions, [&](const auto& item) { return item.get() == action; });
    return XR_SUCCESS;
}

XrResult XRAPI_CALL SuggestInteractionProfileBindings(XrInstance handle,
                                                      const XrInteractionProfileSuggestedBinding* suggested) {
    Instance* instance = Find(handle);
    if (!instance) {
        return XR_ERROR_HANDLE_INVALID;
    }
    const std::string& profile = TextOf(suggested->interactionProfile);
    if (profile != kSimpleProfile && profile != kTouchProfile) {
        return XR_ERROR_PATH_UNSUPPORTED;
    }
    // Collected aside and stored only when every entry has passed, so a refused suggestion leaves
    // the profile's earlier bindings in force.
    std::vector<std::pair<Action*, XrPath>> bindings;
    for (uint32_t i = 0; i < suggested->countSuggestedBindings; ++i) {
        Action* action = FindAction(suggested->suggestedBindings[i].action);
        if (!action) {
            return XR_ERROR_HANDLE_INVALID;
        }
        if (action->set->attached) {
            return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
        }
        if (!IsBindable(profile, TextOf(suggested->suggestedBindings[i].binding))) {
            return XR_ERROR_PATH_UNSUPPORTED;
        }
        bindings.emplace_back(action, suggested->suggestedBindings[i].binding);
    }
    // A second suggestion for the same profile replaces the first rather than adding to it. The
    // order of the entries is kept, and `LocateAction` depends on it.
    instance->bindings[suggested->interactionProfile] = std::move(bindings);
    return XR_SUCCESS;
}

XrResult XRAPI_CALL AttachSessionActionSets(XrSession handle, const XrSessionActionSetsAttachInfo* info) {
    Session* session = FindSession(handle);
    if (!session) {
        return XR_ERROR_HANDLE_INVALID;
    }
    // A session gets its sets in one call, and can't be given more later.
    if (!session->attached.empty()) {
        return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    }
    for (uint32_t i = 0; i < info->countActionSets; ++i) {
        ActionSet* set = FindSet(info->actionSets[i]);
        if (!set) {
            return XR_ERROR_HANDLE_INVALID;
        }
        // From here on `CreateAction` and new binding suggestions refuse the set, while syncs and
        // state queries accept it.
        set->attached = true;
        session->attached.push_back(set);
    }
    // The controllers show themselves as the configured profile, if the application knows it, or as the simple one.
    const Instance& instance = *State().instance;
    // The first profile with suggested bindings wins. If touch is configured but only the simple
    // one was suggested, the session gets the simple one; with neither, its profile stays as it
    // was. Suggestions therefore have to come before attaching.
    for (const std::string& profile : {State().settings.interactionProfile, std::string(kSimpleProfile)}) {
        if (instance.bindings.contains(PathOf(profile))) {
            session->profile = PathOf(profile);
            break;
        }
    }
    return XR_SUCCESS;
}

XrResult XRAPI_CALL GetCurrentInteractionProfile(XrSession handle, XrPath topLevel, XrInteractionProfileState* state) {
    Session* session = FindSession(handle);
    if (!session) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (session->attached.empty()) {
        return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    }
    const std::string& hand = TextOf(topLevel);
    // Only the hands are accepted as top level paths, and both report the session's one profile.
    if (hand != kHands[0] && hand != kHands[1]) {
        return XR_ERROR_PATH_UNSUPPORTED;
    }
    state->interactionProfile = session->profile;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL SyncActionsEntry(XrSession handle, const XrActionsSyncInfo* info) {
    Session* session = FindSession(handle);
    if (!session) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (session->lost) {
        return XR_ERROR_SESSION_LOST;
    }
    // All listed sets are checked before anything is refreshed, so an error leaves the action
    // states alone. The list serves only this check: `SyncActions` goes through the sets attached
    // to the session.
    for (uint32_t i = 0; i < info->countActiveActionSets; ++i) {
        const ActionSet* set = FindSet(info->activeActionSets[i].actionSet);
        if (!set) {
            return XR_ERROR_HANDLE_INVALID;
        }
        if (!set->attached) {
            return XR_ERROR_ACTIONSET_NOT_ATTACHED;
        }
    }
    // OpenXR counts this as a success code, so a caller that tests for failure carries on,
    // although nothing was refreshed.
    if (session->state != XR_SESSION_STATE_FOCUSED) {
        return XR_SESSION_NOT_FOCUSED;
    }
    SyncActions(*State().instance, *session, session->time);
    return XR_SUCCESS;
}

// The common start of the state queries. It puts the first failed check into `result`, in the
// order handle, attachment, type and subaction path, and returns an index only if all have passed.
// The queries write to the caller's structure only when they get an index, so a float query of a
// boolean action reports the mismatch and changes nothing.
template <class Info>
std::pair<Action*, std::optional<size_t>> FindState(XrSession handle, const Info* info, XrActionType type,
                                                    XrResult& result) {
    Session* session = FindSession(handle);
    Action* action = session ? FindAction(info->action) : nullptr;
    result = XR_SUCCESS;
    if (!action) {
        result = XR_ERROR_HANDLE_INVALID;
    } else if (!action->set->attached) {
        result = XR_ERROR_ACTIONSET_NOT_ATTACHED;
    } else if (action->type != type) {
        result = XR_ERROR_ACTION_TYPE_MISMATCH;
    } else if (!StateIndex(*action, info->subactionPath)) {
        result = XR_ERROR_PATH_UNSUPPORTED;
    }
    return {action, result == XR_SUCCESS ? StateIndex(*action, info->subactionPath) : std::nullopt};
}

/// The fields that every kind of action state has.
template <class Result>
void CopyChanges(const ActionState& from, Result& state) {
    state.changedSinceLastSync = from.changed ? XR_TRUE : XR_FALSE;
    state.lastChangeTime = from.lastChange;
    state.isActive = from.active ? XR_TRUE : XR_FALSE;
}

XrResult XRAPI_CALL GetActionStateBoolean(XrSession handle, const XrActionStateGetInfo* info,
                                          XrActionStateBoolean* state) {
    XrResult result;
    const auto [action, index] = FindState(handle, info, XR_ACTION_TYPE_BOOLEAN_INPUT, result);
    if (index) {
        const ActionState& from = action->states[*index];
        // A boolean action may be bound to an analogue input: a trigger at 0.7 then reads as true,
        // and at 0.3 as false.
        state->currentState = from.value >= kPressed ? XR_TRUE : XR_FALSE;
        CopyChanges(from, *state);
    }
    return result;
}

XrResult XRAPI_CALL GetActionStateFloat(XrSession handle, const XrActionStateGetInfo* info, XrActionStateFloat* state) {
    XrResult result;
    const auto [action, index] = FindState(handle, info, XR_ACTION_TYPE_FLOAT_INPUT, result);
    if (index) {
        const ActionState& from = action->states[*index];
        // Without a subaction path this is the larger value of the two hands, as merged by
        // `SyncActions`.
        state->currentState = from.value;
        CopyChanges(from, *state);
    }
    return result;
}

XrResult XRAPI_CALL GetActionStateVector2f(XrSession handle, const XrActionStateGetInfo* info,
                                           XrActionStateVector2f* state) {
    XrResult result;
    const auto [action, index] = FindState(handle, info, XR_ACTION_TYPE_VECTOR2F_INPUT, result);
    if (index) {
        const ActionState& from = action->states[*index];
        // Both coordinates come from the same stick, even in the combined state.
        state->currentState = from.vector;
        CopyChanges(from, *state);
    }
    return result;
}

XrResult XRAPI_CALL GetActionStatePose(XrSession handle, const XrActionStateGetInfo* info, XrActionStatePose* state) {
    XrResult result;
    const auto [action, index] = FindState(handle, info, XR_ACTION_TYPE_POSE_INPUT, result);
    if (index) {
        // A pose state in OpenXR has no value or change time, only whether it is active.
        state->isActive = action->states[*index].active ? XR_TRUE : XR_FALSE;
    }
    return result;
}

XrResult XRAPI_CALL ApplyHapticFeedback(XrSession handle, const XrHapticActionInfo* info,
                                        const XrHapticBaseHeader* haptic) {
    Session* session = FindSession(handle);
    Action* action = session ? FindAction(info->action) : nullptr;
    if (!action) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (action->type != XR_ACTION_TYPE_VIBRATION_OUTPUT) {
        return XR_ERROR_ACTION_TYPE_MISMATCH;
    }
    if (!action->set->attached) {
        return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    }
    // The type must be checked before the cast below, which only fits a vibration structure.
    if (haptic->type != XR_TYPE_HAPTIC_VIBRATION) {
        return XR_ERROR_VALIDATION_FAILURE;
    }
    // Without focus the pulse is dropped and not recorded, yet the call doesn't fail.
    if (session->state != XR_SESSION_STATE_FOCUSED) {
        return XR_SESSION_NOT_FOCUSED;
    }
    const auto& vibration = *reinterpret_cast<const XrHapticVibration*>(haptic);
    // Records one pulse for each matching binding. An action bound to both hands gives two without
    // a subaction path, and one if the left hand is named.
    for (const auto& [bound, path] : State().instance->bindings[session->profile]) {
        const auto split = SplitHand(TextOf(path));
        const bool chosen = info->subactionPath == XR_NULL_PATH || TextOf(info->subactionPath) == kHands[split->first];
        if (bound == action && chosen) {
            State().pulses.push_back({kHands[split->first], vibration.duration, vibration.amplitude});
        }
    }
    return XR_SUCCESS;
}

XrResult XRAPI_CALL StopHapticFeedback(XrSession handle, const XrHapticActionInfo* info) {
    // Only the handles are checked; pulses already recorded stay in the list.
    return FindSession(handle) && FindAction(info->action) ? XR_SUCCESS : XR_ERROR_HANDLE_INVALID;
}

} // namespace

// Builds new states for the attached actions from the script as it stands, then compares them with
// the stored ones. `time` is noted as the moment of every change found.
void SyncActions(Instance& instance, Session& session, XrTime time) {
    const Script& script = State().script;
    // Indexing adds an empty list if the profile has no bindings, and the loop over them then
    // finds nothing.
    const std::vector<std::pair<Action*, XrPath>>& bindings = instance.bindings[session.profile];
    for (ActionSet* set : session.attached) {
        for (const auto& action : set->actions) {
            std::array<ActionState, kHandCount + 1> now;
            for (const auto& [bound, path] : bindings) {
                const auto split = SplitHand(TextOf(path));
                // An untracked controller contributes nothing, but the combined state can still be
                // active through the other hand.
                if (bound != action.get() || !script.controllers[split->first].tracked) {
                    continue;
                }
                const XrVector2f input = ReadInput(script.controllers[split->first], split->second);
                // Each input goes into its hand's slot and into the combined one. Where several
                // bindings meet, the largest value wins, and of the vectors the longest, taken
                // whole. With (0.3, 0.4) on the left, of length 0.5, and (0.6, 0) on the right, of
                // length 0.6, the combined vector is (0.6, 0).
                for (ActionState* state : {&now[split->first], &now[kHandCount]}) {
                    state->active = true;
                    state->value = std::max(state->value, input.x);
                    if (std::hypot(input.x, input.y) > std::hypot(state->vector.x, state->vector.y)) {
                        state->vector = input;
                    }
                }
            }
            for (size_t i = 0; i < now.size(); ++i) {
                const ActionState& before = action->states[i];
                const bool boolean = action->type == XR_ACTION_TYPE_BOOLEAN_INPUT;
                // A change needs an active state both before and now, so a controller that appears
                // or vanishes doesn't count as one. A boolean changes only when it crosses
                // `kPressed`: from 0.6 to 0.9 a float action changes and a boolean one doesn't,
                // while from 0.4 to 0.6 both do.
                const bool changed = now[i].active && before.active &&
                                     (boolean ? (now[i].value >= kPressed) != (before.value >= kPressed)
                                              : now[i].value != before.value || now[i].vector.x != before.vector.x ||
                                                    now[i].vector.y != before.vector.y);
                now[i].changed = changed;
                // The whole state is replaced next, so without a change the earlier time has to be
                // carried over.
                now[i].lastChange = changed ? time : before.lastChange;
                action->states[i] = now[i];
            }
        }
    }
}

// Finds the pose for a space made from an action, or nothing if no fitting controller is tracked.
// The first fitting binding in the suggested order wins. With left and right both bound and no
// subaction path, the left pose is used, and the right one while the left is untracked.
std::optional<XrPosef> LocateAction(const Instance& instance, const Session& session, const Space& space) {
    const auto found = instance.bindings.find(session.profile);
    if (found == instance.bindings.end()) {
        return std::nullopt;
    }
    for (const auto& [bound, path] : found->second) {
        const auto split = SplitHand(TextOf(path));
        const bool chosen = space.subaction == XR_NULL_PATH || TextOf(space.subaction) == kHands[split->first];
        const Controller& controller = State().script.controllers[split->first];
        if (bound == space.action && chosen && controller.tracked) {
            // Any bound component other than the aim pose gives the grip pose.
            return split->second == "/input/aim/pose" ? controller.aim : controller.grip;
        }
    }
    return std::nullopt;
}

// Publishes the functions above under their OpenXR names. They are local to this file, so a new
// one can't be reached from outside until it has an entry here. The name xrSyncActions leads to
// `SyncActionsEntry`, which checks the call before it runs `SyncActions`.
void AddActionFunctions(FunctionTable& table) {
    table.insert({
        {"xrCreateActionSet", Cast(&CreateActionSet)},
        {"xrDestroyActionSet", Cast(&DestroyActionSet)},
        {"xrCreateAction", Cast(&CreateAction)},
        {"xrDestroyAction", Cast(&DestroyAction)},
        {"xrSuggestInteractionProfileBindings", Cast(&SuggestInteractionProfileBindings)},
        {"xrAttachSessionActionSets", Cast(&AttachSessionActionSets)},
        {"xrGetCurrentInteractionProfile", Cast(&GetCurrentInteractionProfile)},
        {"xrSyncActions", Cast(&SyncActionsEntry)},
        {"xrGetActionStateBoolean", Cast(&GetActionStateBoolean)},
        {"xrGetActionStateFloat", Cast(&GetActionStateFloat)},
        {"xrGetActionStateVector2f", Cast(&GetActionStateVector2f)},
        {"xrGetActionStatePose", Cast(&GetActionStatePose)},
        {"xrApplyHapticFeedback", Cast(&ApplyHapticFeedback)},
        {"xrStopHapticFeedback", Cast(&StopHapticFeedback)},
    });
}

} // namespace Testing::XrTestRuntime
