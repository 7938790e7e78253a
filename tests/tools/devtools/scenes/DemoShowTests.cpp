/*
 * Runs the demo show inside a launched game and checks what a stop brings with it: its level, its
 * clock speed, its camera path and its replayed walkers. `Next` shows the stop at `startIndex`,
 * and a frame must pass before the results are read. The tests count recorders in playback mode to
 * see how many walkers there are, both in a running game and from the main menu.
 */
#include "engine/core/Scene.h"
#include "presentation/CameraPath.h"
#include "presentation/WorldSimulation.h"
#include "session/PlayerRecorder.h"
#include "storage/BrickvaleNGProject.h"
#include "support/game/GameTest.h"
#include "tools/demo/DemoFuncs.h"

namespace Brickvale {
namespace {

using namespace Engine;

class DemoShowTest : public Testing::GameTest {
protected:
    // The start mode has to be set before the launch, which the tests do themselves.
    DemoShowTest() { setup.startMode = GameLogic::StartModeEnum::Demo; }

    static DemoFuncs& Demo() { return *DemoFuncs::instance; }

    static size_t Replays() {
        size_t count = 0;
        for (const PlayerRecorder* recorder : Scene::Current().FindComponents<PlayerRecorder>()) {
            // Recorders that are not playing back are left out, so just the walkers are counted.
            count += recorder->PlaybackMode() ? 1 : 0;
        }
        return count;
    }

    /// To the meadow, whose walkers are the show's only ones.
    void ShowMeadow() {
        Demo().startIndex = 1;
        Demo().Next();
        Step();
    }
};

TEST_F(DemoShowTest, RestartingTheWalkersLeavesOneSetOfThem) {
    LaunchIntoFlatWorld();
    ShowMeadow();
    EXPECT_EQ(Replays(), 2u);
    EXPECT_EQ(Hub().info.terrainGeneratorIndex, static_cast<int>(TerrainGenerationType::TG_FlatLand));

    // An empty entry in the list must be skipped: two walkers remain, not three.
    Demo().recordedPlayback.push_back(nullptr);
    Demo().Playback();
    // A second start replaces the walkers of the first instead of adding two more.
    Demo().Playback();
    Step();
    EXPECT_EQ(Replays(), 2u);
    EXPECT_EQ(Demo().spawnedRecorder.size(), 2u);
    EXPECT_EQ(PlayerRecorder::mainInstance.Get(), Demo().spawnedRecorder.back().Get());
}

TEST_F(DemoShowTest, AStopLoadsItsLevelAndSetsTheClock) {
    LaunchIntoFlatWorld();
    Demo().Next();
    Step();
    EXPECT_EQ(Hub().info.terrainGeneratorIndex, static_cast<int>(TerrainGenerationType::TG_Biome));
    EXPECT_EQ(Hub().info.terrainSeed, 1234);
    EXPECT_EQ(Hub().worldSimulation->timeScale, Demo().scenePaths[0].skyTimeMulti);
    EXPECT_TRUE(Demo().scenePaths[0].camPath->IsEnabled());
}

TEST_F(DemoShowTest, TheWorldStreamsRoundTheFlierOnlyOnceAStopWasShown) {
    Launch();
    // Kept for comparison, since entering a world before any stop was shown must leave the
    // streaming target under its old parent.
    Node* targetParent = Terrain().target->Parent();
    CreateWorld("Show");
    EnterWorld("Show");
    EXPECT_EQ(Terrain().target->Parent(), targetParent);
    EXPECT_EQ(Replays(), 0u);

    Hub().GotoMain(true);
    Step();
    // Choosing a stop from the main menu prepares it without walkers. They appear once the world
    // is entered, and the streaming target then hangs below the object that flies along the path.
    ShowMeadow();
    EXPECT_EQ(Replays(), 0u) << "a walker would be taken for the main player";
    EnterWorld("Show");
    Node& flier = *Demo().scenePaths[1].camPath->pathObject;
    EXPECT_EQ(Terrain().target->Parent(), &flier);
    EXPECT_EQ(Replays(), 2u) << "the walkers come with the game";
}

} // namespace
} // namespace Brickvale
