/*
 * Builds the game for a menu test and drives it in steps of a sixtieth of a second. Start replaces
 * an earlier game with a new one in English. CreateWorld stores a flat world, and EnterWorld
 * creates one, goes through the lobby, loads it and steps until the hub reports being in a game.
 */
#include "MenuTest.h"

#include "engine/render/Renderer.h"
#include "engine/text/Localization.h"
#include "engine/text/TextLabel.h"

#include <cstdlib>

using namespace Brickvale;
using namespace Engine;

namespace Testing {

MenuTest::MenuTest() {
    setenv("LC_ALL", "C", 1);
    setup.deployment = Deployment::FromEnvironment();
    setup.visibilityRange = 6;
    setup.window.backend = WindowBackend::None;
}

// The language is shared by the whole process, so it is put back for the next test once the game
// is gone.
MenuTest::~MenuTest() {
    app.reset();
    Localization::SetLanguage("EN");
}

void MenuTest::Start() {
    app.reset();
    Localization::SetLanguage("EN");
    BuildGame(app.emplace(), setup);
    if (Renderer* renderer = FindDevice<Renderer>()) {
        renderer->drawsEveryFrame = false;
    }
    Menu::Settle();
}

void MenuTest::Step(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        app->Step(1.0f / 60.0f);
    }
}

void MenuTest::StepUntilInGame() {
    // A limit on the frames turns a load that never ends into a failed assertion instead of a
    // hang.
    constexpr int kMaxFrames = 1'000'000;
    bool loaded = false;
    // The handler writes to the local `loaded`. Being declared later, the listener is destroyed
    // before it.
    const Subscriber listener;
    Hub().GameModeChanged.Subscribe(listener, [&](GameLogic::GameMode) { loaded = Hub().InGame(); });
    for (int frame = 0; frame < kMaxFrames && !loaded; ++frame) {
        Step();
    }
    ASSERT_TRUE(loaded);
    Step(60);
}

void MenuTest::CreateWorld(const std::string& name) {
    BrickvaleNGProject project;
    project.terrainGeneratorIndex = static_cast<int>(TerrainGenerationType::TG_FlatLand);
    project.currentGUID = Guid::Random();
    ASSERT_TRUE(Hub().CreateNew(name, &project));
}

void MenuTest::EnterWorld(const std::string& name) {
    CreateWorld(name);
    Hub().GotoPlayerLobby();
    Step();
    Hub().LoadSlot(name);
    StepUntilInGame();
}

std::string MenuTest::LastNotice() {
    Step();
    return app->GetScene().FindNode("Notification", Inactive::Include)->GetComponentInChildren<TextLabel>(Inactive::Include)->text;
}

} // namespace Testing
