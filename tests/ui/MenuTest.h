#pragma once

#include "content/scenes/GameScene.h"
#include "engine/core/Application.h"
#include "support/LogCapture.h"
#include "support/Sandbox.h"
#include "support/menus/MenuDriver.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/FloatingMenuLogic.h"

#include <gmock/gmock.h>

namespace Testing {

/// The whole game at its main menu, which a test can end and start again on the same data folder.
class MenuTest : public testing::Test {
protected:
    MenuTest();
    ~MenuTest() override;

    void SetUp() override { Start(); }

    /// Ends the game first if it is running.
    void Start();
    void Step(int frames = 1);
    void StepUntilInGame();

    /// Writes an untouched flat world.
    void CreateWorld(const std::string& name);
    /// From the main menu into a new flat world, with the menu closed.
    void EnterWorld(const std::string& name = "Meadow");

    /// The text of the notification that was shown last.
    std::string LastNotice();

    Brickvale::GameLogic& Hub() const { return *Brickvale::GameLogic::Instance(); }
    Brickvale::MainMenuLogic& Panels() const { return *Hub().menuLogic; }

    Sandbox sandbox;
    LogCapture log;
    Brickvale::GameSetup setup;
    std::optional<Engine::Application> app;
};

} // namespace Testing
