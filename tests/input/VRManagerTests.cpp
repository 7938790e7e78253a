/*
 * Runs the VR manager against two simulated headsets, one that is slow to load and one that shows
 * hands set by the test. The manager reads the backend as frames are stepped, so a test changes
 * the headset, steps, and then looks at the markers, the log and the recorded events. The tests
 * that need a headset add it themselves; the others work on the manager and its hand manager
 * directly.
 */
#include "engine/input/Input.h"
#include "engine/xr/Xr.h"
#include "input/vr/HandManagerQuest.h"
#include "input/vr/VRManager.h"
#include "support/EngineTest.h"
#include "support/MathMatchers.h"

namespace Brickvale {
namespace {

using namespace Engine;
using testing::ElementsAre;
using Testing::IsNear;

/// Takes three frames to load.
class SlowHeadset final : public XrBackend {
public:
    // The counter is raised before it is compared, so the first three calls are pending and the
    // fourth reports success.
    LoadResult Load() override { return ++mAttempts > 3 ? LoadResult::Loaded : LoadResult::Pending; }
    // The family name stands in capitals in the middle of the id, so finding it must depend
    // neither on case nor on position.
    XrDisplay Display() const override { return {.id = "The OCULUS Display", .deviceName = "Slow"}; }
    XrFrame NextFrame() override { return {}; }

private:
    int mAttempts = 0;
};

/// Sees the hands that a test holds up, and no controllers.
class HandsHeadset final : public XrBackend {
public:
    // Copied into each new frame, so a change made by a test shows in the next one.
    std::array<XrHand, 2> hands;

    LoadResult Load() override { return LoadResult::Loaded; }
    XrDisplay Display() const override { return {.id = "Hands", .deviceName = "Hands"}; }
    XrFrame NextFrame() override {
        XrFrame frame;
        frame.hands = hands;
        return frame;
    }
};

class VRManagerTest : public Testing::EngineTest {
protected:
    VRManagerTest() {
        app.AddDevice<Input>();
        root.AddChild("Rig", [this](Node& rig) {
            vr = &rig.AddComponent<VRManager>();
            vr->handManager = rig.AddComponent<HandManagerQuest>();
            vr->centerEyeCam = rig.AddChild("Eye").AddComponent<Camera>();
            vr->xrControllerLeft = rig.AddChild("Left").AddChild("Controller");
            vr->xrControllerRight = rig.AddChild("Right").AddChild("Controller");
            vr->leftIndexMarker = rig.AddChild("LeftTip");
            vr->rightIndexMarker = rig.AddChild("RightTip");
            vr->cameraIndexMarker = rig.AddChild("EyeMarker");
            vr->vrObjects = {vr->leftIndexMarker};
        });
        vr->VRModeChanged.Subscribe(root, [this](bool enabled) { modes.push_back(enabled); });
    }

    // Passthrough is a static setting and would otherwise carry over into the next test.
    ~VRManagerTest() override { VRManager::SetPTEnabled(false); }

