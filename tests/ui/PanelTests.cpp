/*
 * Tries out the menu's panel history, its queue of messages, the entries that depend on the game
 * mode, the shade behind it and its keyboard. The tests click or type as a player would, or call a
 * component directly, and then compare the panel showing, its texts and the callbacks that ran.
 * KeyboardTest gathers accepted texts in `entered`, so a cancelled entry is recognised by its
 * absence there.
 */
#include "MenuTest.h"
#include "engine/input/Input.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "session/GameLogic.h"
#include "ui/ConfigMenuEntry.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/GameMenuManager.h"
#include "ui/KeyboardLogic.h"
#include "ui/MessageBox.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using testing::ElementsAre;

namespace {

using PanelTest = MenuTest;

TEST_F(PanelTest, GoingBackRetracesThePanelsShown) {
    // Showing the current panel again or asking for an unknown one must leave no trace in the
    // history. Going back from WorldMenu therefore meets OptionsMenu once, then MainMenu, and
    // stays there when nothing is left to go back to.
    for (const char* name : {"OptionsMenu", "OptionsMenu", "NoSuchPanel", "WorldMenu"}) {
        Panels().ShowPanel(name);
    }
    EXPECT_TRUE(log.Contains("NoSuchPanel"));

    std::vector<std::string> visited;
    for (int i = 0; i < 3; ++i) {
        Panels().GoBack();
        visited.push_back(Menu::PanelName());
    }
    EXPECT_THAT(visited, ElementsAre("OptionsMenu", "MainMenu", "MainMenu"));
    EXPECT_EQ(std::ranges::count_if(Panels().panels, [](const Node* panel) { return panel->IsActive(); }), 1);
}

TEST_F(PanelTest, MessagesWaitTheirTurnAndKeepTheirOwnActions) {
    MessageBox& box = *Panels().msgBox;
    std::vector<std::string> events;
    const auto note = [&](std::string what) {
        // Copies `what`, because the handler runs after the call that made it has returned. The
        // panel's name is read when the handler runs, which records whether the box was still
        // showing.
        return [&, what] { events.push_back(what + " on " + Menu::PanelName()); };
    };

    // The message opened by this action comes ahead of "second", although that one was queued
    // earlier.
    box.Show("first", [&] { box.Show("opened by first", note("ok"), {}, false); });
    box.Show("second", note("wrong"), note("cancel"), true);
    EXPECT_FALSE(Menu::Shows("Cancel"));
    Menu::Click("OK");
    EXPECT_EQ(Menu::TextOf("Message"), "opened by first");
    Menu::Click("OK");
    EXPECT_EQ(Menu::TextOf("Message"), "second");
    Menu::Click("Cancel");
    // With no message left, a further OK must run no action again.
    box.OK();

    // An OK action runs after the box has given way to the panel beneath, a Cancel action while
    // the box is still the current panel.
    EXPECT_THAT(events, ElementsAre("ok on MainMenu", "cancel on MessageBox"));
    EXPECT_EQ(Menu::PanelName(), "MainMenu");
}

TEST_F(PanelTest, AFailingOkActionBecomesANotification) {
    EnterNewWorld();
    // The exception must stop inside OK and leave the box closed, with its text passed on to the
    // player.
    Panels().msgBox->Show("Sure?", [] { throw std::runtime_error("It broke"); });
    Panels().msgBox->OK();
    EXPECT_EQ(Menu::PanelName(), "GameMenu");
    EXPECT_EQ(LastNotice(), "It broke");
}

TEST_F(PanelTest, AnEntryShowsOnlyWhenNothingSpeaksAgainstIt) {
    EXPECT_FALSE(Menu::Shows("Tutorial"));

    GameMenuManager& modes = *GameMenuManager::Instance();
    // The three modes differ in two entries: the tutorial shows neither Save nor Restart, the demo
    // only Restart, and the full game only Save.
    Panels().ShowPanel("GameMenu");
    modes.SwitchMode(GameMenuManager::GameMenuMode::Tutorial);
    EXPECT_FALSE(Menu::Shows("Save") || Menu::Shows("Restart"));
    modes.SwitchMode(GameMenuManager::GameMenuMode::Demo);
    EXPECT_TRUE(!Menu::Shows("Save") && Menu::Shows("Restart"));
    modes.SwitchMode(GameMenuManager::GameMenuMode::Full);
    EXPECT_TRUE(Menu::Shows("Save") && !Menu::Shows("Restart"));

    Node& node = Panels().CurPanel()->AddChild("Entry");
    auto& entry = node.AddComponent<ConfigMenuEntry>();
    entry.networkOnly = ConfigMenuEntry::ConfigState::Enabled;
    entry.SetRestriction("Test", false);
    EXPECT_FALSE(node.IsActive());
    entry.networkOnly = ConfigMenuEntry::ConfigState::Disabled;
    entry.networkClientEnabled = ConfigMenuEntry::ConfigState::Disabled;
    // The fields were set directly, so the event is raised to have the entry decide again.
    Hub().TableTopChanged.Raise(false);
    EXPECT_TRUE(node.IsActive());
}

TEST_F(PanelTest, TheShadeOverTheGameRepeatsItsStudsEvenlyAcrossItsWholeSize) {
    const auto& shade = *Hub().menu->uiBackground->Find("Shade")->GetComponent<MeshRenderer>();
    // Finds opposite corners without relying on the order of the vertices: in a rectangle along
    // the axes, x + y is smallest at the lower left and largest at the upper right.
    const auto [lowUV, highUV] = std::ranges::minmax(shade.mesh->UVs(0), {}, [](Vector2 uv) { return uv.x + uv.y; });
    const auto [low, high] = std::ranges::minmax(shade.mesh->Positions(), {}, [](Vector3 p) { return p.x + p.y; });
    const Vector2 repeats = highUV - lowUV;
    const Vector3 size = high - low;
    EXPECT_NEAR(repeats.x / repeats.y, size.x / size.y, 1e-3f) << "studs stay round";
    // A width of 8000 points with a stud every 36 makes about 222 repeats.
    EXPECT_NEAR(repeats.x, 8000.0f / 36.0f, 1.0f) << "a stud every 36 points";
}

class KeyboardTest : public MenuTest {
protected:
    // The callback reads the hub's text when the entry is accepted, so each acceptance adds one
    // string to `entered`.
    void Open(TextContentType type, std::string start = {}) {
        Hub().OpenKeyboardInput([this] { entered.push_back(Hub().inputText); }, type, std::move(start));
        Menu::Settle();
    }

