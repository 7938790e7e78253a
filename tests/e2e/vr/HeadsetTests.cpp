/*
 * Runs the game with a simulated headset, whose head and controller poses, buttons and sticks the
 * tests set by hand. Poses are relative to the camera rig, so world points are converted through
 * the rig before a hand is moved to them. After a change the game is stepped some frames, because
 * input arrives with a delay and menus open or close over time. The tests go through wrist and
 * quick menus, building, comfort settings, the table-top board, the belt and the tutorial, and
 * save pictures at some stages. One test runs without a headset and checks that the flat game
 * still works when one is asked for.
 */
#include "engine/network/socket/Endpoint.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/Localization.h"
#include "engine/text/TextLabel.h"
#include "engine/text/TextLayout.h"
#include "engine/xr/SimulatedHeadset.h"
#include "engine/xr/VideoPlayer.h"
#include "engine/xr/Xr.h"
#include "input/vr/BoardManager.h"
#include "input/vr/ClippingPlanes.h"
#include "input/vr/RigAttachments.h"
#include "input/vr/TutorialManager.h"
#include "input/vr/VRManager.h"
#include "input/vr/VignetteController.h"
#include "support/ChildProcess.h"
#include "support/FreePort.h"
#include "support/MathMatchers.h"
#include "support/TemporaryFolder.h"
#include "support/game/GameTest.h"
#include "support/render/RenderTest.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/OptionsMenu.h"
#include "ui/TriggerLogic.h"

#include <chrono>
#include <thread>

namespace Brickvale {
namespace {

using namespace Engine;
using Testing::IsNear;

// The constructor asks for the simulated headset before anything is launched. The destructor
// resets a setting through a static call, so that a test can't leave it on for the next one.
class WithHeadset : public Testing::GameTest {
protected:
    WithHeadset() { setup.deployment.simulatedHeadset = true; }
    ~WithHeadset() override { VRManager::SetPTEnabled(false); }

    static VRManager& VR() { return *VRManager::Instance(); }
    static Node& Rig() { return *Hub().cameraProxy; }

    static SimulatedHeadset& Headset() {
        // The cast is to a reference, so it throws if the running backend is not the simulated
        // one.
        auto& headset = dynamic_cast<SimulatedHeadset&>(GetDevice<Xr>().Backend());
        // Left and Right come through here too, so the headset is under the test's control before
        // a pose or button is changed.
        headset.scripted = true;
        return headset;
    }

    static XrController& Left() { return Headset().left; }
    static XrController& Right() { return Headset().right; }

    /// A controller's buttons reach the game a frame after its pose.
    void Set(bool& button, bool down) {
        button = down;
        Step(3);
    }

    // Press and release are each held for three frames, so the game sees both edges.
    void Squeeze(bool& button) {
        Set(button, true);
        Set(button, false);
    }

    /// Moves the right hand so that its tip is at a point of the world.
    void Touch(Vector3 point) {
        // The fingertip is not at the controller's own position, so the hand is shifted by the gap
        // between tip and target. Both are taken in rig space, where the pose is given, which
        // keeps this right when the rig is scaled for the board.
        Right().pose->position +=
            Rig().InverseTransformPoint(point) - Rig().InverseTransformPoint(VR().rightIndexMarker->Position());
        Step(3);
    }

    /// With the trigger, or else with the grip, which the player's digging hears first.
    void Pick(const Node* button, bool XrController::*press = &XrController::trigger) {
        // A missing or hidden button ends this helper, but the calling test carries on after the
        // failure.
        ASSERT_TRUE(button && button->IsActiveInTree());
        const XrPose resting = *Right().pose;
        // The tip stops a hundredth of a rig unit in front of the button. The rig's scale turns
        // that into world units: at a scale of 80 it is 0.8.
        Touch(button->Position() - button->Forward() * (0.01f * Rig().WorldScale().x));
        Squeeze(Right().*press);
        // The hand goes back where it was, so that it doesn't stay on the button and touch what
        // appears there next.
        Right().pose = resting;
        StepSeconds(0.5f);
    }

    void EnterTableTop() {
        Pick(Scene::Current().FindNode("QuickMenu")->Find("Panel/TableTop"));
        // The mode can change before the land around the board is loaded, so both are awaited.
        ASSERT_TRUE(StepUntil([] { return Hub().IsTableTopMode() && !Terrain().IsLoading(); }));
        StepSeconds(1);
    }