    VRManager* vr = nullptr;
    std::vector<bool> modes;
};

TEST_F(VRManagerTest, StartsOnceTheRuntimeHasLoadedAndStopsAgain) {
    app.AddDevice<Xr>(std::make_unique<SlowHeadset>());
    vr->SetVRMode(true);
    // Asking again while the runtime is still loading must not start it a second time; the log
    // count below checks this.
    vr->SetVRMode(true);
    Step(2);
    EXPECT_FALSE(vr->leftIndexMarker->IsActive());
    Step(3);
    EXPECT_TRUE(vr->leftIndexMarker->IsActive());
    EXPECT_EQ(log.Count("Initializing XR..."), 1u);
    EXPECT_TRUE(log.Contains("[VRManager]VR Mode Changed : True - Device : Slow"));

    vr->ToggleVR();
    Step();
    // The leading false is reported before the headset is running, and the doubled request adds no
    // second true.
    EXPECT_THAT(modes, ElementsAre(false, true, false));
}

TEST_F(VRManagerTest, TheHeadsetsFamilyChoosesTheControllersAndTheirTips) {
    app.AddDevice<Xr>(std::make_unique<SlowHeadset>());
    // The manager stays disabled while its list is replaced and picks the new entries up when it
    // is enabled again.
    vr->SetEnabled(false);
    vr->SetVRMode(true);
    Step(4);
    Node& left = vr->leftProxy->AddChild("Special");
    Node& right = vr->rightProxy->AddChild("Special");
    Node& generic = *vr->xrControllerLeft;
    // The first entry for the headset's family lacks its second node and is reported as missing.
    // The entry for Null belongs to another family, so its nodes are hidden. The last entry is the
    // complete one.
    vr->vrSpecific = {{VRManager::XRDevice::Oculus, {left}},
                      {VRManager::XRDevice::Null, {generic, vr->xrControllerRight}},
                      {VRManager::XRDevice::Oculus, {left, right}}};
    vr->GetNode().SetLocalScale(Vector3::One() * 10);
    vr->SetEnabled(true);
    Step();

    EXPECT_TRUE(log.Contains("VR Specific Object is missing. "));
    EXPECT_FALSE(generic.IsActive());
    // The rig is ten times its size, so 0.7 in the world is 0.07 in the rig's own units.
    EXPECT_THAT(vr->rightIndexMarker->Position(), IsNear(Vector3(0, 0, 0.7f)));
    EXPECT_THAT(vr->cameraIndexMarker->Position(), IsNear(Vector3(0, -1.75f, 4)));
}

TEST_F(VRManagerTest, PassthroughOverridesPostProcessing) {
    // Switched on first, so that the later request for post-processing is the one that has to give
    // way.
    VRManager::SetPTEnabled(true);
    vr->SetPostProcessing(true);
    EXPECT_FALSE(vr->centerEyeCam->postProcessing || vr->centerEyeCam->allowHdr);
    EXPECT_EQ(vr->centerEyeCam->clearMode, ClearMode::Color);
}

TEST_F(VRManagerTest, AFistStartsOnlyInViewButAlwaysEnds) {
    std::string events;
    vr->FistStart.Subscribe(root, [&](bool right) { events += right ? "start " : "wrong hand "; });
    vr->FistEnd.Subscribe(root, [&](bool) { events += "end "; });
    Node& bone = root.AddChild("Bone");
    vr->handManager->rightHandBoneTransforms = {bone};
    vr->handManager->handsActive = true;
    const auto bend = [&](float degrees) {
        bone.SetLocalRotation(Quaternion::FromEuler(degrees, 0, 0));
        Step(2);
    };

    // Seen from the eye at the origin, this is 45 degrees below straight ahead and still in view;
    // at y = -1.3 it is about 52 degrees and out of view.
    vr->rightIndexMarker->SetPosition({0, -1, 1});
    // The sign of the bend does not matter: -45 makes a fist, while 44 falls just short and ends
    // it.
    bend(-45);
    bend(44);
    vr->rightIndexMarker->SetPosition({0, -1.3f, 1});
    bend(45);
    bend(0);
    // The second fist was made out of view and has no start, but opening the hand still reports an
    // end.
    EXPECT_EQ(events, "start end end ");
}

TEST_F(VRManagerTest, ATrackedHandPointsPinchesDragsAndMakesAFist) {
    // Xr owns the backend; the reference is kept to move the hands later.
    auto& headset = dynamic_cast<HandsHeadset&>(app.AddDevice<Xr>(std::make_unique<HandsHeadset>()).Backend());
    vr->SetVRMode(true);
    Step(2);
    std::string events;
    const auto record = [&](Event<bool>& event, std::string name) {
        // The name is captured by value because the parameter is gone once record returns.
        event.Subscribe(root, [&events, name](bool right) { events += name + (right ? "R " : "L "); });
    };
    record(vr->PinchStart, "pinch");
    record(vr->PinchEnd, "/pinch");
    record(vr->DragStart, "drag");
    record(vr->DragEnd, "/drag");
    record(vr->FistStart, "fist");
    record(vr->FistEnd, "/fist");
    record(vr->handManager->HandsActivated, "hands");

    XrHand& right = headset.hands[1];
    right = {.tracked = true, .indexTip = {{0.1f, 0, 0.5f}, Quaternion::Identity()}, .pinchDistance = 0.05f};
    Step(2);
    EXPECT_EQ(vr->GetPointingDevice(), VRManager::PointingDevice::Hand);
    // The marker sits 0.03 ahead of the tracked finger tip.
    EXPECT_THAT(vr->rightIndexMarker->Position(), IsNear(Vector3(0.1f, 0, 0.53f)));

    const auto pinch = [&](float distance, Vector3 tip) {
        right.pinchDistance = distance;
        right.indexTip.position = tip;
        Step();
    };
    // The first pinch opens where it closed and ends as a pinch. The second moves by 0.1 while
    // closed and becomes a drag, which ends as a drag and without a pinch end of its own.
    pinch(0.01f, {0.1f, 0, 0.5f});
    pinch(0.05f, {0.1f, 0, 0.5f});
    pinch(0.015f, {0.1f, 0, 0.5f});
    pinch(0.015f, {0.1f, 0.1f, 0.5f});
    pinch(0.04f, {0.1f, 0.1f, 0.5f});

    right.fingerBends = {90, 90, 90, 90};
    Step(2);
    // One finger straightened to 30 degrees is enough to end the fist.
    right.fingerBends[2] = 30;
    Step(2);
    right.tracked = false;
    Step(2);
    // For HandsActivated the flag means on or off, so the closing "handsL" tells that tracking
    // ended and has nothing to do with the left hand.
    EXPECT_EQ(events, "handsR pinchR /pinchR pinchR dragR /dragR fistR /fistR handsL ");
    EXPECT_FALSE(vr->handManager->handsActive);
}

} // namespace
} // namespace Brickvale
