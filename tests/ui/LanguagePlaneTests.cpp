/*
 * Opens the list of languages from the options menu and works it with mouse, keys and gamepad, in
 * the main menu and in a game. SetUp leaves the list open, so a test begins on the plane and calls
 * Open again after something has closed it. The selection, the language in use and the plane's
 * visibility are read back from the scene, from Localization and from the hub.
 */
#include "MenuTest.h"
#include "engine/input/Input.h"
#include "session/GameLogic.h"
#include "ui/FollowSmooth.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/ScrollView.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;

namespace {

/// The options of the main menu, with the list of languages open on the UI plane.
class LanguagePlaneTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Menu::Click("Options");
        Open();
    }

    void Open() {
        Menu::Click("OPTION_LANGUAGE");
        ASSERT_TRUE(Menu::PlaneShows());
    }

    static Node& Plane() { return Hub().uiPlane->GetNode(); }
    // Dereferences the search result, so the code must name a row that exists; rows on inactive
    // nodes are found too.
    static Node& Row(std::string_view code) {
        return *Plane().FindInSubtree(Inactive::Include, [code](const Node& node) { return node.name == code; });
    }
    static bool IsHighlighted(std::string_view code) { return Row(code).Find("Highlight")->IsActive(); }
    static const ScrollView& List() { return *Plane().GetComponentInChildren<ScrollView>(); }

    void MoveMouseTo(Vector2 position) {
        Controls().SendMouseMotion(position, {1.0f, 0.0f});
        Step(2);
    }
};

TEST_F(LanguagePlaneTest, AClickOnALanguageChoosesItAndGivesTheMenuBack) {
    EXPECT_TRUE(IsHighlighted("EN"));
    EXPECT_TRUE(Row("EN").Find("Current")->IsActive());

    MoveMouseTo(Menu::ScreenPositionOnPlane("DE"));
    EXPECT_TRUE(IsHighlighted("DE") && !IsHighlighted("EN")) << "the mouse moves the selection";
    EXPECT_TRUE(Row("DE").GetComponent<Button>()->IsPointedAt());
    // A point off the plane, used in these tests to take the pointer away from the rows.
    MoveMouseTo({5.0f, 5.0f});
    EXPECT_FALSE(Row("DE").GetComponent<Button>()->IsPointedAt()) << "leaving the plane leaves the row";

    Menu::ClickOnPlane("DE");
    EXPECT_EQ(Localization::Language(), "DE");
    EXPECT_FALSE(Menu::PlaneShows());
    EXPECT_EQ(Menu::TextOf("OPTION_LANGUAGE", "Name"), "Deutsch");
    EXPECT_EQ(Menu::PanelName(), "OptionsMenu");

    Menu::Click("OPTION_MUSIC");
    EXPECT_EQ(Menu::TextOf("OPTION_MUSIC", "Value"), "50%") << "the menu takes the mouse again";
    Open();
    EXPECT_TRUE(IsHighlighted("DE") && Row("DE").Find("Current")->IsActive()) << "it opens on the language in use";
}

TEST_F(LanguagePlaneTest, TheListFollowsTheKeysAndTheGamepad) {
    // The mouse moves the selection too, so it is parked off the list before the keys are used.
    MoveMouseTo({5.0f, 5.0f});
    EXPECT_FLOAT_EQ(List().Value(), 0.001f);
    // Nine presses lead from EN, the first of ten rows, to RU, the last; the tenth press below
    // must change nothing.
    for (int row = 0; row < 9; ++row) {
        Tap(Key::Down);
    }
    Tap(Key::Down);
    Step();
    EXPECT_TRUE(IsHighlighted("RU")) << "the selection stops at the end";
    EXPECT_FLOAT_EQ(List().Value(), 1.0f);

    Menu::Press("<Gamepad>/dpad/up");
    Step();
    EXPECT_TRUE(IsHighlighted("TR"));
    // TR is row 8 counted from 0, and the scroll value is the row divided by the last row, 9.
    EXPECT_FLOAT_EQ(List().Value(), 8.0f / 9.0f);
    // One row up from TR is JA, which Enter then chooses.
    Tap(Key::Up);
    Tap(Key::Enter);
    EXPECT_EQ(Localization::Language(), "JA");
    EXPECT_FALSE(Menu::PlaneShows());

    // The same button that opens the list from the menu must not also choose from it.
    Menu::PointAt("OPTION_LANGUAGE");
    Menu::Press("<Gamepad>/buttonSouth");
    ASSERT_TRUE(Menu::PlaneShows());
    // The list opens on JA, the language in use, so one step down selects TR.
    Menu::Press("<Gamepad>/dpad/down");
    Menu::Press("<Gamepad>/buttonSouth");
    EXPECT_EQ(Localization::Language(), "TR");
}

TEST_F(LanguagePlaneTest, EscapeOrAClickBesideThePlaneLeavesEverythingAsItWas) {
    Tap(Key::Escape);
    EXPECT_FALSE(Menu::PlaneShows());
    EXPECT_EQ(Menu::PanelName(), "OptionsMenu") << "Escape closes the plane before it leads back";

    Open();
    // Back lies behind the plane; had the click reached it, the panel would no longer be
    // OptionsMenu.
    Menu::ClickAt(Menu::ScreenPosition("Back"));
    EXPECT_FALSE(Menu::PlaneShows());
    EXPECT_EQ(Menu::PanelName(), "OptionsMenu") << "the click beside the plane reaches nothing behind it";

    Open();
    // Taken before the list scrolls. The nine presses then move the upper rows out of the window,
    // and the click goes to this same point.
    const Vector2 face = Menu::ScreenPositionOnPlane("Face");
    MoveMouseTo({5.0f, 5.0f});
    for (int row = 0; row < 9; ++row) {
        Tap(Key::Down);
    }
    MoveMouseTo(face);
    Menu::ClickAt(face);
    EXPECT_EQ(Localization::Language(), "EN")
        << "the rows that have scrolled out of the window under it cannot be clicked";
    EXPECT_FALSE(Menu::PlaneShows()) << "a click on the dropdown folds it";
    EXPECT_FALSE(Hub().IsUIPlaneShown());
}

TEST_F(LanguagePlaneTest, InAGameThePlanePausesPlayAndEscapeClosesOnlyThePlane) {
    // Closes the plane that SetUp opened, so the world is entered without it; the next Escape
    // opens the menu in the game.
    Tap(Key::Escape);
    EnterNewWorld();
    Tap(Key::Escape);
    Menu::Settle();
    Menu::Click("Options");
    // The open menu alone does not pause, so the pause seen after Open comes from the plane.
    EXPECT_FALSE(Hub().IsPaused());
    Open();
    EXPECT_TRUE(Hub().IsPaused());

    Tap(Key::Escape);
    Menu::Settle();
    EXPECT_FALSE(Hub().IsPaused());
    // Play resumes while the menu stays open on the same panel, so one Escape has closed the plane
    // and nothing more.
    EXPECT_TRUE(Hub().menu->IsOpen());
    EXPECT_EQ(Menu::PanelName(), "OptionsMenu");
}

} // namespace