    /// Drawing is slow, so only the frames that are looked at are drawn.
    void LaunchWithPictures() {
        setup.window = {.backend = WindowBackend::Offscreen};
        Launch();
        // The renderer exists only after the launch, so this can't be set earlier.
        GetDevice<Renderer>().drawsEveryFrame = false;
    }

    static Image Capture(std::string_view name) {
        const Image picture = GetDevice<Renderer>().Capture();
        Testing::SaveShot(picture, name);
        return picture;
    }
};

using WithoutHeadset = Testing::GameTest;

TEST_F(WithoutHeadset, AskingForOneLogsTheFailureAndTheFlatGameRuns) {
    arguments = {"-oculus"};
    LaunchIntoFlatWorld();
    EXPECT_TRUE(log.Contains("Initializing XR Failed. Check Editor or Player log for details."));
    EXPECT_EQ(Hub().cameraProxy->name, "OculusRig");
    // Both must be false: VR is off, and the main camera has no views for separate eyes.
    EXPECT_FALSE(VRManager::IsVREnabled() || Camera::Main()->eyes);

    const Vector3 start = Player().GetNode().Position();
    Controls().SendKey(Key::W, true);
    StepSeconds(1);
    EXPECT_GT(Distance(Player().GetNode().Position(), start), 3);

    // With no clips left the tutorial has nothing to show, and activating it must still work
    // without starting the player.
    Hub().GetTutorialManager()->clipListController.clear();
    Hub().boardManager->GetNode().SetActive(true);
    Hub().GetTutorialManager()->Activate(true);
    EXPECT_FALSE(Hub().GetTutorialManager()->player->IsPlaying());
}

TEST_F(WithHeadset, TheWristOpensTheMenuAndAFingertipPicksFromIt) {
    LaunchWithPictures();
    StepSeconds(3);
    Capture("vr-main-menu");
    CreateWorld("Meadow", TerrainGenerationType::TG_Biome);
    EnterWorld("Meadow");
    Capture("vr-first-person");

    // The left hand is raised in front of the face and rolled by a quarter turn, which opens the
    // menu once it is held there. The old pose is kept to lower the hand later.
    const XrPose resting = std::exchange(*Left().pose, {{0, 1.38f, 0.28f}, Quaternion::FromEuler(0, 0, 90)});
    StepSeconds(1.5f);
    ASSERT_TRUE(Hub().menu->IsOpen());
    Capture("vr-wrist-menu");
    Pick(Hub().menuLogic->CurPanel()->Find("Entries/Options"));
    EXPECT_EQ(Hub().menuLogic->CurPanel()->name, "OptionsMenu");

    Left().pose = resting;
    StepSeconds(0.5f);
    EXPECT_FALSE(Hub().menu->IsOpen());
}

/// A guest's player is gone as soon as the network stops, which happens within the press of its menu button.
TEST_F(WithHeadset, AGuestLeavesTheHostsWorldWithEitherButtonOfTheHand) {
    Launch();
    const Testing::TemporaryFolder hostData;
    const uint16_t port = Testing::FreePort();
    // The host is a separate process with its own data folder and port, so it shares neither saved
    // worlds nor connections with this one.
    Testing::ChildProcess host({Testing::ChildProcess::Built("brickvale"), "-batchmode", "-world", "Host"},
                               {{"XDG_DATA_HOME", hostData.Path()}, {"BRICKVALE_PORT", std::to_string(port)}});
    ASSERT_TRUE(host.WaitForOutput("World loaded : Host"));

    // The host runs in real time, and the connection gives up after a while of game time without an answer.
    const auto awaitHost = [this](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            // Sleeping for one frame's length before each step keeps game time from outrunning
            // real time, in which the host answers.
            std::this_thread::sleep_for(std::chrono::duration<float>(frameSeconds));
            Step();
        }
        // The condition is asked once more, so that success in the very last step still counts.
        return done();
    };
    const XrPose resting = *Left().pose;
    // The guest joins anew for each button, as leaving ends the connection.
    for (bool XrController::*press : {&XrController::trigger, &XrController::grip}) {
        SCOPED_TRACE(press == &XrController::grip ? "grip" : "trigger");
        Hub().JoinHostByIP(Uri{"kcp", "127.0.0.1", port});
        ASSERT_TRUE(awaitHost([] { return Hub().InGame() && Hub().mainPlayerLogic && !Terrain().IsLoading(); }));
        *Left().pose = {{0, 1.38f, 0.28f}, Quaternion::FromEuler(0, 0, 90)};
        StepSeconds(1.5f);
        ASSERT_TRUE(Hub().menu->IsOpen());
        Pick(Hub().menuLogic->CurPanel()->Find("Entries/Leave"), press);
        EXPECT_FALSE(Hub().IsNetworkActive());
        EXPECT_FALSE(Hub().InGame());
        Left().pose = resting;
        StepSeconds(0.5f);
    }
}

TEST_F(WithHeadset, TheMenuOnTheWristStaysOnTheHandWhileThePlayerFalls) {
    LaunchIntoFlatWorld();
    *Left().pose = {{0, 1.38f, 0.28f}, Quaternion::FromEuler(0, 0, 90)};
    StepSeconds(1.5f);
    ASSERT_TRUE(Hub().menu->IsOpen());
    const Node& button = *Hub().menuLogic->CurPanel()->Find("Entries/Options");
    // The button's place is kept relative to the rig, which falls together with the player. A menu
    // that lags behind the hand by even one frame would show up as a distance.
    const Vector3 atRest = Rig().InverseTransformPoint(button.Position());

    const Vector3 start = Player().GetNode().Position();
    Player().SetPositionDirect(start + Vector3(0, 6, 0));
    float farthest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        // The largest distance over the fall counts, because the menu would catch up again after
        // the landing.
        farthest = std::max(farthest, Distance(Rig().InverseTransformPoint(button.Position()), atRest));
    }
    EXPECT_THAT(Player().GetNode().Position(), IsNear(start, 0.05f));
    EXPECT_LT(farthest, 0.005f);
}

