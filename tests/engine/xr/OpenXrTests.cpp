/*
 * Runs the OpenXR headset device against a scripted runtime. The fixtures reset that runtime, and
 * a HeadsetStarter loads and starts the headset over several frames. A test then changes the
 * script or has the runtime raise an event, steps the app and compares both sides: nodes, camera,
 * input and log in the engine, states and submitted frames in the runtime. Settings and
 * environment variables have to be in place before loading begins, as that is when they are looked
 * at.
 */
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Window.h"
#include "engine/xr/OpenXrHeadset.h"
#include "engine/xr/TrackedPose.h"
#include "engine/xr/Xr.h"
#include "support/MathMatchers.h"
#include "support/PrivateDisplay.h"
#include "support/render/RenderTest.h"
#include "support/xr/TestRuntime.h"

namespace Engine {
namespace {

namespace Runtime = Testing::XrTestRuntime;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using Testing::IsColor;
using testing::IsEmpty;
using Testing::IsNear;

/// Loads and starts the headset as the game does, across frames.
class HeadsetStarter final : public Component {
public:
    void Begin() { StartRoutine(Run()); }

private:
    // Loading spans frames, so the routine waits for it. Start then follows without a look at the
    // result and has to bear a failed load too.
    static Routine Run() {
        Xr& xr = GetDevice<Xr>();
        co_await xr.Load();
        xr.Start();
    }
};

// Copies the bytes as they are. The picture must hold four bytes for each pixel, in the order of
// Color32, and no more than width x height of them.
Image ToImage(const Runtime::Picture& picture) {
    Image image(picture.width, picture.height);
    std::memcpy(image.Pixels().data(), picture.rgba.data(), picture.rgba.size());
    return image;
}

/// On a display of its own: the validation layer knows the GLX binding, which the game has there, but not EGL's.
class RealHeadset : public Testing::PrivateDisplay, public Testing::EngineTest {
protected:
    // PrivateDisplay is the first base, so the display stands before the engine and before the
    // window member that opens on it. The body runs after the members are made, which is early
    // enough for the reset, since loading waits for StartHeadset.
    explicit RealHeadset(const Runtime::Settings& settings = {}) : PrivateDisplay(200, 100) {
        Runtime::Reset(settings);
        head.AddComponent<TrackedPose>(TrackedPose::Source::Head);
        left.AddComponent<TrackedPose>(TrackedPose::Source::LeftHand);
        right.AddComponent<TrackedPose>(TrackedPose::Source::RightHand);
    }

    /// True once the runtime reports the session focused.
    [[nodiscard]] bool StartHeadset() {
        // Each call adds a starter of its own, so a test can start the headset again after it has
        // stopped.
        root.AddComponent<HeadsetStarter>().Begin();
        return StepUntil(
            [] {
                const std::vector<std::string> states = Runtime::StatesReported();
                return !states.empty() && states.back() == "FOCUSED";
            },
            20);
    }

    // A wrong OpenXR call fails the test here even if the test's own expectations held.
    void TearDown() override { EXPECT_THAT(Runtime::ValidationMessages(), IsEmpty()); }

