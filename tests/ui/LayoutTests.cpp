/*
 * Checks the menus' layout page by page: texts must fit, backgrounds must stay on screen, and
 * buttons must neither overlap nor be out of the gamepad's reach. Three of the four LayoutTest
 * cases first fill the panels with sample worlds and open dialogs. All four share ForEachPage,
 * which walks through panels and tabs and hands a check the name of the current page. LayoutTest
 * takes pictures if a renderer exists, while MenuPictureTest asks for offscreen rendering itself
 * and looks at the resulting images.
 */
#include "MenuTest.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/text/Localization.h"
#include "presentation/ScreenFade.h"
#include "support/render/RenderTest.h"
#include "ui/KVButtonLogic.h"
#include "ui/MessageBox.h"
#include "ui/OptionsMenu.h"
#include "ui/TriggerLogic.h"

#include <cstdlib>

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using testing::IsEmpty;

namespace {

/// Looks at whatever panels the menu has, so that a new one is covered without a new test.
class LayoutTest : public MenuTest {
protected:
    // The backend has to be chosen in the constructor, because the inherited SetUp already
    // launches the game from `setup`. Merely having the variable set is enough, whatever its
    // value.
    LayoutTest() {
        if (std::getenv("BRICKVALE_SHOTS")) {
            setup.window.backend = WindowBackend::Offscreen;
        }
    }

    // Does nothing without a renderer. It acts on the renderer of the running game, so it must be
    // called again after a restart.
    static void DrawOnlyOnRequest() {
        if (Renderer* renderer = FindDevice<Renderer>()) {
            renderer->drawsEveryFrame = false;
        }
    }

    /// Leaves sample content on the panels that are empty at first.
    void FillPanels() {
        DrawOnlyOnRequest();
        // Short and long names, in mixed case and in capitals. The last one has 39 characters, so
        // texts that show a world's name are measured near their widest.
        for (const char* name :
             {"Castle", "HARBOUR TOWN 2", "Sky Railway", "THE GREAT HARBOUR OF THE NORTHERN ISLES"}) {
            CreateWorld(name);
        }
        Menu::Click("Play");
        OpenDialogs();
    }

    /// Their texts are chosen when they open.
    static void OpenDialogs() {
        Panels().ShowPanel("WorldMenu");
        Menu::Button("New").Click();
        Menu::Button("WorldNameEntry").Click();
        // The last argument gives the box its Cancel button as well as OK.
        Panels().msgBox->Show(Localization::Get("CONFIRM_EXITNOSAVE"), {}, {}, true);
    }

    /// Calls `check` with a name for each panel, and for each further tab of one.
    void ForEachPage(const std::function<void(const std::string&)>& check) {
        // Settling after each change matters, because the check measures what is on screen at that
        // moment.
        for (const Node* panel : Panels().panels) {
            Panels().ShowPanel(panel->name);
            Menu::Settle();
            SCOPED_TRACE(panel->name);
            check(panel->name);
            for (KVButtonLogic* tab : panel->GetComponentsInChildren<KVButtonLogic>()) {
                // Tabs are recognised by the end of their node's name, so a new tab must keep to
                // that ending to be covered. A click can lead away from the panel; its remaining
                // tabs are then skipped rather than reported under the wrong name. A tab
                // "GraphicsTab" on "OptionsMenu" gives the page "OptionsMenu-GraphicsTab".
                if (tab->GetNode().name.ends_with("Tab") && Panels().CurPanel() == panel) {
                    tab->Click();
                    Menu::Settle();
                    check(panel->name + "-" + tab->GetNode().name);
                }
            }
        }
    }

    // Relies on the game starting in the first supported language and on OnToggleLanguage
    // following the order of the list. The assertion at the top of each round stops the run if the
    // two drift apart, since later results would be blamed on the wrong language.
    void ExpectEveryTextToFit(std::string_view shotPrefix) {
        for (std::string_view language : OptionsMenu::kSupportedLanguages) {
            ASSERT_EQ(Localization::Language(), language);
            ForEachPage([&](const std::string& page) {
                EXPECT_THAT(Menu::MisfitTexts(), IsEmpty()) << language;
                if (Renderer* renderer = FindDevice<Renderer>()) {
                    SaveShot(renderer->Capture(), fmt::format("{}{}-{}", shotPrefix, language, page));
                }
            });
            Hub().optionsMenu->OnToggleLanguage();
            // The dialogs still hold texts in the previous language, so they are opened again
            // before the next round measures them.
            OpenDialogs();
        }
        // Looked at once after the loop, so a key that lacks a text in just one language is enough
        // to fail.
        EXPECT_FALSE(log.Contains("No text for the language key"));
    }