TEST_F(WithHeadset, TheTriggerBuildsTheGripDigsAndTheOffHandTeleports) {
    LaunchWithPictures();
    CreateWorld("Test");
    EnterWorld("Test");
    // Head and right hand tilt downwards, so that the hand points at the ground ahead.
    Headset().head.rotation = Quaternion::FromEuler(15, 0, 0);
    Right().pose->rotation = Quaternion::FromEuler(25, 0, 0);
    Step(3);

    Squeeze(Right().trigger);
    // The targeted position is rounded down to its cell now, before the grip and later aiming can
    // change it.
    const Vector3 built = Floor(Player().blockPos);
    EXPECT_EQ(built.y, FlatGroundLevel() + 1);
    EXPECT_NE(Terrain().GetBlock(built), 0u);
    StepSeconds(1);
    Capture("vr-building");
    Squeeze(Right().grip);
    EXPECT_EQ(Terrain().GetBlock(built), 0u);

    const Vector3 start = Player().GetNode().Position();
    // The aim is shown while the trigger is held, and its release makes the jump.
    Set(Left().trigger, true);
    Capture("vr-teleport");
    Set(Left().trigger, false);
    const Vector3 jump = Player().GetNode().Position() - start;
    EXPECT_GT(Dot(jump, Rig().Forward()), 4);
    EXPECT_NEAR(jump.y, 0, 0.1f);
}

TEST_F(WithHeadset, TheVignetteClosesInOnASmoothTurnButNotOnASnapTurn) {
    LaunchWithPictures();
    CreateWorld("Test");
    EnterWorld("Test");
    auto& comfort = *VR().centerEyeCam->GetNode().GetComponent<VignetteController>();
    StepSeconds(1);
    EXPECT_FALSE(comfort.vignette->IsActiveAndEnabled());

    Right().thumbstick = {1, 0};
    // The stick stays pushed for five frames and must still turn the player by a single step of 45
    // degrees.
    Step(5);
    EXPECT_NEAR(Player().yaw, 45, 0.1f);
    EXPECT_FALSE(comfort.vignette->IsActiveAndEnabled());

    // Five degrees a frame for 30 frames make a steady turn, unlike the single jump above.
    for (int frame = 0; frame < 30; ++frame) {
        Player().yaw += 5;
        Step();
    }
    EXPECT_TRUE(comfort.vignette->IsActiveAndEnabled());
    Capture("vr-vignette");
    StepSeconds(1);
    // The height is enough for the player to be still falling after 1.2 seconds.
    Player().SetPositionDirect(Player().GetNode().Position() + Vector3::Up() * 30);
    StepSeconds(1.2f);
    EXPECT_TRUE(comfort.vignette->IsActiveAndEnabled()) << "falling";

    comfort.SetMode(VignetteController::OperationMode::Off);
    EXPECT_FALSE(comfort.vignette->IsActiveAndEnabled());
}