    // The members are made in this order, and some need earlier ones: the camera sits on head, and
    // so moves with the tracked pose.
    Window& window = app.AddDevice<Window>(WindowSettings{.width = 200, .height = 100});
    Renderer& renderer = app.AddDevice<Renderer>();
    Input& input = app.AddDevice<Input>();
    Xr& xr = app.AddDevice<Xr>(std::make_unique<OpenXrHeadset>());
    Node& head = root.AddChild("Head");
    Node& left = root.AddChild("Left");
    Node& right = root.AddChild("Right");
    Camera& camera = head.AddComponent<Camera>();
    // The runtime's own script, not a copy, so a test changes what the runtime reports by writing
    // to it.
    Runtime::Script& script = Runtime::Scripted();
};

TEST_F(RealHeadset, TheSessionGoesThroughItsStatesAndStopsWhenTheRuntimeAsks) {
    ASSERT_TRUE(StartHeadset());
    EXPECT_TRUE(Xr::IsActive());
    EXPECT_EQ(xr.Display()->id, "Brickvale test runtime Test headset");
    EXPECT_EQ(xr.Display()->deviceName, "Test headset");
    EXPECT_EQ(xr.Display()->eyeSize, Vector2Int(96, 80));
    EXPECT_EQ(Runtime::GraphicsBinding(), "GLX");

    Runtime::RequestExit();
    Step(2);
    EXPECT_FALSE(Xr::IsActive() || xr.IsLoaded());
    // Without eyes and a target of its own, the camera draws to the window again.
    EXPECT_FALSE(camera.eyes || camera.target);
    EXPECT_FALSE(Runtime::HasSession());
    EXPECT_THAT(Runtime::StatesReported(),
                ElementsAre("IDLE", "READY", "SYNCHRONIZED", "VISIBLE", "FOCUSED", "STOPPING", "IDLE", "EXITING"));

    // The instance goes as well as the session, so the next start has to create both anew.
    EXPECT_FALSE(Runtime::HasInstance());

    // Asked again, it starts afresh.
    EXPECT_TRUE(StartHeadset());
    EXPECT_THAT(log.Problems(), IsEmpty());
}

TEST_F(RealHeadset, APausedSessionShowsTheGameOnTheScreenUntilTheRuntimeIsReadyAgain) {
    ASSERT_TRUE(StartHeadset());
    Runtime::PauseSession();
    Step(2);
    EXPECT_FALSE(Xr::IsActive());
    // Unlike an exit, a pause keeps the instance and the session, and resuming needs no new load.
    EXPECT_TRUE(xr.IsLoaded() && Runtime::HasSession());
    EXPECT_FALSE(camera.eyes || camera.target);

    const uint64_t framesBefore = Runtime::FramesEnded();
    Runtime::ResumeSession();
    Step(3);
    EXPECT_TRUE(Xr::IsActive());
    EXPECT_TRUE(camera.eyes && camera.target);
    EXPECT_GT(Runtime::FramesEnded(), framesBefore);
    // It is one session throughout: from IDLE it becomes READY again, without EXITING in between.
    EXPECT_THAT(Runtime::StatesReported(),
                ElementsAre("IDLE", "READY", "SYNCHRONIZED", "VISIBLE", "FOCUSED", "STOPPING", "IDLE", "READY",
                            "SYNCHRONIZED", "VISIBLE", "FOCUSED"));
    EXPECT_THAT(log.Problems(), IsEmpty());
}

TEST_F(RealHeadset, EachEyeIsDrawnIntoItsOwnPictureFrameAfterFrame) {
    // A thin post just ahead: each eye sees it towards the nose.
    Node& post = root.AddChild("Post");
    // Each eye is 0.032 from the middle, so at a distance of 0.25 the post appears at a tangent of
    // 0.032 / 0.25 = 0.128 to the side. With 48 columns to a tangent of 1, that is about 6 columns
    // from the centre. Being 0.02 wide, it covers about 4 columns.
    post.SetPosition({0, 1.6f, 0.25f});
    post.SetLocalScale({0.02f, 1, 1});
    post.AddComponent<MeshRenderer>(UnitMeshes::Quad(), Material::Unlit(Color::Red()));
    ASSERT_TRUE(StartHeadset());
    const uint64_t framesBefore = Runtime::FramesEnded();
    Step(100);

    // At least one frame must reach the runtime for each step, or the headset would be left with
    // an old picture.
    EXPECT_GE(Runtime::FramesEnded() - framesBefore, 100u);
    // Has to stop the test, since the frame is read right after.
    ASSERT_TRUE(Runtime::LastSubmitted());
    const Runtime::SubmittedFrame& frame = *Runtime::LastSubmitted();
    const Image leftEye = ToImage(frame.eyes[0]);
    const Image rightEye = ToImage(frame.eyes[1]);
    Testing::SaveShot(leftEye, "headset-left-eye");
    Testing::SaveShot(rightEye, "headset-right-eye");
    ASSERT_EQ(leftEye.Width(), 96);
    EXPECT_TRUE(IsColor(leftEye.At(48 + 6, 40), Color::Red()));
    EXPECT_TRUE(IsColor(rightEye.At(48 - 6, 40), Color::Red()));
    // The mirrored columns must be free, or a post wide enough to cover both of them would pass in
    // either eye.
    EXPECT_FALSE(IsColor(leftEye.At(48 - 6, 40), Color::Red()));
    EXPECT_FALSE(IsColor(rightEye.At(48 + 6, 40), Color::Red()));
    EXPECT_EQ(frame.blendMode, XR_ENVIRONMENT_BLEND_MODE_OPAQUE);
    EXPECT_NEAR(frame.eyePoses[1].position.x - frame.eyePoses[0].position.x, 0.064f, 1e-5f);
    EXPECT_THAT(log.Problems(), IsEmpty());
}

TEST_F(RealHeadset, TheRuntimesPosesMoveTheHeadTheEyesAndTheHands) {
    ASSERT_TRUE(StartHeadset());
    // Turned a quarter to the right, which the runtime counts about its own y axis.
    const float half = 0.7071068f;
    // The runtime's axes are right-handed with -z ahead, the engine's left-handed with +z ahead.
    // So z changes its sign, -0.5 becoming 0.5, and a turn to the right is negative about y here.
    script.head = {{0, -half, 0, half}, {0.3f, 1.7f, -0.5f}};
    script.controllers[1].aim = {{0, 0, 0, 1}, {0.2f, 1.2f, -0.4f}};
    script.controllers[1].grip = {{0, 0, 0, 1}, {0.2f, 1.1f, -0.35f}};
    script.controllers[0].tracked = false;
    Step(2);

    EXPECT_THAT(head.Position(), IsNear(Vector3(0.3f, 1.7f, 0.5f)));
    EXPECT_THAT(head.Forward(), IsNear(Vector3::Right()));
    ASSERT_TRUE(camera.eyes);
    // The eyes are given relative to the head, so neither its position nor its turn shows in them.
    EXPECT_THAT((*camera.eyes)[0].position, IsNear(Vector3(-0.032f, 0, 0)));
    EXPECT_NEAR((*camera.eyes)[1].tanRight, 1, 1e-5f);
    // The node follows the aim pose. The grip pose, 0.1 lower, is handed over separately in the
    // frame.
    EXPECT_THAT(right.Position(), IsNear(Vector3(0.2f, 1.2f, 0.4f)));
    EXPECT_THAT(right.Forward(), IsNear(Vector3::Forward()));
    EXPECT_THAT(xr.Frame()->right.gripPose->position, IsNear(Vector3(0.2f, 1.1f, 0.35f)));
    EXPECT_FALSE(xr.Frame()->left.pose);
    // An untracked hand has no pose, and its node stands at the origin.
    EXPECT_EQ(left.Position(), Vector3());
    EXPECT_THAT(log.Problems(), IsEmpty());
}

TEST_F(RealHeadset, EachControlOfBothHandsReachesTheGame) {
    ASSERT_TRUE(StartHeadset());
    struct Case {
        const char* control;
        void (*press)(Runtime::Controller&);
    };
    // Analogue controls have to count as held too: the trigger at 0.9, the grip at 0.8 and the
    // thumbstick when it is pushed.
    const Case cases[] = {
        {"triggerPressed", [](Runtime::Controller& c) { c.trigger = 0.9f; }},
        {"gripPressed", [](Runtime::Controller& c) { c.squeeze = 0.8f; }},
        {"primaryButton", [](Runtime::Controller& c) { c.lowerButton = true; }},
        {"secondaryButton", [](Runtime::Controller& c) { c.upperButton = true; }},
        {"thumbstick",
         [](Runtime::Controller& c) {
             c.thumbstick = {0.5f, -1};
         }},
    };
    for (const auto& [hand, index] : {std::pair("LeftHand", 0), std::pair("RightHand", 1)}) {
        for (const Case& each : cases) {
            // Doubled braces stand for single ones, which gives paths such as
            // <XRController>{LeftHand}/gripPressed.
            const std::string path = fmt::format("<XRController>{{{}}}/{}", hand, each.control);
            each.press(script.controllers[static_cast<size_t>(index)]);
            Step(2);
            EXPECT_TRUE(input.ControlAt(path).button.held) << path;
            // A fresh controller lets go of everything, so a press cannot carry over into the next
            // case.
            script.controllers[static_cast<size_t>(index)] = {};
            Step(2);
            EXPECT_FALSE(input.ControlAt(path).button.held) << path;
        }
    }
    script.controllers[0].menu = true;
    script.controllers[1].thumbstick = {0.5f, -1};
    Step(2);
    EXPECT_TRUE(input.ControlAt("<XRController>{LeftHand}/menuButton").button.held);
    EXPECT_THAT(input.ControlAt("<XRController>{RightHand}/thumbstick").value, IsNear(Vector2(0.5f, -1)));

    // The flag picks the right hand. OpenXR counts in nanoseconds, so 0.25 seconds become
    // 250,000,000.
    xr.Vibrate(true, 0.25f);
    ASSERT_EQ(Runtime::Pulses().size(), 1u);
    EXPECT_EQ(Runtime::Pulses()[0].hand, "/user/hand/right");
    EXPECT_EQ(Runtime::Pulses()[0].nanoseconds, 250'000'000);
    EXPECT_THAT(log.Problems(), IsEmpty());
}

TEST_F(RealHeadset, ALostSessionLetsGoOfTheHeadsetAndTheWindowShowsTheGameAgain) {
    Node& wall = root.AddChild("Wall");
    // Straight ahead of a camera at the origin, which is where the head returns once the headset
    // is gone.
    wall.SetPosition({0, 0, 1});
    wall.AddComponent<MeshRenderer>(UnitMeshes::Quad(), Material::Unlit(Color::Green()));
    ASSERT_TRUE(StartHeadset());
    EXPECT_TRUE(camera.target);
    // While the session runs, the camera draws into the headset's target, so the window does not
    // show the wall.
    EXPECT_FALSE(IsColor(renderer.Capture().At(100, 50), Color::Green()));
    script.controllers[1].trigger = 1;
    Step(2);
    // Kept by reference across the loss: the control must go on existing and be let go of, not
    // vanish.
    const Control& trigger = input.ControlAt("<XRController>{RightHand}/triggerPressed");
    EXPECT_TRUE(trigger.button.held);

    Runtime::LoseSession();
    Step(2);
    EXPECT_FALSE(Xr::IsActive() || xr.IsLoaded());
    EXPECT_FALSE(Runtime::HasInstance());
    // The script still has the trigger at 1, so the release has to come from the loss itself.
    EXPECT_FALSE(camera.eyes || camera.target || trigger.button.held);
    EXPECT_EQ(head.Position(), Vector3());
    // Exactly one problem may be logged, so the loss must not be reported again with each frame.
    EXPECT_THAT(log.Problems(), ElementsAre(HasSubstr("The headset's session was lost")));

    EXPECT_TRUE(IsColor(renderer.Capture().At(100, 50), Color::Green()));
}

TEST_F(RealHeadset, TrackedHandsShowTheirPinchAndTheirBentFingers) {
    ASSERT_TRUE(StartHeadset());
    script.hands[1] = {.tracked = true, .wrist = {{0, 0, 0, 1}, {0.2f, 1.2f, -0.4f}}, .pinch = 1, .curl = 1};
    Step();
    // Hides the fixture's node of the same name. It refers to the frame of this step, so the
    // checks after the next Step ask for the frame again.
    const XrHand& right = xr.Frame()->hands[1];
    ASSERT_TRUE(right.tracked);
    EXPECT_FALSE(xr.Frame()->hands[0].tracked);
    EXPECT_LT(right.pinchDistance, 0.001f);
    // The wrist's z of -0.4 becomes 0.4, and the palm lies another 0.05 ahead of it.
    EXPECT_THAT(right.palm.position, IsNear(Vector3(0.2f, 1.2f, 0.45f)));
    for (const float bend : right.fingerBends) {
        EXPECT_NEAR(bend, 90, 0.1f);
    }

    // An open hand is checked as well, since values stuck at a full pinch and full bend would pass
    // the first half.
    script.hands[1].pinch = script.hands[1].curl = 0;
    Step();
    EXPECT_GT(xr.Frame()->hands[1].pinchDistance, 0.03f);
    EXPECT_NEAR(xr.Frame()->hands[1].fingerBends[0], 0, 0.1f);
    // A straight finger points ahead of the hand.
    EXPECT_THAT(xr.Frame()->hands[1].indexTip.rotation * Vector3::Forward(), IsNear(Vector3::Forward()));
    EXPECT_THAT(log.Problems(), IsEmpty());
}

// The runtime lacks the stage space, whose origin lies on the floor, so heights have to be worked
// out from the head.
class WithoutAStage : public RealHeadset {
protected:
    WithoutAStage() : RealHeadset({.offersStage = false}) {}
};

TEST_F(WithoutAStage, TheFloorIsTakenToLieAStandingHeightBelowTheHeadAtTheStart) {
    script.head.position = {0, 1.75f, 0};
    ASSERT_TRUE(StartHeadset());
    // The head started at 1.75, which is taken as a standing height of 1.6, so heights are lowered
    // by 0.15. Now 1.85 becomes 1.7, and the hand's 1.2 becomes 1.05. The move to the side is kept
    // as it is.
    script.head.position = {0.2f, 1.85f, 0};
    script.hands[1] = {.tracked = true, .wrist = {{0, 0, 0, 1}, {0.2f, 1.2f, -0.4f}}};
    Step();
    EXPECT_THAT(head.Position(), IsNear(Vector3(0.2f, 1.7f, 0)));
    EXPECT_THAT(xr.Frame()->hands[1].palm.position, IsNear(Vector3(0.2f, 1.05f, 0.45f)));
}

// The runtime does not offer hand tracking, which the headset has to do without rather than fail.
class WithoutHandTracking : public RealHeadset {
protected:
    WithoutHandTracking() : RealHeadset({.offersHandTracking = false}) {}
};

TEST_F(WithoutHandTracking, TheControllersDoThePointingAndTheRestRuns) {
    // The script claims a tracked hand, so a false below comes from the missing support and not
    // from an idle hand.
    script.hands[1].tracked = true;
    ASSERT_TRUE(StartHeadset());
    Step();
    EXPECT_FALSE(xr.Frame()->hands[1].tracked);
    EXPECT_TRUE(log.Contains("The headset does not track hands"));
    EXPECT_TRUE(xr.Frame()->right.pose);
}

// The controllers follow the plainest OpenXR profile, which has a select and a menu button but no
// grip.
class SimpleControllers : public RealHeadset {
protected:
    SimpleControllers() : RealHeadset({.interactionProfile = "/interaction_profiles/khr/simple_controller"}) {}
};

TEST_F(SimpleControllers, SelectIsTheTriggerAndBothHandsHaveAMenuButton) {
    ASSERT_TRUE(StartHeadset());
    // With this profile the script's trigger stands for select, which the game still reads as its
    // trigger.
    script.controllers[0].trigger = 1;
    script.controllers[1].menu = true;
    Step();
    EXPECT_TRUE(xr.Frame()->left.trigger);
    EXPECT_TRUE(xr.Frame()->right.menuButton);
    EXPECT_FALSE(xr.Frame()->right.grip);
    EXPECT_THAT(log.Problems(), IsEmpty());
}

class Passthrough : public RealHeadset, public testing::WithParamInterface<bool> {
protected:
    // GetParam is static and set before the fixture is made, so it can already be used for the
    // base class here.
    Passthrough() : RealHeadset({.offersPassthrough = GetParam()}) {}
};

TEST_P(Passthrough, ShowsTheRoomWhereTheRuntimeBlendsItAndSaysSoWhereNot) {
    ASSERT_TRUE(StartHeadset());
    EXPECT_EQ(xr.OffersPassthrough(), GetParam());
    // As the game clears the eyes for passthrough: the room shows wherever nothing is drawn.
    camera.clearMode = ClearMode::Color;
    camera.backgroundColor = Color::Clear();
    xr.SetPassthrough(true);
    Step();
    // Asking for passthrough where it is not offered must leave an opaque mode, as a runtime
    // refuses frames with a blend mode it does not list.
    EXPECT_EQ(Runtime::LastSubmitted()->blendMode,
              GetParam() ? XR_ENVIRONMENT_BLEND_MODE_ALPHA_BLEND : XR_ENVIRONMENT_BLEND_MODE_OPAQUE);
    // The clear color's alpha reaches the submitted picture in both cases; the blend mode alone
    // decides whether the room shows through.
    EXPECT_EQ(ToImage(Runtime::LastSubmitted()->eyes[0]).At(10, 10).a, 0);
    EXPECT_EQ(log.Contains("The headset cannot show the room"), !GetParam());
    xr.SetPassthrough(false);
    Step();
    EXPECT_EQ(Runtime::LastSubmitted()->blendMode, XR_ENVIRONMENT_BLEND_MODE_OPAQUE);
}

// Runs the test twice, with and without passthrough.
INSTANTIATE_TEST_SUITE_P(Offered, Passthrough, testing::Bool());

using Offscreen = Testing::RenderTest;

TEST_F(Offscreen, TheSessionSharesTheEglContextAndShowsTheEyes) {
    // Without the validation layer, which does not know this binding.
    Runtime::Reset();
    // Unset after the reset and before loading, when the OpenXR loader reads the variable.
    unsetenv("XR_ENABLE_API_LAYERS");
    renderer.drawsEveryFrame = true;
    Xr& xr = app.AddDevice<Xr>(std::make_unique<OpenXrHeadset>());
    root.AddChild("Head").AddComponent<TrackedPose>(TrackedPose::Source::Head);
    root.AddComponent<HeadsetStarter>().Begin();
    // Several frames must have ended, which shows that the loop keeps running on this binding and
    // not just that it starts.
    ASSERT_TRUE(StepUntil([] { return Runtime::FramesEnded() > 3; }, 20));
    EXPECT_TRUE(Xr::IsActive());
    EXPECT_EQ(Runtime::GraphicsBinding(), "EGL");
    EXPECT_TRUE(Runtime::LastSubmitted());
    EXPECT_THAT(log.Problems(), IsEmpty());
    // The session shares the renderer's context, so it is let go of here while that context still
    // exists.
    xr.Unload();
}

// A way in which loading can fail: with runtime false no runtime is found, with true there is one
// but it has no headset. The reason is a part of the message that the log must contain.
struct Missing {
    const char* name;
    bool runtime;
    const char* reason;
};

class WithoutAHeadset : public Testing::RenderTest, public testing::WithParamInterface<Missing> {
protected:
    void TearDown() override { EXPECT_THAT(Runtime::ValidationMessages(), IsEmpty()); }
};

TEST_P(WithoutAHeadset, LoadingFailsAndSaysWhy) {
    Runtime::Reset({.hasHeadset = false});
    if (!GetParam().runtime) {
        // The loader prefers this variable to an installed runtime, so a path that does not exist
        // leaves it with none, whatever the machine has.
        setenv("XR_RUNTIME_JSON", "/nonexistent/runtime.json", 1);
    }
    Xr& xr = app.AddDevice<Xr>(std::make_unique<OpenXrHeadset>());
    root.AddComponent<HeadsetStarter>().Begin();
    Step(2);
    EXPECT_FALSE(xr.IsLoaded() || Xr::IsActive());
    // A load that fails halfway must not leave its instance behind.
    EXPECT_FALSE(Runtime::HasInstance());
    EXPECT_TRUE(log.Contains(GetParam().reason));
}

// The last argument puts the case's name into the test's name, where only letters, digits and
// underscores are allowed.
INSTANTIATE_TEST_SUITE_P(Missing, WithoutAHeadset,
                         testing::Values(Missing{"NoRuntime", false, "No OpenXR runtime was found"},
                                         Missing{"NoHeadset", true, "sees no headset"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The other tests take an empty list of messages as proof of correct calls. That holds only if the
// layer is really loaded and reports, so this one makes a wrong call on purpose.
TEST(ValidationLayer, ReportsAWrongCallSoThatEveryHeadsetTestWouldFailOnOne) {
    Runtime::Reset();
    XrInstanceCreateInfo info{XR_TYPE_INSTANCE_CREATE_INFO};
    // Copies at most one character less than the field holds; the braces above have zeroed the
    // rest, so the name stays terminated.
    std::strncpy(info.applicationInfo.applicationName, "Validation check", XR_MAX_APPLICATION_NAME_SIZE - 1);
    info.applicationInfo.apiVersion = XR_MAKE_VERSION(1, 0, 0);
    XrInstance instance = XR_NULL_HANDLE;
    ASSERT_EQ(xrCreateInstance(&info, &instance), XR_SUCCESS);
    // The wrong type is the mistake: the structure is for instance properties but is marked as
    // system properties.
    XrInstanceProperties properties{XR_TYPE_SYSTEM_PROPERTIES};
    EXPECT_EQ(xrGetInstanceProperties(instance, &properties), XR_ERROR_VALIDATION_FAILURE);
    xrDestroyInstance(instance);
    EXPECT_THAT(Runtime::ValidationMessages(), Contains(HasSubstr("VUID-XrInstanceProperties-type-type")));
}

} // namespace
} // namespace Engine
