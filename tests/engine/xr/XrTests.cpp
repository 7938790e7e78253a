/*
 * Feeds keyboard, mouse and wheel input to a two-eyed camera rig and compares captured frames,
 * button states and node poses with expected values, then does the same for a video clip drawn
 * into a material. Input is queued first and takes effect in the Step that follows, so
 * expectations come after a Step.
 */
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/xr/TrackedPose.h"
#include "engine/xr/VideoPlayer.h"
#include "engine/xr/Xr.h"
#include "support/MathMatchers.h"
#include "support/render/RenderTest.h"

namespace Engine {
namespace {

using Testing::IsColor;
using Testing::IsNear;

class Headset : public Testing::RenderTest {
protected:
    Headset() : RenderTest(200, 100) {
        head.AddComponent<TrackedPose>(TrackedPose::Source::Head);
        hand.AddComponent<TrackedPose>(TrackedPose::Source::RightHand);
    }

    Input& input = app.AddDevice<Input>();
    // Members are built in this order: the camera needs head, and the constructor body adds the
    // pose components once both nodes exist.
    Xr& xr = Xr::AddTo(app, true);
    Node& head = root.AddChild("Head");
    Node& hand = root.AddChild("Hand");
    Camera& camera = head.AddComponent<Camera>();
};

TEST_F(Headset, EachEyeSeesANearThingTowardsTheNose) {
    Node& post = root.AddChild("Post");
    post.SetPosition({0, 1.6f, 0.2f});
    post.SetLocalScale({0.02f, 1, 1});
    post.AddComponent<MeshRenderer>(UnitMeshes::Quad(), Material::Unlit(Color::Red()));
    Step();

    // The 200 pixel frame holds two views centred at x = 50 and x = 150. A near post straight
    // ahead shifts right in the left view (58) and left in the right view (142); the check at 50
    // rules out two identical, unshifted views.
    const Image stereo = Capture();
    EXPECT_TRUE(IsColor(stereo.At(50 + 8, 50), Color::Red()));
    EXPECT_TRUE(IsColor(stereo.At(150 - 8, 50), Color::Red()));
    EXPECT_FALSE(IsColor(stereo.At(50, 50), Color::Red()));
}

TEST_F(Headset, StoppingLetsGoOfButtonsPosesAndStereo) {
    input.SendKey(Key::E, true);
    Step(2);
    const Control& trigger = input.ControlAt("<XRController>{RightHand}/triggerPressed");
    EXPECT_TRUE(trigger.button.held);
    EXPECT_TRUE(camera.eyes);

    xr.Unload();
    Step();
    // trigger was fetched before Unload and is read after it, so the control has to outlive the
    // headset's shutdown.
    EXPECT_FALSE(trigger.button.held || camera.eyes || Xr::IsActive());
    EXPECT_EQ(head.Position(), Vector3());
    EXPECT_EQ(hand.Position(), Vector3());
}

TEST_F(Headset, TheMouseTurnsTheHeadOrMovesAHand) {
    input.SetCursorCaptured(true);
    input.SendMouseMotion({}, {600, 0});
    Step();
    // 600 units of motion make a quarter turn, 0.15 degrees each, and the hand turns along with
    // the head.
    EXPECT_THAT(head.Forward(), IsNear(Vector3::Right()));
    EXPECT_THAT(hand.Forward(), IsNear(Vector3::Right()));

    const Vector3 before = hand.Position();
    input.SendKey(Key::LeftShift, true);
    input.SendMouseMotion({}, {0, 100});
    input.SendWheel(5);
    Step();
    // Forward is now +x, so five wheel units push the hand 0.05 along x, while 100 units of motion
    // raise it 0.1. With shift held the head must keep its direction.
    EXPECT_THAT(hand.Position() - before, IsNear(Vector3(0.05f, 0.1f, 0)));
    EXPECT_THAT(head.Forward(), IsNear(Vector3::Right()));
}

using Video = Testing::EngineTest;

TEST_F(Video, PlaysTheRightWayUpAndEndsOnTime) {
    auto& player = root.AddChild("Screen").AddComponent<VideoPlayer>();
    player.target = Material::Unlit();
    int endings = 0;
    player.ClipEnded.Subscribe(player, [&] { ++endings; });
    player.Play(AssetPath("controls/drag.ogv"));

    // The first frame is read without a Step, so Play itself must have filled the texture. Top and
    // bottom rows differ in colour, which exposes a flipped picture.
    const Image first = player.target->MainTexture()->ToImage();
    EXPECT_TRUE(IsColor(first.At(0, 0), Color::FromHex(0xD9EEF5)));
    EXPECT_TRUE(IsColor(first.At(0, first.Height() - 1), Color::FromHex(0x9CCFF0)));
    StepSeconds(4.9f);
    EXPECT_GT(Testing::CountDifferences(first, player.target->MainTexture()->ToImage(), 30), 1000);
    EXPECT_EQ(endings, 0);
    // The end must fall between 4.9 and 5.9 seconds and be announced once.
    StepSeconds(1);
    EXPECT_EQ(endings, 1);
}

TEST_F(Video, ABadFileIsReportedAndNothingPlays) {
    auto& player = root.AddChild("Screen").AddComponent<VideoPlayer>();
    for (const char* file : {"controls/missing.ogv", "controls/jump.png"}) {
        player.Play(AssetPath(file));
        EXPECT_FALSE(player.IsPlaying());
    }
    EXPECT_EQ(log.Count("Cannot play"), 2u);
}

} // namespace
} // namespace Engine