TEST_F(WithHeadset, TheQuickMenuChangesSidesWithTheMainHand) {
    LaunchIntoFlatWorld();
    const Node& menu = *Scene::Current().FindNode("QuickMenu");
    const Vector3 offset = menu.LocalPosition();
    EXPECT_TRUE(menu.IsWithin(*VR().leftProxy));
    Pick(menu.Find("Panel/Fly"));
    EXPECT_TRUE(Player().flyModeFlag);

    // The main hand becomes the left one, so the menu moves to the right and its offset is
    // mirrored.
    VR().SwitchMainHand(false);
    EXPECT_TRUE(menu.IsWithin(*VR().rightProxy));
    EXPECT_EQ(menu.LocalPosition(), -offset);
}

TEST_F(WithHeadset, OnlyTheSettingThatThePlayerChangesIsAnnounced) {
    LaunchIntoFlatWorld();
    // Notices from entering the world have to run out first, or they would be taken for the
    // announcement of a setting.
    StepSeconds(2.0f * GameLogic::kNoticeSeconds);
    ASSERT_FALSE(Hub().IsNotificationShown());
    const auto notice = [this] {
        Step(3);
        const Node& panel = *Scene::Current().FindNode("Notification", Inactive::Include);
        // The label may keep its last text while hidden, so a hidden notice is reported as empty.
        return Hub().IsNotificationShown() ? panel.GetComponentInChildren<TextLabel>(Inactive::Include)->text
                                           : std::string();
    };
    OptionsMenu& options = *Hub().optionsMenu;
    options.SetLanguage("DE");
    EXPECT_EQ(notice(), "");

    options.OnToggleMainHand();
    // The expected text is looked up at this moment, so it is in the language chosen above.
    EXPECT_EQ(notice(), Localization::Get("VR_MAINHAND") + " : " + Localization::Get("VR_MAINHAND_LEFT"));
    options.OnSeatedModeChanged();
    EXPECT_EQ(notice(), Localization::Get("VR_SEATEDMODE") + " : " + Localization::Get("ENABLED"));
    // The language is switched back, so that it does not carry over into later tests.
    options.SetLanguage("EN");
}

TEST_F(WithHeadset, TheBoardIsDraggedTurnedAndZoomedWithinItsLimits) {
    LaunchIntoFlatWorld();
    EnterTableTop();
    const Node& body = Player().GetNode();
    EXPECT_EQ(body.LocalScale().x, 80);

    Left().pose->position = {-0.25f, 1, 0.3f};
    Right().pose->position = {0.25f, 1, 0.3f};
    Set(Left().grip, true);
    const Vector3 held = VR().leftProxy->Position();
    // The hands rise by 0.4 while the grip holds the board. The player moves instead, so the hand
    // stays at the same point of the world.
    Left().pose->position.y = Right().pose->position.y = 1.4f;
    Step(2);
    EXPECT_THAT(VR().leftProxy->Position(), IsNear(held, 0.01f));
    const BoardManager& board = *BoardManager::Instance();
    for (const Node* marker : {board.startMarker, board.curMarker}) {
        EXPECT_TRUE(marker->IsActive());
        EXPECT_THAT(marker->Position(), IsNear(held, 0.01f));
    }

    Set(Right().grip, true);
    EXPECT_THAT(VR().leftProxy->Position(), IsNear(held, 0.01f)) << "a second hand joins without a jolt";
    const auto between = [] { return (VR().leftProxy->Position() + VR().rightProxy->Position()) / 2; };
    const Vector3 pivot = between();
    // Places the hands a given span apart around a fixed centre, checks that the point between
    // them stays put in the world, and returns the new scale.
    const auto holdApart = [&](Vector3 span) {
        Left().pose->position = Vector3(0, 1.4f, 0.3f) - span / 2;
        Right().pose->position = Vector3(0, 1.4f, 0.3f) + span / 2;
        Step(2);
        EXPECT_THAT(between(), IsNear(pivot, 0.01f));
        return body.LocalScale().x;
    };
    // The hands were 0.5 apart at a scale of 80, so a span of 1 halves it to 40. Laying the span
    // along z also turns the player a quarter.
    EXPECT_NEAR(holdApart({0, 0, 1}), 40, 0.01f);
    EXPECT_THAT(body.Forward(), IsNear(Vector3::Right(), 0.001f));
    // A span of 9 would give 80 * 0.5 / 9, about 4.4, so the lower limit of 10 holds.
    EXPECT_EQ(holdApart({9, 0, 0}), 10);
    // A span of 0.005 would give 8000, so the upper limit of 80 holds.
    EXPECT_EQ(holdApart({0.005f, 0, 0}), 80);

    // The left grip is changed without a step, so that both hands let go in the same frame.
    Left().grip = false;
    Set(Right().grip, false);
    EXPECT_TRUE(log.Contains("Drag End"));
    EXPECT_FALSE(board.startMarker->IsActive() || board.curMarker->IsActive());
}

