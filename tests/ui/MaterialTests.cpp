/*
 * Chooses blocks by mouse, wheel, keys, gamepad and simulated headset, and checks that the picker,
 * the belt and the material in the player's hand agree. The fixture's SetUp enters a new world,
 * where material 3 is held from slot 0. From there Pick goes through the picker's tabs and may
 * change the belt, while digits, wheel and shoulder buttons just move along it. Either way the
 * result ends up in the player's `matID`, which Held reads.
 */
#include "MenuTest.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Window.h"
#include "engine/text/TextLabel.h"
#include "input/vr/VRManager.h"
#include "presentation/KVEnvironment.h"
#include "support/render/RenderTest.h"
#include "ui/KeyboardLogic.h"
#include "ui/MaterialButtonLogic.h"
#include "ui/MaterialQuickMenuLogic.h"
#include "ui/MaterialSelectionLogic.h"
#include "ui/StatusUILogic.h"
#include "world/materials/Materials.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;

namespace {

using Belt = std::vector<int32_t>;

// Must be a material that is not on a new world's belt, or picking it would push nothing onto the
// belt.
constexpr uint32_t kStone = 7;

class MaterialTest : public MenuTest {
protected:
    // The backend must be set before Start, which launches the game from `setup`. The renderer can
    // be told to wait only afterwards, when it exists.
    void SetUp() override {
        if (std::getenv("BRICKVALE_SHOTS")) {
            setup.window.backend = WindowBackend::Offscreen;
        }
        Start();
        if (Renderer* renderer = FindDevice<Renderer>()) {
            renderer->drawsEveryFrame = false;
        }
        EnterNewWorld();
        Menu::Settle();
    }

    // The helpers look their objects up at each call. A test may call Start again, and a reference
    // kept from before would belong to the game that was quit.
    static MaterialSelectionLogic& Picker() { return *Hub().materialSelection; }
    static MaterialQuickMenuLogic& Bar() { return *MaterialQuickMenuLogic::Instance(); }
    static uint32_t Held() { return Player().matID; }

    void OpenPicker() {
        Tap(Key::Tab);
        Menu::Settle();
    }

    // The tab is clicked first so that the sheet with the material's button is showing. Picking
    // closes the menu, and the last Settle lets that finish.
    void Pick(const char* tab, uint32_t value) {
        OpenPicker();
        Menu::Click(tab);
        Menu::Click(fmt::format("Material_{}", value));
        Menu::Settle();
    }

    // Positive notches move towards slot 0, negative ones away from it.
    void TurnWheel(float notches) {
        Controls().SendWheel(notches);
        Step(2);
    }

