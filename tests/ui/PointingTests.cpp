#include "MenuTest.h"
#include "content/menus/kit/Kit.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "input/vr/VRManager.h"
#include "ui/FollowSmooth.h"
#include "ui/TextContentType.h"
#include "ui/TriggerLogic.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using testing::ElementsAre;

namespace {

using PointingTest = MenuTest;

const std::string kConfirm = "<Gamepad>/buttonSouth";

/// Moves the gamepad's selection and says where it ends up.
std::string Steer(const std::string& direction) {
    Menu::Press("<Gamepad>/dpad/" + direction);
    return Menu::Hovered();
}

bool IsCursorFree() {
    return GetDevice<Input>().IsCursorVisible() && !GetDevice<Input>().IsCursorCaptured();
}

TEST_F(PointingTest, HoveringGrowsAndMarksAButtonUnlessItIsDisabled) {
    KVButtonLogic& options = Menu::Button("Options");
    const auto looksHovered = [&] { return options.hoveredViz->IsActive() && options.GetNode().LocalScale().x > 1.0f; };
    Menu::PointAt("Options");
    Step();
    EXPECT_TRUE(looksHovered());

    options.ToggleDisabled();
    Menu::Click("Options");
    EXPECT_FALSE(looksHovered());
    EXPECT_TRUE(Hub().menu->CheckForUIInteraction());
    EXPECT_EQ(Menu::PanelName(), "MainMenu");
    EXPECT_EQ(options.GetNode().GetComponentInChildren<TextLabel>()->color.a, 0.25f);

    Menu::PointAt("Logo");
    EXPECT_FALSE(Hub().menu->CheckForUIInteraction());
}

TEST_F(PointingTest, TheNearestTriggerWinsAndMayBeDestroyedByItsOwnClick) {
    Node& front = Panels().CurPanel()->AddChild("Front", [](Node& node) {
        node.SetPosition(Lerp(Menu::Button("Play").GetNode().Position(), Camera::Main()->GetNode().Position(), 0.1f));
        Kit::MakeClickable(node, Vector3::One() * 0.02f, [&node] { node.DestroyNow(); });
    });
    const Ref<Node> watched = front;
    const size_t known = Hub().menu->Triggers().size();
    Menu::Click("Play");

    EXPECT_EQ(watched, nullptr);
    EXPECT_EQ(Hub().menu->Triggers().size(), known);
    EXPECT_EQ(Menu::Hovered(), "Play");
}

TEST_F(PointingTest, TheCursorIsFreeExactlyWhileTheMenuShows) {
    for (int i = 0; i < 3; ++i) {
        Tap(Key::Escape);
        EXPECT_TRUE(IsCursorFree());
    }
    EnterNewWorld();
    EXPECT_FALSE(IsCursorFree() || Hub().menu->IsOpen());

    int closings = 0;
    Hub().menu->MenuClosed.Subscribe(Hub(), [&] { ++closings; });
    Tap(Key::Escape);
    EXPECT_TRUE(IsCursorFree() && Hub().menu->IsOpen() && Hub().menu->InTransition());
    Menu::Click("Options");
    Tap(Key::Escape);
    EXPECT_FALSE(IsCursorFree() || Hub().menu->IsOpen());
    Menu::Settle();
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(Menu::PanelName(), "GameMenu");
}

TEST_F(PointingTest, TheGamepadSkipsWhatItCannotUse) {
    Hub().OpenKeyboardInput({}, TextContentType::Alphanumeric, {});
    Menu::Settle();
    EXPECT_EQ(Steer("down"), "OK");
    EXPECT_EQ(Steer("right"), "OK");
    EXPECT_EQ(Steer("left"), "Clear");

    Menu::PointAt("Key S");
    Menu::Button("Key D").ToggleDisabled();
    Menu::Button("Key F").disableControllerNavigation = true;
    Menu::Button("Key E").ToggleDisabled();
    Menu::Button("Key X").ToggleDisabled();
    EXPECT_EQ(Steer("left"), "Key A");
    EXPECT_EQ(Steer("right"), "Key S");
    EXPECT_THAT(Steer("right"), testing::Not(testing::AnyOf("Key S", "Key D", "Key F", "Key E", "Key X")));
}

TEST_F(PointingTest, AGamepadAloneStartsANewWorld) {
    EXPECT_EQ(Steer("up"), "Play");
    for (const char* expected : {"Play", "New", "OK"}) {
        Menu::Settle();
        ASSERT_EQ(Menu::Hovered(), expected);
        Menu::Press(kConfirm);
    }
    Menu::Settle();
    ASSERT_EQ(Menu::Hovered(), "Start");
    Menu::Press(kConfirm);
    StepUntilInGame();

    Menu::Press("<Gamepad>/start");
    Menu::Settle();
    EXPECT_EQ(Menu::Hovered(), "Resume");
    Menu::Press(kConfirm);
    EXPECT_FALSE(Hub().menu->IsOpen());
}

TEST_F(PointingTest, TouchAloneStartsANewWorld) {
    GetDevice<Input>().SetHasTouchScreen(true);
    for (const char* button : {"Play", "New", "OK", "Start"}) {
        Menu::Tap(button);
    }
    StepUntilInGame();
    EXPECT_EQ(Hub().info.worldNameTemp, "Unnamed0");
}

TEST_F(PointingTest, AFollowerGlidesToItsOffset) {
    Node& target = Scene::Current().Root().AddChild("Target");
    target.SetPose({10.0f, 0.0f, 0.0f}, Quaternion::FromEuler(0.0f, 90.0f, 30.0f));
    Node& node = Scene::Current().Root().AddChild("Follower", [&](Node& follower) {
        auto& follow = follower.AddComponent<FollowSmooth>();
        follow.target = target;
        follow.offsetVec = {0.0f, 0.0f, 2.0f};
    });
    EXPECT_LT(Distance(node.Position(), Vector3(12.0f, 0.0f, 0.0f)), 1e-4f);
    EXPECT_LT(Angle(node.Rotation(), Quaternion::FromEuler(0.0f, 90.0f, 0.0f)), 0.1f);

    target.SetPosition({30.0f, 0.0f, 0.0f});
    Step();
    EXPECT_NEAR(node.Position().x, 13.0f, 1e-3f);
}

class VRPointingTest : public MenuTest {
protected:
    VRPointingTest() { setup.deployment.simulatedHeadset = true; }