TEST_F(WithHeadset, OnTheBoardTheTriggerBuildsAboveTheGroundAndDigsInsideIt) {
    LaunchIntoFlatWorld();
    EnterTableTop();
    // This is the centre of the first cell above the ground. The fingertip starts in air, so the
    // trigger builds; the new block then surrounds the tip, and the same press digs.
    const Vector3 cell(3.5f, static_cast<float>(FlatGroundLevel()) + 1.5f, 2.5f);
    Touch(cell);
    Squeeze(Right().trigger);
    EXPECT_NE(Terrain().GetBlock(cell), 0u);
    Squeeze(Right().trigger);
    EXPECT_EQ(Terrain().GetBlock(cell), 0u);
}

TEST_F(WithHeadset, TheBeltTurnsWithTheHeadAndOffersItsBlocks) {
    LaunchWithPictures();
    CreateWorld("Test");
    EnterWorld("Test");
    Headset().head.rotation = Quaternion::FromEuler(60, 90, 0);
    Step(2);
    const Node& belt = *Rig().Find("Belt");
    const Vector3 offset = belt.GetComponent<VRBelt>()->offset;
    // The head is turned 90 degrees, which takes the belt's forward offset from z to x. The head's
    // downward tilt of 60 degrees must not tilt the belt, so its up stays upright.
    EXPECT_THAT(belt.LocalPosition() - Headset().head.position, IsNear(Vector3(offset.z, offset.y, 0), 0.001f));
    EXPECT_THAT(belt.Up(), IsNear(Vector3::Up()));

    const uint32_t before = Player().matID;
    // The lookup throws if the belt has fewer than five blocks to touch.
    Pick(&belt.GetComponentsInChildren<TriggerLogic>().at(4)->GetNode());
    Capture("vr-belt");
    EXPECT_NE(uint32_t{Player().matID}, before);
}

TEST_F(WithHeadset, EveryCaptionOfTheTutorialFitsInEveryLanguage) {
    Launch();
    const TutorialManager& tutorial = *Hub().GetTutorialManager();
    const auto& caption = *tutorial.GetNode().Find("Caption")->GetComponent<TextLabel>();
    for (const std::string_view language : OptionsMenu::kSupportedLanguages) {
        Localization::SetLanguage(language);
        for (const TutorialManager::Clip& clip : tutorial.clipListController) {
            // Raising the event sets the caption as a starting clip would, without the wait for
            // each video.
            tutorial.ClipStarted.Raise(clip);
            // A caption equal to its key would mean that the language has no translation for it.
            EXPECT_NE(caption.text, clip.captionKey);
            EXPECT_TRUE(caption.Layout().fits) << caption.text;
        }
    }
    Localization::SetLanguage(Localization::kFallbackLanguage);
}