    static void Shoot(std::string_view name) {
        if (Renderer* renderer = FindDevice<Renderer>()) {
            SaveShot(renderer->Capture(), name);
        }
    }
};

TEST_F(MaterialTest, APickedBlockIsHeldAndEntersTheBeltUnlessItIsOnIt) {
    // Drops what starting up and entering the world logged, so that the check for problems at the
    // end covers the picking alone.
    log.Clear();
    Belt belt = Bar().MaterialBelt();
    EXPECT_EQ(Held(), 3U);
    EXPECT_EQ(Bar().CurrentSlot(), 0);

    Pick("CubicTab", kStone);
    // A new block enters at the front and pushes the last one off, so the belt keeps its length:
    // 3, a, ..., y, z becomes 7, 3, a, ..., y.
    belt.pop_back();
    belt.insert(belt.begin(), kStone);
    EXPECT_FALSE(Hub().menu->IsOpen());
    EXPECT_EQ(Held(), kStone);
    EXPECT_EQ(Bar().MaterialBelt(), belt);
    EXPECT_EQ(Picker().selectionMark->Parent(), &Picker().ButtonOf(kStone)->GetNode());
    Shoot("hud");

    // This value is already on the belt, so the belt keeps its order and the selection moves to
    // slot 7 instead.
    Pick("StairsTab", belt[7]);
    EXPECT_EQ(Bar().MaterialBelt(), belt);
    EXPECT_EQ(Bar().CurrentSlot(), 7);
    EXPECT_EQ(Bar().selectionMark->Parent(), &Bar().buttons[7]->GetNode());

    OpenPicker();
    Menu::Click("CubicTab");
    // Pointing without clicking is enough to show a block's name.
    Menu::PointAt("Material_89");
    Step();
    EXPECT_EQ(Menu::TextOf("BlockName"), "Lantern");
    Shoot("picker");
    EXPECT_THAT(log.Problems(), testing::IsEmpty());
}

TEST_F(MaterialTest, KeysWheelAndShoulderButtonsStepThroughTheBelt) {
    const Belt belt = Bar().MaterialBelt();
    const auto expectSlot = [&](int slot) {
        EXPECT_EQ(Bar().CurrentSlot(), slot);
        EXPECT_EQ(Held(), static_cast<uint32_t>(belt[slot]));
    };
    // Slot 0 is the end of the belt in this direction: the wheel stays there and does not wrap
    // round to the last slot.
    TurnWheel(1);
    expectSlot(0);
    TurnWheel(-1);
    expectSlot(1);
    // A digit selects the slot one below its number, so 9 gives slot 8.
    Tap(Key::Digit9);
    expectSlot(8);
    // After the 0 key and the right shoulder button the slot is still 8, so there is no wrapping
    // round to 0 at this end either.
    Tap(Key::Digit0);
    Menu::Press("<Gamepad>/rightShoulder");
    expectSlot(8);
    Menu::Press("<Gamepad>/leftShoulder");
    expectSlot(7);
    EXPECT_EQ(Bar().MaterialBelt(), belt);
}

TEST_F(MaterialTest, TheGamepadAlonePicksABlock) {
    for (const char* control : {"buttonNorth", "dpad/down", "dpad/right"}) {
        Menu::Press(std::string("<Gamepad>/") + control);
        Menu::Settle();
    }
    // Noted before the press, because picking closes the picker and nothing would be hovered any
    // more.
    const std::string pointedAt = Menu::Hovered();
    Menu::Press("<Gamepad>/buttonSouth");
    // Without this, a gamepad that picked nothing could pass by resting on the material already
    // held.
    EXPECT_NE(Held(), 3U);
    EXPECT_EQ(pointedAt, fmt::format("Material_{}", Held()));
}

TEST_F(MaterialTest, DigitsTypedOnTheMenusKeyboardLeaveTheBeltAlone) {
    Tap(Key::Escape);
    Menu::Settle();
    for (const char* button : {"Worlds", "New", "WorldNameEntry"}) {
        Menu::Click(button);
    }
    Tap(Key::Digit4);
    Menu::Settle();
    // Makes sure the keyboard really is open; otherwise an unchanged hand would prove nothing
    // about typing.
    EXPECT_TRUE(KeyboardLogic::IsTyping());
    EXPECT_EQ(Held(), 3U);
}

TEST_F(MaterialTest, TheBeltWaitsWhileTheMenuIsOpen) {
    Tap(Key::Escape);
    Menu::Settle();
    // In play this key would switch to slot 3.
    Tap(Key::Digit4);
    TurnWheel(1);
    Menu::Settle();
    EXPECT_TRUE(Hub().menu->IsWantedOpen());
    EXPECT_EQ(Held(), 3U);
}

TEST_F(MaterialTest, TheBeltComesBackWithItsWorldAndIgnoresValuesBeyondTheTable) {
    const Belt first = Bar().MaterialBelt();
    // A list shorter than the belt replaces just the slots it covers, and values outside the
    // material table are skipped. Here -1 and 2,097,152 leave slots 1 and 2 as they were, while 7
    // and 12 land in slots 0 and 3.
    Bar().SetMaterialBelt(Belt{kStone, -1, 1 << 21, 12});
    Belt belt = first;
    belt[0] = kStone;
    belt[3] = 12;
    Step();
    EXPECT_EQ(Bar().MaterialBelt(), belt);

    Hub().SaveGame();
    StepSeconds(2);
    Start();
    // Before a world is entered the restarted game has the usual belt, so the one found afterwards
    // must come from the saved world.
    EXPECT_EQ(Bar().MaterialBelt(), first);
    EnterWorld("Meadow");
    EXPECT_EQ(Bar().MaterialBelt(), belt);
    EXPECT_EQ(Held(), kStone);
}

TEST_F(MaterialTest, EveryOfferedBlockHasAButtonInsideThePanelAndAName) {
    OpenPicker();
    const Materials& materials = *Materials::Instance();
    const Bounds well = Panels().CurPanel()->Find("Well")->GetComponent<Drawable>()->WorldBounds();
    for (const uint32_t value : materials.selectableIDs) {
        const BlockBase& type = materials.TypeOf(value);
        SCOPED_TRACE(type.materialName);
        // A text equal to its own key is taken as missing.
        EXPECT_NE(Localization::Get(materials.GetMaterialKeyName(value)), materials.GetMaterialKeyName(value));
        const MaterialButtonLogic* button = Picker().ButtonOf(value);
        ASSERT_TRUE(button);
        const Vector3 place = button->GetNode().Position();
        // The negative growth narrows the well, so a button's centre has to keep a margin from the
        // left and right edges. Height is not checked.
        EXPECT_TRUE(well.Grown(-0.015f).min.x < place.x && place.x < well.Grown(-0.015f).max.x);
        // Inactive parts are included because the buttons of the tabs not showing have to be
        // examined too.
        const auto parts = button->GetNode().GetComponentsInChildren<MeshRenderer>(Inactive::Include);
        // One part with a showcase material and a mesh that isn't empty is enough to count as a
        // visible preview.
        EXPECT_TRUE(std::ranges::any_of(parts, [](const MeshRenderer* part) {
            return part->GetMaterial()->HasKeyword("SHOWCASE") && part->mesh->VertexCount() > 0;
        }));
    }
}

TEST_F(MaterialTest, TheDemoOffersOneShortSheetAndSwitchingBackRestoresThemAll) {
    OpenPicker();
    // Leaves the pointer on a button, so that the sheets change while one of their buttons is
    // hovered.
    Menu::PointAt("Material_7");
    GameMenuManager::Instance()->SwitchMode(GameMenuManager::GameMenuMode::Demo);
    Step(2);
    ASSERT_EQ(Picker().Sheets().size(), 1U);
    EXPECT_EQ(Picker().Sheets().front()->ChildCount(), 24U);
    EXPECT_FALSE(Menu::Shows("StairsTab"));
    Shoot("picker-demo");
    // Material 48 has no button on the demo's sheet. That is logged, but the material still has to
    // reach the player's hand.
    Picker().SetMaterial(48);
    EXPECT_TRUE(log.Contains("MaterialButtonLogic for material ID : 48 not found!"));
    Menu::Settle();
    EXPECT_EQ(Held(), 48U);

    GameMenuManager::Instance()->SwitchMode(GameMenuManager::GameMenuMode::Full);
    Pick("DoorsTab", 440);
    EXPECT_EQ(Held(), 440U);
}

TEST_F(MaterialTest, TheHudShowsInAGameOnlyAndStaysOnEveryScreen) {
    FlyTo({-12.7f, 20, 340.9f});
    Step();
    const StatusUILogic& status = *Scene::Current().FindComponent<StatusUILogic>();
    // Shows x and z, cut towards zero: -12.7 becomes -12, where rounding down would give -13.
    EXPECT_EQ(status.coordText->text, "-12/340");
    // The time of day counts minutes, so 725 reads 12:05.
    const int minutes = TruncateToInt(KVEnvironment::Instance()->timeOfDay);
    EXPECT_EQ(status.clockText->text, fmt::format("{:02}:{:02}", minutes / 60, minutes % 60));

    // The bar must keep its size and place in pixels whatever the window's shape and field of
    // view. Its last button belongs 225 pixels right of the middle: x = 705 at a width of 960 and
    // 1065 at 1680.
    for (const auto& [width, fieldOfView] : {std::pair(960, 65.0f), std::pair(1680, 110.0f)}) {
        GetDevice<Window>().SetResolution(width, 720, false);
        Camera::Main()->fieldOfView = fieldOfView;
        Step();
        const Vector3 corner = Camera::Main()->WorldToScreenPoint(Bar().buttons.back()->GetNode().Position());
        EXPECT_NEAR(corner.x - static_cast<float>(width) / 2, 225, 2);
        EXPECT_NEAR(corner.y, 42, 2);
    }

    Hub().ExitGameNoSave();
    Confirm();
    StepSeconds(3);
    // The bar itself outlives the game and merely hides its content, whereas the status display is
    // no longer found in the scene.
    EXPECT_FALSE(Bar().content->IsActive());
    EXPECT_FALSE(Scene::Current().FindComponent<StatusUILogic>());
}

class MaterialVRTest : public MaterialTest {
protected:
    // Runs before the inherited SetUp, so the game's first launch already has the headset.
    MaterialVRTest() { setup.deployment.simulatedHeadset = true; }
};

TEST_F(MaterialVRTest, TheBarHangsOnTheBeltAndTheSheetsCurve) {
    ASSERT_TRUE(VRManager::IsVREnabled());
    // The scene may hold several bars, and those meant for the headset must be the ones that show.
    for (const auto* bar : Scene::Current().FindComponents<MaterialQuickMenuLogic>()) {
        EXPECT_EQ(bar->content->IsActive(), bar->EnabledWhenVR);
    }
    VRManager::Instance()->IndexMarker(true).SetPosition(Bar().buttons[2]->GetNode().Position());
    // Calls the menu's update directly instead of stepping a frame, then asks for the touch at the
    // marker's new place.
    Hub().menu->UpdateInternal();
    EXPECT_TRUE(Hub().menu->CheckForUIInteraction(FloatingMenuLogic::Hand::Right));
    EXPECT_EQ(Held(), Bar().buttons[2]->materialID);

    Step(2);
    OpenPicker();
    Shoot("picker-vr");
    const Node& sheet = *Picker().Sheets().front();
    // On a flat sheet both children would have the same depth and no rotation of their own.
    EXPECT_LT(sheet.Child(0).LocalPosition().z, sheet.Child(7).LocalPosition().z);
    EXPECT_NE(sheet.Child(0).LocalRotation(), Quaternion::Identity());
}

} // namespace