    void Type(std::string_view text) {
        Controls().SendText(text);
        Step();
    }

    std::vector<std::string> entered;
};

TEST_F(KeyboardTest, TakesKeysOnScreenAndOffUpToItsLimitInCharacters) {
    Open(TextContentType::Alphanumeric, "世界");
    // The two characters already there count towards the five, although they take six bytes in
    // UTF-8. Q and a capitalised A follow, the slash and the é are refused as not alphanumeric, 7
    // fills the last place and z finds none.
    KeyboardLogic::Instance()->maxLength = 5;
    Menu::Click("Key Q");
    Type("a/é7z");
    EXPECT_EQ(Menu::TextOf("Display"), "世界QA7");
    // Each Backspace removes a whole character: 7, A, Q and then the second of the two it started
    // with.
    for (int i = 0; i < 4; ++i) {
        Tap(Key::Backspace);
    }
    Tap(Key::Enter);

    EXPECT_THAT(entered, ElementsAre("世"));
    EXPECT_EQ(Menu::PanelName(), "MainMenu");
    // The limit belongs to one entry only and must not carry over to the next.
    EXPECT_EQ(KeyboardLogic::Instance()->maxLength, KeyboardLogic::kDefaultMaxLength);
}

TEST_F(KeyboardTest, AdaptsItsKeysToTheKindOfText) {
    Open(TextContentType::IntegerNumber);
    EXPECT_TRUE(Menu::IsAvailable("Key 1") && !Menu::IsAvailable("Key Q") && !Menu::Shows("Switch"));
    Menu::Click("Cancel");

    Open(TextContentType::Name);
    EXPECT_TRUE(!Menu::IsAvailable("Key 1") && Menu::IsAvailable("Key Q"));
    Menu::Click("Cancel");

    Open(TextContentType::EmailAddress);
    // The @ key is on the keyboard's other set of keys.
    Menu::Click("Switch");
    Menu::Click("Key @");
    Menu::Click("OK");

    Open(TextContentType::Password);
    Type("1.2:3-_@");
    // The display shows one dot for each of the eight characters, while the callback still
    // receives the real text.
    EXPECT_EQ(Menu::TextOf("Display"), "••••••••");
    Menu::Click("OK");
    // The two cancelled entries added nothing.
    EXPECT_THAT(entered, ElementsAre("@", "1.2:3-_@"));
}

TEST_F(KeyboardTest, EscapeCancelsTheEntryButLeavesTheGameMenuOpen) {
    EnterNewWorld();
    Tap(Key::Escape);
    Open(TextContentType::Standard, "TEXT");
    // Escape opened the game menu a moment ago. Here it must be used up by the keyboard and not
    // close the menu as well.
    Tap(Key::Escape);
    Menu::Settle();
    EXPECT_THAT(entered, ElementsAre());
    EXPECT_TRUE(Hub().menu->IsOpen());
    EXPECT_EQ(Menu::PanelName(), "GameMenu");
}

TEST_F(KeyboardTest, AMessageAboutTheEnteredTextStaysShowing) {
    // The message opens from inside the accept callback, so closing the keyboard must not take it
    // away. Its own OK then leads to the main menu, not back to the keyboard.
    Hub().OpenKeyboardInput([] { Panels().msgBox->Show("Refused"); }, TextContentType::Standard, {});
    Menu::Click("OK");
    EXPECT_EQ(Menu::TextOf("Message"), "Refused");
    Menu::Click("OK");
    EXPECT_EQ(Menu::PanelName(), "MainMenu");
}

} // namespace