TEST_F(WithHeadset, TheLandEndsAtTheBoardsEdgeAndMovesAcrossIt) {
    LaunchWithPictures();
    CreateWorld("Meadow", TerrainGenerationType::TG_Biome);
    EnterWorld("Meadow");
    EnterTableTop();
    Headset().head = {{0, 0.65f, -0.25f}, Quaternion::FromEuler(45, 0, 0)};
    Left().pose->position = {-0.25f, 0.2f, -0.15f};
    Right().pose->position = {0.25f, 0.2f, -0.15f};
    StepSeconds(1);
    const Image board = Capture("vr-board");

    // Just beyond the left edge, where land is loaded, the left eye must see the room.
    const Vector3 center = Terrain().target->Position();
    const auto& clipping = *Hub().terrainProxy->GetComponent<ClippingPlanes>();
    // The edge lies between 31 and 33 units from the centre. The first point is near a corner,
    // about 44 units away, so the clipped area is square and not round.
    EXPECT_TRUE(clipping.PointInsideClipping(center + Vector3(-31, 0, 31)));
    EXPECT_FALSE(clipping.PointInsideClipping(center + Vector3(-33, 0, 0)));
    // The picture holds both eyes side by side, and the left one fills the first half.
    const int eyeWidth = board.Width() / 2;
    const auto seenAt = [&](Vector3 point) {
        const EyeView& eye = Camera::Main()->eyes->front();
        // The point is taken relative to the eye, and dividing by its depth gives tangents. Their
        // share between the view's edges leads to the pixel, so the point must lie in front of the
        // camera. A share of 1 is the last pixel, hence the sizes less one.
        const Vector3 ahead = Camera::Main()->GetNode().InverseTransformPoint(point) - eye.position;
        const Vector2 share(InverseLerp(eye.tanLeft, eye.tanRight, ahead.x / ahead.z),
                            InverseLerp(eye.tanDown, eye.tanUp, ahead.y / ahead.z));
        return board.At(RoundToInt(share.x * (eyeWidth - 1)), RoundToInt(share.y * (board.Height() - 1)));
    };
    // The room is drawn without colour, so equal channels tell it from the land.
    const auto isGrey = [](Color32 pixel) { return pixel.r == pixel.g && pixel.g == pixel.b; };
    EXPECT_FALSE(isGrey(seenAt(center + Vector3(-22, 0, 10))));
    EXPECT_TRUE(isGrey(seenAt(center + Vector3(-46, 0, 10))));

    Set(Left().trigger, true);
    // A quarter of a unit at a scale of 80 is 20 units of land. Pulling it to the right moves the
    // centre 20 units to the left.
    Left().pose->position.x += 0.25f;
    StepSeconds(1);
    EXPECT_TRUE(StepUntil([] { return !Terrain().IsLoading(); }));
    Capture("vr-board-moving");
    Set(Left().trigger, false);
    EXPECT_THAT(Terrain().target->Position().XZ(), IsNear(center.XZ() + Vector2(-20, 0), 0.01f));
    // The clipped area has moved along: 51 units left of the old centre is 31 left of the new one,
    // and so inside.
    EXPECT_TRUE(clipping.PointInsideClipping(center + Vector3(-51, 0, 0)));
}

TEST_F(WithHeadset, TheTutorialLoopsThroughItsClipsUntilItIsClosed) {
    LaunchWithPictures();
    StepSeconds(2);
    Pick(Hub().menuLogic->CurPanel()->Find("Tutorial"));
    TutorialManager& tutorial = *Hub().GetTutorialManager();
    ASSERT_TRUE(StepUntil([&] { return tutorial.player->IsPlaying() && !Terrain().IsLoading(); }));
    Headset().head.rotation = Quaternion::FromEuler(25, 15, 0);
    StepSeconds(2);
    Capture("vr-tutorial");

    // Longer frames get through the clips in fewer steps.
    frameSeconds = 0.1f;
    // The last clip has to be seen first, as index 0 afterwards then shows that the list has
    // started over.
    EXPECT_TRUE(StepUntil([&] { return tutorial.ClipIndex() + 1 == tutorial.clipListController.size(); }));
    EXPECT_TRUE(StepUntil([&] { return tutorial.ClipIndex() == 0; }));
    EXPECT_FALSE(log.Contains("Cannot play"));

    Pick(tutorial.GetNode().Find("Close"));
    EXPECT_TRUE(StepUntil([] { return Hub().IsMainMenu(); }));
    EXPECT_FALSE(tutorial.GetNode().IsActive());
}

} // namespace
} // namespace Brickvale
