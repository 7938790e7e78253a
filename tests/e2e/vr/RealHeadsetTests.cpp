/*
 * Plays the whole game through an OpenXR session whose headset, controllers and hands are scripted
 * by the tests. A test launches into a world, waits until VR is enabled, changes the script or the
 * session, and then steps the game so that the change can travel through the runtime. Results are
 * read at both ends: VRManager, the camera and the log on the game's side, and submitted pictures,
 * pulses and frame counts on the runtime's. After each test the runtime must hold no validation
 * messages.
 */
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/xr/Xr.h"
#include "input/vr/HandManagerQuest.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "support/MathMatchers.h"
#include "support/PrivateDisplay.h"
#include "support/game/GameTest.h"
#include "support/render/RenderTest.h"
#include "support/xr/TestRuntime.h"

#include <cstring>

namespace Brickvale {
namespace {

using namespace Engine;
namespace Runtime = Testing::XrTestRuntime;
using testing::IsEmpty;
using Testing::IsNear;

Image ToImage(const Runtime::Picture& picture) {
    Image image(picture.width, picture.height);
    // The byte count comes from the picture, so Image has to hold the same four bytes per pixel:
    // 307200 bytes for an eye of 320 by 240.
    std::memcpy(image.Pixels().data(), picture.rgba.data(), picture.rgba.size());
    return image;
}

/// The whole game with "-oculus", on a display of its own, against the test runtime through the system's loader.
class WithRealHeadset : public Testing::PrivateDisplay, public Testing::GameTest {
protected:
    WithRealHeadset() : PrivateDisplay(640, 360) {
        // Reset comes before the script is edited. The quaternion set below is a turn of -10
        // degrees about z, since sin(-5°) = -0.0871557 and cos(5°) = 0.9961947.
        Runtime::Reset({.eyeWidth = 320, .eyeHeight = 240});
        // Held as a hand rests, the palm a little down: a level palm would keep the menu on the wrist open.
        Runtime::Scripted().controllers[0].aim.orientation = {0, 0, -0.0871557f, 0.9961947f};
        setup.window = {.backend = WindowBackend::Desktop, .width = 640, .height = 360};
        arguments = {"-oculus"};
    }

    /// Drawing is slow, so the headset sees the world only once the player stands in it.
    void LaunchIntoWorld() {
        Launch();
        GetDevice<Renderer>().drawsEveryFrame = false;
        CreateWorld("Test");
        EnterWorld("Test");
        GetDevice<Renderer>().drawsEveryFrame = true;
    }

    // Runs even when a failed ASSERT has ended the test body early.
    void TearDown() override { EXPECT_THAT(Runtime::ValidationMessages(), IsEmpty()); }