    // Projects the point to pixels and drops its depth, so only its place within the window
    // counts.
    static bool IsOnScreen(Vector3 point) {
        return Rect{0.0f, 0.0f, Screen::Size().x, Screen::Size().y}.Contains(
            Camera::Main()->WorldToScreenPoint(point).XY());
    }
};

TEST_F(LayoutTest, EveryTextFitsInEveryLanguage) {
    FillPanels();
    ExpectEveryTextToFit("");
}

TEST_F(LayoutTest, EveryPanelStaysOnEveryScreen) {
    FillPanels();
    // With a height of 720 these widths give 4:3, 16:9 and 21:9.
    for (int width : {960, 1280, 1680}) {
        GetDevice<Window>().SetResolution(width, 720, false);
        Camera::Main()->fieldOfView = 65.0f;
        ForEachPage([&](const std::string&) {
            const Bounds frame = Panels().CurPanel()->Find("Background")->GetComponent<Drawable>()->WorldBounds();
            // Two opposite corners stand for the whole background.
            EXPECT_TRUE(IsOnScreen(frame.min) && IsOnScreen(frame.max)) << width;
        });
    }
}

TEST_F(LayoutTest, NoButtonsOverlapAndTheGamepadReachesThemAll) {
    FillPanels();
    ForEachPage([&](const std::string& page) {
        const std::vector<TriggerLogic*> triggers = Panels().CurPanel()->GetComponentsInChildren<TriggerLogic>();
        std::vector<TriggerLogic*> reached;
        for (TriggerLogic* trigger : triggers) {
            const Bounds bounds = trigger->Collider().WorldBounds();
            const auto touches = [&](const TriggerLogic* other) {
                return other->Collider().WorldBounds().Intersects(bounds);
            };
            // The count includes the trigger itself, whose bounds meet themselves, so 1 means that
            // no other button touches it.
            EXPECT_EQ(std::ranges::count_if(triggers, touches), 1) << trigger->GetNode().name;
            if (trigger->ButtonLogic()->isDefaultSelected) {
                reached.push_back(trigger);
            }
        }
        // The search needs exactly one starting point. A failure here leaves the lambda only, and
        // the next page is still checked.
        ASSERT_EQ(reached.size(), 1u) << page;

        const auto isUsable = [](const TriggerLogic* trigger) {
            return trigger->ButtonLogic()->ButState() != KVButtonLogic::State::Disabled;
        };
        // Spreads out from the default button as presses of the direction pad would. `reached`
        // grows during the loop, which is why it runs by index: push_back would invalidate
        // iterators. If A is the default, down from A leads to B and right from B to C, the list
        // becomes A, B, C and ends when C adds nothing new.
        for (size_t i = 0; i < reached.size(); ++i) {
            for (Vector3 direction : {Vector3::Up(), Vector3::Down(), Vector3::Left(), Vector3::Right()}) {
                const auto candidates = Hub().menu->GetTriggersInDirection(*reached[i], direction);
                // Disabled buttons are passed over, and just the first usable candidate is
                // followed; the ones behind it must be reached some other way.
                const auto next = std::ranges::find_if(candidates, isUsable);
                if (next != candidates.end() && std::ranges::count(reached, *next) == 0) {
                    reached.push_back(*next);
                }
            }
        }
        for (TriggerLogic* trigger : triggers) {
            EXPECT_TRUE(!isUsable(trigger) || std::ranges::count(reached, trigger)) << trigger->GetNode().Path();
        }
    });
}

TEST_F(LayoutTest, EveryTextFitsInVRToo) {
    // SetUp has already launched a game without a headset, so the setting needs the second Start
    // to take effect. That game has its own renderer, hence the repeated DrawOnlyOnRequest.
    setup.deployment.simulatedHeadset = true;
    Start();
    DrawOnlyOnRequest();
    ExpectEveryTextToFit("VR-");
}

class MenuPictureTest : public MenuTest {
protected:
    MenuPictureTest() { setup.window.backend = WindowBackend::Offscreen; }

    // Launches directly instead of through Start. GetDevice can be used without a null check here,
    // since the constructor asked for a backend that draws.
    void SetUp() override {
        Launch();
        GetDevice<Renderer>().drawsEveryFrame = false;
    }

    static Image Capture(std::string_view name) {
        Image picture = GetDevice<Renderer>().Capture();
        SaveShot(picture, name);
        return picture;
    }
};

TEST_F(MenuPictureTest, ANotificationShowsOnAFadedScreen) {
    ScreenFade::Instance()->SetExplicitFade(1.0f);
    Hub().ShowNotification("Loading", 5.0f, true);
    // One second into a notification of five, so it is still showing when the picture is taken.
    StepSeconds(1.0f);
    const Image picture = Capture("notice-on-black");
    // Counts bright pixels by their red value. On a fully faded screen they can come from the
    // notification but not from the world behind it.
    EXPECT_GT(std::ranges::count_if(picture.Pixels(), [](Color32 pixel) { return pixel.r > 200; }), 100);
}

TEST_F(MenuPictureTest, TheMenuStaysUsableFarFromTheOrigin) {
    EnterNewWorld();
    Tap(Key::Escape);
    // Floats grow coarser with distance: neighbouring values are about 0.0005 apart at 5,000 and
    // 0.002 at 30,000, enough to disturb small menu parts placed in world coordinates.
    for (float distance : {5'000.0f, 30'000.0f}) {
        FlyTo({distance, 100.0f, -distance});
        // An odd angle keeps the menu from lining up with the world's axes, where rounding would
        // show less.
        Player().GetNode().SetRotation(Quaternion::FromEuler(0.0f, 37.0f, 0.0f));
        Menu::Settle();
        Capture(fmt::format("far-{}", distance));
        Menu::Click("Options");
        ASSERT_EQ(Menu::PanelName(), "OptionsMenu");
        // Returns to the panel with the Options button, which the next round clicks again.
        Menu::Click("Back");
    }
}

} // namespace