    /// These set the tracked nodes directly and run the menu's step, as the hub would after the headset's.
    void Touch(bool rightHand, Vector3 position) {
        VRManager::Instance()->IndexMarker(rightHand).SetPosition(position);
        Hub().menu->UpdateInternal();
    }

    bool IsOpenAtRoll(float degrees) {
        VRManager::Instance()->leftProxy->SetRotation(Quaternion::FromEuler(0.0f, 0.0f, degrees));
        Hub().menu->UpdateInternal();
        return Hub().menu->IsOpen();
    }
};

TEST_F(VRPointingTest, APinchClicksOnlyWhatItsOwnHandTouches) {
    using Hand = FloatingMenuLogic::Hand;
    EXPECT_TRUE(Menu::Shows("Tutorial"));
    const Vector3 options = Menu::Button("Options").GetNode().Position();
    Touch(false, options);
    EXPECT_FALSE(Hub().menu->CheckForUIInteraction(Hand::Right));
    EXPECT_TRUE(Hub().menu->CheckForUIInteraction(Hand::Left));
    EXPECT_EQ(Menu::PanelName(), "OptionsMenu");
    Step();
    EXPECT_TRUE(Menu::Shows("VRTab") && !Menu::Shows("EffectsTab") && !Menu::Shows("OPTION_FOV"));
}

TEST_F(VRPointingTest, TurningTheOffHandOpensAndClosesTheMenu) {
    CreateWorld("Meadow");
    Hub().GotoPlayerLobby();
    Hub().LoadSlot("Meadow");
    StepUntilInGame();
    ASSERT_FALSE(IsOpenAtRoll(-10.0f));
    const std::vector open = {IsOpenAtRoll(20.0f), IsOpenAtRoll(80.0f), IsOpenAtRoll(20.0f), IsOpenAtRoll(-10.0f)};
    EXPECT_THAT(open, ElementsAre(false, true, true, false));

    for (const float roll : {-10.0f, 20.0f}) {
        for (const bool opens : {true, false}) {
            Hub().menu->ToggleUI();
            EXPECT_EQ(IsOpenAtRoll(roll), opens) << roll;
        }
    }
}

TEST_F(VRPointingTest, TheMenuStaysPutUntilTheViewerHasMovedAway) {
    Step(120);
    Node& rig = *Hub().cameraProxy;
    const Vector3 place = Hub().menu->GetNode().Position();
    rig.SetPosition(rig.Position() + Vector3::Right() * 0.1f);
    Step(60);
    EXPECT_LT(Distance(Hub().menu->GetNode().Position(), place), 0.01f);
    rig.SetPosition(rig.Position() + Vector3::Right() * 0.4f);
    Step(60);
    EXPECT_NEAR(Hub().menu->GetNode().Position().x, place.x + 0.5f, 0.02f);
}

TEST_F(VRPointingTest, StartingAWorldAsksForThePlayMode) {
    CreateWorld("Meadow");
    for (const char* button : {"Play", "Slot0", "Start", "TableTop"}) {
        Menu::Settle();
        Menu::Button(button).Click();
    }
    StepUntilInGame();
    EXPECT_TRUE(Hub().IsTableTopMode());
}

} // namespace
