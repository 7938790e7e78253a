/*
 * Runs a whole game inside the test process. `Launch` builds it from `setup` and `arguments`, and
 * the other helpers act on it and step frames of a fixed length until the effect shows. Waits are
 * therefore counted in frames, not in real time. The helpers reach the game through the hub's
 * current instance, so they need a launch first.
 */
#include "support/game/GameTest.h"

#include "engine/text/TextLabel.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/MessageBox.h"
#include "world/generators/FlatTerrainGen.h"

using namespace Brickvale;
using namespace Engine;

namespace Testing {

namespace {

/// The least that the options offer.
constexpr int kVisibilityRange = 6;

// A throw leaves the whole test, where a failed ASSERT inside a helper would only return from that
// helper.
void Require(bool condition, const char* what) {
    if (!condition) {
        throw std::runtime_error(what);
    }
}

} // namespace

int GameTest::FlatGroundLevel() {
    return Scene::Current().FindComponent<TerrainGenerators::FlatTerrainGen>(Inactive::Include)->baseHeight;
}

GameTest::GameTest() {
    setup.deployment = Deployment::FromEnvironment();
    setup.visibilityRange = kVisibilityRange;
    setup.window.backend = WindowBackend::None;
}

void GameTest::Launch() {
    // `emplace` destroys a running application before it constructs the new one, so two games
    // never overlap.
    BuildGame(mApp.emplace(arguments), setup);
    Step(2);
}

void GameTest::Step(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        mApp->Step(frameSeconds);
    }
}

void GameTest::StepSeconds(float seconds) {
    // At the default 1/60 second, 0.5 seconds make 30 frames; less than half a frame rounds to
    // none.
    Step(RoundToInt(seconds / frameSeconds));
}

bool GameTest::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int frame = 0; frame < maxFrames && !done(); ++frame) {
        Step();
    }
    // Asked once more, so a condition that comes true in the very last frame still counts. The
    // default of 3600 frames is one minute of game time.
    return done();
}

void GameTest::CreateWorld(const std::string& name, TerrainGenerationType generator, int32_t seed) {
    BrickvaleNGProject project;
    project.terrainGeneratorIndex = static_cast<int>(generator);
    project.terrainSeed = seed;
    Require(Hub().CreateNew(name, &project), "the world could not be created");
}

void GameTest::EnterWorld(const std::string& name) {
    // The lobby is opened only when there is neither a player nor a running session.
    if (!Hub().mainPlayerLogic && !Hub().IsNetworkActive()) {
        Hub().GotoPlayerLobby();
    }
    Require(StepUntil([] { return Hub().mainPlayerLogic != nullptr; }), "no player appeared");

    Hub().LoadSlotInternal(name, true);
    const auto isPlaying = [] {
        return Hub().InGame() && !Terrain().IsLoading() && !Hub().menu->IsOpen() && Player().IsGrounded();
    };
    Require(StepUntil(isPlaying), "the world was not entered");
    StepSeconds(0.5f);
}

void GameTest::LaunchIntoFlatWorld() {
    Launch();
    CreateWorld("Test");
    EnterWorld("Test");
}

void GameTest::FlyTo(Vector3 position) {
    Player().flyModeFlag = true;
    // The jump is followed by one frame at the new place, and only then is the terrain pipeline
    // run to its end.
    Player().SetPositionDirect(position);
    Step();
    Terrain().FinishPipelineDirect();
}

void GameTest::Tap(Key key) {
    // A frame after each change lets the game see the key down and up in separate frames.
    for (const bool down : {true, false}) {
        Controls().SendKey(key, down);
        Step();
    }
}

void GameTest::Click(MouseButton button) {
    for (const bool down : {true, false}) {
        Controls().SendMouseButton(button, down);
        Step();
    }
}

std::string GameTest::OpenMessage() {
    const MessageBox& box = *Hub().menuLogic->msgBox;
    return box.IsOpen() ? box.msgBody->text : "";
}

void GameTest::Confirm() {
    Require(Hub().menuLogic->msgBox->IsOpen(), "there is no message to confirm");
    Hub().menuLogic->msgBox->OK();
    Step();
}

} // namespace Testing
