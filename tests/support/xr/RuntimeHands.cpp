/*
 * Hand tracking for the test runtime: trackers are made and destroyed for a session, and joint
 * poses are computed on demand from the scripted hand rather than stored. A tracker remembers just
 * its side, and LocateHandJoints uses that to pick the hand from the script, builds the joints in
 * the wrist's space and carries them into the caller's base space. Trackers belong to the instance
 * but need its session, so one can be made only while a session exists. AddHandFunctions publishes
 * the three entry points by name.
 */
#include "support/xr/RuntimeTables.h"

#include <cmath>

namespace Testing::XrTestRuntime {

namespace {

constexpr float kRightAngle = 1.5707964f;
// Metres, the same for every joint of either hand.
constexpr float kJointRadius = 0.01f;
/// Metres across the wrist, for the index, middle, ring and little finger of a right hand, thumb side first.
constexpr float kFingerOffsets[] = {-0.025f, -0.005f, 0.015f, 0.035f};
/// From each finger's base: to its first knuckle, then along its three bones.
constexpr float kPalmLength = 0.07f;
constexpr float kBoneLengths[] = {0.045f, 0.025f, 0.02f};

XrPosef Bent(float angle, XrVector3f position) {
    // About +x by minus the angle, which turns -z, along the finger, towards -y, out of the palm.
    return {{-std::sin(angle / 2), 0, 0, std::cos(angle / 2)}, position};
}

/// In the wrist's space: the hand reaches along -z with its palm down.
std::array<XrPosef, XR_HAND_JOINT_COUNT_EXT> MakeJoints(const Hand& hand, int side) {
    // The offsets are written for a right hand, so a left hand negates x: the index finger's
    // -0.025 becomes +0.025.
    const float mirror = side == 0 ? -1.0f : 1.0f;
    std::array<XrPosef, XR_HAND_JOINT_COUNT_EXT> joints;
    // The wrist joint keeps this identity pose, since the joints are expressed in the wrist's own
    // space; the others are overwritten below.
    joints.fill(Bent(0, {0, 0, 0}));
    joints[XR_HAND_JOINT_PALM_EXT] = Bent(0, {0, 0, -0.05f});
    for (int finger = 0; finger < 4; ++finger) {
        // Each finger has five consecutive joints from metacarpal to tip, so finger 1, the middle
        // one, starts five after the index metacarpal.
        const int first = XR_HAND_JOINT_INDEX_METACARPAL_EXT + finger * 5;
        XrVector3f at{kFingerOffsets[finger] * mirror, 0, -0.02f};
        joints[first] = Bent(0, at);
        at.z -= kPalmLength;
        float angle = 0;
        for (int bone = 0; bone < 3; ++bone) {
            // The bend accumulates, each bone turning by the same amount relative to the one
            // before. With a curl of 1 the bones point at 90, 180 and 270 degrees, which brings
            // the tip back to y -0.025, z -0.065; with a curl of 0 it lies straight ahead at z
            // -0.18.
            angle += hand.curl * kRightAngle;
            joints[first + 1 + bone] = Bent(angle, at);
            // Steps along the direction that Bent gives -z at this angle; the two must agree, or
            // the joints would not point along their bones.
            at = {at.x, at.y - std::sin(angle) * kBoneLengths[bone], at.z - std::cos(angle) * kBoneLengths[bone]};
        }
        // The tip has no bone of its own, so it takes the last bone's angle.
        joints[first + 4] = Bent(angle, at);
    }
    // The thumb reaches out to the side, and its tip to the index finger's as the hand pinches.
    const XrVector3f open{-0.06f * mirror, -0.01f, -0.08f};
    // Read after the finger loop, because the index tip's place depends on the curl.
    const XrVector3f& index = joints[XR_HAND_JOINT_INDEX_TIP_EXT].position;
    joints[XR_HAND_JOINT_THUMB_METACARPAL_EXT] = Bent(0, {-0.03f * mirror, -0.01f, -0.02f});
    joints[XR_HAND_JOINT_THUMB_PROXIMAL_EXT] = Bent(0, {-0.045f * mirror, -0.01f, -0.04f});
    joints[XR_HAND_JOINT_THUMB_DISTAL_EXT] = Bent(0, {-0.055f * mirror, -0.01f, -0.06f});
    // A linear blend from the open position to the index tip. For a straight right hand, a pinch
    // of 0.5 gives (-0.0425, -0.005, -0.13), and a pinch of 1 makes the tips meet.
    joints[XR_HAND_JOINT_THUMB_TIP_EXT] =
        Bent(0, {open.x + (index.x - open.x) * hand.pinch, open.y + (index.y - open.y) * hand.pinch,
                 open.z + (index.z - open.z) * hand.pinch});
    return joints;
}

// Compares the handle as an address without following it, so a stale handle yields null.
Instance* FindInstance(XrSession handle) {
    Instance* instance = State().instance.get();
    return instance && instance->session && reinterpret_cast<Session*>(handle) == instance->session.get() ? instance
                                                                                                          : nullptr;
}

// Walks the set because it is keyed by owning pointers, which a bare handle cannot be looked up
// by.
HandTracker* FindTracker(XrHandTrackerEXT handle) {
    Instance* instance = State().instance.get();
    if (!instance) {
        return nullptr;
    }
    for (const auto& tracker : instance->handTrackers) {
        if (reinterpret_cast<XrHandTrackerEXT>(tracker.get()) == handle) {
            return tracker.get();
        }
    }
    return nullptr;
}

XrResult XRAPI_CALL CreateHandTracker(XrSession handle, const XrHandTrackerCreateInfoEXT* info,
                                      XrHandTrackerEXT* tracker) {
    Instance* instance = FindInstance(handle);
    if (!instance) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (!instance->handTracking) {
        return XR_ERROR_FEATURE_UNSUPPORTED;
    }
    if (info->handJointSet != XR_HAND_JOINT_SET_DEFAULT_EXT ||
        (info->hand != XR_HAND_LEFT_EXT && info->hand != XR_HAND_RIGHT_EXT)) {
        return XR_ERROR_VALIDATION_FAILURE;
    }
    // The handle is the object's address, taken before ownership moves into the set; the move
    // leaves the object where it is.
    auto made = std::make_unique<HandTracker>();
    made->hand = info->hand == XR_HAND_LEFT_EXT ? 0 : 1;
    *tracker = reinterpret_cast<XrHandTrackerEXT>(made.get());
    instance->handTrackers.insert(std::move(made));
    return XR_SUCCESS;
}

XrResult XRAPI_CALL DestroyHandTracker(XrHandTrackerEXT handle) {
    HandTracker* tracker = FindTracker(handle);
    if (!tracker) {
        return XR_ERROR_HANDLE_INVALID;
    }
    std::erase_if(State().instance->handTrackers, [&](const auto& item) { return item.get() == tracker; });
    return XR_SUCCESS;
}

XrResult XRAPI_CALL LocateHandJoints(XrHandTrackerEXT handle, const XrHandJointsLocateInfoEXT* info,
                                     XrHandJointLocationsEXT* locations) {
    const HandTracker* tracker = FindTracker(handle);
    if (!tracker) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (locations->jointCount != XR_HAND_JOINT_COUNT_EXT) {
        return XR_ERROR_VALIDATION_FAILURE;
    }
    const Hand& hand = State().script.hands[static_cast<size_t>(tracker->hand)];
    // A tracker that is still found implies a session: creation requires one, and DestroySession
    // clears the trackers along with it.
    const Session& session = *State().instance->session;
    const Space* base = nullptr;
    for (const auto& space : session.spaces) {
        base = reinterpret_cast<XrSpace>(space.get()) == info->baseSpace ? space.get() : base;
    }
    if (!base) {
        return XR_ERROR_HANDLE_INVALID;
    }
    const Instance& instance = *State().instance;
    // Empty when the base is an action space that has no pose at present.
    const std::optional<XrPosef> origin = WhereIs(instance, session, *base);
    // Joints are reported only to a focused session, even if the script has the hand tracked.
    locations->isActive = hand.tracked && session.state == XR_SESSION_STATE_FOCUSED ? XR_TRUE : XR_FALSE;
    const std::array<XrPosef, XR_HAND_JOINT_COUNT_EXT> joints = MakeJoints(hand, tracker->hand);
    for (uint32_t joint = 0; joint < XR_HAND_JOINT_COUNT_EXT; ++joint) {
        XrHandJointLocationEXT& location = locations->jointLocations[joint];
        // Cleared first, so that a joint without a pose is marked invalid; its pose and radius are
        // then left as the caller had them.
        location.locationFlags = 0;
        if (locations->isActive && origin) {
            // Read from right to left: joint to wrist, wrist to the script's common space, then
            // into the base space. Without rotation, a wrist at height 1.2 seen from a base at 1.6
            // lies at y -0.4.
            location.pose = Compose(Compose(Inverse(*origin), hand.wrist), joints[joint]);
            location.radius = kJointRadius;
            location.locationFlags = XR_SPACE_LOCATION_ORIENTATION_VALID_BIT | XR_SPACE_LOCATION_POSITION_VALID_BIT |
                                     XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT | XR_SPACE_LOCATION_POSITION_TRACKED_BIT;
        }
    }
    return XR_SUCCESS;
}

} // namespace

// The entry points have internal linkage, so this table is how code elsewhere reaches them.
void AddHandFunctions(FunctionTable& table) {
    table.insert({
        {"xrCreateHandTrackerEXT", Cast(&CreateHandTracker)},
        {"xrDestroyHandTrackerEXT", Cast(&DestroyHandTracker)},
        {"xrLocateHandJointsEXT", Cast(&LocateHandJoints)},
    });
}

} // namespace Testing::XrTestRuntime