    // Dereferences the instance unchecked, so call it once the game has launched.
    static VRManager& VR() { return *VRManager::Instance(); }
};

TEST_F(WithRealHeadset, OculusStartsTheHeadsetWhichShowsTheWorldFollowsTheHeadAndBuzzes) {
    LaunchIntoWorld();
    ASSERT_TRUE(StepUntil([] { return VRManager::IsVREnabled(); }, 60));
    EXPECT_TRUE(log.Contains("Initializing XR..."));
    EXPECT_TRUE(log.Contains("Starting XR..."));
    EXPECT_TRUE(log.Contains("XR[0] : Brickvale test runtime Test headset"));
    EXPECT_TRUE(log.Contains("[VRManager]VR Mode Changed : True - Device : Test headset"));
    EXPECT_FALSE(log.Contains("Initializing XR Failed"));

    // Half a metre to the right in the play area.
    Runtime::Scripted().head.position = {0.5f, 1.6f, 0};
    // The head pose reaches the camera as frames run. z is 0 in both vectors, so the check below
    // says nothing about how depth is converted.
    StepSeconds(1);
    EXPECT_THAT(VR().centerEyeCam->GetNode().LocalPosition(), IsNear(Vector3(0.5f, 1.6f, 0)));
    // Guards the dereferences below, which need a submitted frame.
    ASSERT_TRUE(Runtime::LastSubmitted());
    const Image left = ToImage(Runtime::LastSubmitted()->eyes[0]);
    const Image right = ToImage(Runtime::LastSubmitted()->eyes[1]);
    Testing::SaveShot(left, "real-headset-left");
    Testing::SaveShot(right, "real-headset-right");
    // The sky above and the ground below, and two eyes that see a little apart.
    EXPECT_GT(Testing::CountDifferences(left, right, 10), 100);
    // Compared with a fresh image of the same size, more than half of the pixels must differ: over
    // 38400 of 76800 for a 320 by 240 eye.
    EXPECT_GT(Testing::CountDifferences(left, Image(left.Width(), left.Height()), 10),
              left.Width() * left.Height() / 2);

    VR().Vibrate(0.1f);
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(Runtime::Pulses().size(), 1u);
    EXPECT_EQ(Runtime::Pulses()[0].hand, "/user/hand/right");
}

TEST_F(WithRealHeadset, ATrackedHandPointsAndPinchesInTheGame) {
    LaunchIntoWorld();
    ASSERT_TRUE(StepUntil([] { return VRManager::IsVREnabled(); }, 60));
    // Records the kind and the order of the gestures in one string. An event for the left hand
    // adds "left ", so the wrong hand fails the final comparison too.
    std::string gestures;
    VR().PinchStart.Subscribe(VR(), [&](bool right) { gestures += right ? "pinch " : "left "; });
    VR().PinchEnd.Subscribe(VR(), [&](bool right) { gestures += right ? "release " : "left "; });
    VR().FistStart.Subscribe(VR(), [&](bool right) { gestures += right ? "fist " : "left "; });

    // The controllers are put down, and the right hand is held up ahead.
    Runtime::Script& script = Runtime::Scripted();
    script.controllers[0].tracked = script.controllers[1].tracked = false;
    script.hands[1] = {.tracked = true, .wrist = {{0, 0, 0, 1}, {0.1f, 1.4f, -0.2f}}};
    Step(3);
    EXPECT_EQ(VR().GetPointingDevice(), VRManager::PointingDevice::Hand);
    EXPECT_TRUE(VR().handManager->handsActive);
    EXPECT_TRUE(VR().IsPointInView(VR().rightIndexMarker->Position(), 0));

    // Each pose is held for several frames but must raise its event once; a repeat would show up
    // as an extra word.
    script.hands[1].pinch = 1;
    Step(2);
    script.hands[1].pinch = 0;
    Step(2);
    script.hands[1].curl = 1;
    Step(3);
    EXPECT_EQ(gestures, "pinch release fist ");
}

TEST_F(WithRealHeadset, ALostSessionReturnsToTheFlatGame) {
    LaunchIntoWorld();
    ASSERT_TRUE(StepUntil([] { return VRManager::IsVREnabled(); }, 60));
    Runtime::LoseSession();
    Step(3);
    EXPECT_FALSE(VRManager::IsVREnabled());
    EXPECT_TRUE(log.Contains("[VRManager]VR Mode Changed : False"));
    // Fails if either the eyes or the target is still set on the main camera.
    EXPECT_FALSE(Camera::Main()->eyes || Camera::Main()->target);

    const Vector3 start = Player().GetNode().Position();
    // The key stays down for the whole second, in which the player has to cover more than 3 units.
    Controls().SendKey(Key::W, true);
    StepSeconds(1);
    EXPECT_GT(Distance(Player().GetNode().Position(), start), 3);
}

TEST_F(WithRealHeadset, APausedSessionShowsTheFlatGameAndTheHeadsetTakesOverAgain) {
    LaunchIntoWorld();
    ASSERT_TRUE(StepUntil([] { return VRManager::IsVREnabled(); }, 60));
    Runtime::PauseSession();
    Step(3);
    EXPECT_FALSE(VRManager::IsVREnabled());
    EXPECT_FALSE(Camera::Main()->eyes || Camera::Main()->target);

    Runtime::ResumeSession();
    ASSERT_TRUE(StepUntil([] { return VRManager::IsVREnabled(); }, 10));
    // Counted once VR is back, so the rise checked below comes from frames ended after the resume.
    const uint64_t framesBefore = Runtime::FramesEnded();
    // A new place for the head, so that a pose kept from before the pause would fail the check.
    Runtime::Scripted().head.position = {-0.5f, 1.6f, 0};
    StepSeconds(0.5f);
    EXPECT_GT(Runtime::FramesEnded(), framesBefore);
    EXPECT_THAT(VR().centerEyeCam->GetNode().LocalPosition(), IsNear(Vector3(-0.5f, 1.6f, 0)));
    // One entry from the first start and one from the resume.
    EXPECT_EQ(log.Count("[VRManager]VR Mode Changed : True"), 2u);
}

} // namespace
} // namespace Brickvale
