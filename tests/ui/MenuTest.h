#pragma once

#include "engine/text/Localization.h"
#include "engine/text/TextLabel.h"
#include "support/game/GameTest.h"
#include "support/menus/MenuDriver.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/FloatingMenuLogic.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace Testing {

/// The game at its main menu, in English.
class MenuTest : public GameTest {
protected:
    MenuTest() { setenv("LC_ALL", "C", 1); }

    void SetUp() override { Start(); }

    /// Quits first if the game is running.
    void Start() {
        Engine::Localization::SetLanguage("EN");
        Launch();
        Menu::Settle();
    }

    void EnterNewWorld() {
        CreateWorld("Meadow");
        EnterWorld("Meadow");
    }

    /// For a world that was started from the menu.
    void StepUntilInGame() {
        constexpr int kMaxFrames = 100'000;
        ASSERT_TRUE(StepUntil([] { return Hub().InGame() && !Terrain().IsLoading(); }, kMaxFrames));
        StepSeconds(1.0f);
    }

    std::string LastNotice() {
        Step();
        return Engine::Scene::Current().FindNode("Notification")->GetComponentInChildren<Engine::TextLabel>()->text;
    }

    static Brickvale::MainMenuLogic& Panels() { return *Hub().menuLogic; }
};

} // namespace Testing
