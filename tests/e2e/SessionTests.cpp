/*
 * Plays whole sessions of the game from launch to quit: entering and leaving worlds, hosting,
 * editing, closing the window and running as a dedicated host. Most tests run the game inside the
 * test process through GameTest, sending commands to the hub and stepping frames until its state
 * settles. The others start the built program as a child process and judge it by its exit code,
 * its output and the files it leaves. One test forks the test process itself and traces it through
 * a save.
 */
#include "engine/audio/Audio.h"
#include "engine/formats/Files.h"
#include "engine/physics/RaycastHit.h"
#include "engine/text/Localization.h"
#include "net/BrickvaleNetManager.h"
#include "presentation/KVEnvironment.h"
#include "presentation/WorldSimulation.h"
#include "session/WorldFiles.h"
#include "support/ChildProcess.h"
#include "support/game/GameTest.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/MessageBox.h"
#include "world/materials/Materials.h"

#include <gmock/gmock.h>
#include <sys/ptrace.h>
#include <sys/wait.h>

#include <csignal>

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

constexpr uint32_t kStone = 7;
constexpr uint32_t kWater = 9;
constexpr uint32_t kFirework = 962;

using SessionTest = GameTest;

TEST_F(SessionTest, GoingRoundThroughAGameAndBackLogsNoProblem) {
    Launch();
    EXPECT_TRUE(Hub().IsMainMenu());
    Subscriber subscriber;
    std::vector<GameLogic::GameMode> modes;
    Hub().GameModeChanged.Subscribe(subscriber, [&](GameLogic::GameMode mode) { modes.push_back(mode); });

    CreateWorld("Test");
    // The second round meets whatever the first one left behind, such as a stale player, fog or
    // camera rig.
    for (int round = 0; round < 2; ++round) {
        EnterWorld("Test");
        EXPECT_TRUE(Audio::CurrentAmbience());
        EXPECT_TRUE(Audio::IsMusicPlaying("maintheme2"));
        FlyTo({0.5f, 70, 0.5f});
        // The player hovers at height 70, so the water fills the cell of the upper body, where the
        // view is, and the fog must change.
        Terrain().SetBlock({0, 71, 0}, kWater);
        Step();
        EXPECT_EQ(KVEnvironment::Instance()->modifier, KVEnvironment::FogModifier::Water);

        Hub().GotoMain();
        ASSERT_TRUE(StepUntil([] { return Hub().IsMainMenu(); }));
        EXPECT_EQ(KVEnvironment::Instance()->modifier, KVEnvironment::FogModifier::Air);
        EXPECT_THAT(Hub().AllPlayers(), IsEmpty());
        EXPECT_TRUE(Hub().cameraProxy) << "the view rig went with the player";
    }

    using enum GameLogic::GameMode;
    // Exactly one change each way per round, so an event raised twice fails the test as well as a
    // missing one.
    EXPECT_THAT(modes, ElementsAre(InGame, MainMenu, InGame, MainMenu));
    // In the main menu there is nothing to ask about, so the request quits at once, unlike in a
    // world.
    Application::Current().RequestClose();
    EXPECT_TRUE(Application::Current().IsQuitRequested());
    Quit();
    // Checked after quitting, so that problems logged during shutdown count too.
    EXPECT_THAT(log.Problems(), IsEmpty());
}

TEST_F(SessionTest, ClosingTheWindowInAWorldAsksFirst) {
    LaunchIntoFlatWorld();
    Application::Current().RequestClose();
    Step();
    EXPECT_EQ(OpenMessage(), Localization::Get("CONFIRM_QUIT"));
    EXPECT_TRUE(Hub().menu->IsWantedOpen()) << "the question must be seen";
    EXPECT_FALSE(Application::Current().IsQuitRequested());

    Hub().menuLogic->msgBox->Cancel();
    // A second passes so that a late effect of the cancelled question would show.
    StepSeconds(1);
    EXPECT_FALSE(Application::Current().IsQuitRequested());
    EXPECT_FALSE(Hub().menu->IsWantedOpen()) << "the game goes on as it was";

    Application::Current().RequestClose();
    Step();
    Confirm();
    EXPECT_TRUE(Application::Current().IsQuitRequested());
}

TEST_F(SessionTest, ClosingTheWindowTwiceWhileAskedQuits) {
    LaunchIntoFlatWorld();
    Application::Current().RequestClose();
    Step();
    Application::Current().RequestClose();
    // No frame is stepped after the second request, so it must take effect within the call itself.
    EXPECT_TRUE(Application::Current().IsQuitRequested());
}

TEST_F(SessionTest, LeavingWhileAWorldLoadsStaysInTheMenu) {
    Launch();
    CreateWorld("Test");
    Hub().GotoPlayerLobby();
    Step();
    // With no time to load in a cycle, the load is still under way when the player leaves.
    Terrain().perCycleLoadingTime = 0.0f;
    Hub().LoadSlotInternal("Test", true);
    Hub().GotoMain(true);
    StepSeconds(5.0f);
    EXPECT_TRUE(Hub().IsMainMenu());

    // Also while the screen darkens, before the load has begun, which must not take a player who has left into the
    // world, and without a body at that.
    Terrain().perCycleLoadingTime = 1.0f;
    Hub().GotoPlayerLobby();
    // Going back to the lobby must first give the hub a main player again.
    ASSERT_TRUE(StepUntil([] { return Hub().mainPlayerLogic != nullptr; }));
    Hub().LoadSlotInternal("Test", false);
    Step();
    Hub().GotoMain(true);
    StepSeconds(5.0f);
    EXPECT_TRUE(Hub().IsMainMenu());
    EXPECT_FALSE(Hub().gameScene->IsActive());
}

TEST_F(SessionTest, TheDirectStartsLandInTheirWorldAsTheMainPlayerOrSayThatItIsDamaged) {
    using enum GameLogic::StartModeEnum;
    Launch();
    CreateWorld("Start");
    // XML that breaks off inside a tag, so the world is found but cannot be parsed.
    ReplaceFile(WorldFiles::Of("Damaged").info, AsBytes("<Root><Elem"));
    for (const auto mode : {Standalone_NoNetwork, AutoStart_Host, EditorClient_StandaloneServer}) {
        SCOPED_TRACE(static_cast<int>(mode));
        setup.startMode = mode;
        setup.deployment.startWorld = "Start";
        // The round before ended with a damaged world, whose messages must not count against this
        // one.
        log.Clear();
        Launch();
        ASSERT_TRUE(StepUntil([] { return Hub().info.worldNameTemp == "Start" && !Terrain().IsLoading(); }));
        StepSeconds(1.0f);
        ASSERT_TRUE(Hub().InGame());
        // Exactly one player: the start neither leaves a second one behind nor makes the host a
        // guest of itself.
        EXPECT_THAT(Hub().AllPlayers(), ElementsAre(&Player()));
        EXPECT_NEAR(Player().GetNode().Position().y, FlatGroundLevel() + 1.0f, 0.1f);
        EXPECT_EQ(Hub().cameraProxy->Parent(), Player().camAttach.Get());
        EXPECT_THAT(log.Problems(), IsEmpty());

        // The same mode again, now with the broken world, which must end in a message instead of a
        // game.
        setup.deployment.startWorld = "Damaged";
        Launch();
        ASSERT_TRUE(StepUntil([] { return !OpenMessage().empty(); }));
        EXPECT_FALSE(Hub().InGame());
    }
}

TEST_F(SessionTest, WhatWasSetDownInOneWorldIsGoneFromTheNext) {
    for (const bool hosted : {false, true}) {
        Launch();
        CreateWorld("Test");
        if (hosted) {
            Hub().StartLANLobby();
        }
        EnterWorld("Test");
        const Template& firework = Materials::Instance()->TypeOf(kFirework).chunkLocalPrefabs.front();
        const auto hasFirework = [&] {
            // Compares only the beginning of the name, so a spawned copy is still found if
            // something is added after the template's name.
            return std::ranges::any_of(Scene::Current().Root().Children(),
                                       [&](const Node* node) { return node->name.starts_with(firework.name); });
        };
        Player().SpawnBlockPrefab(firework, {0, 70, 0});
        Step(2);
        ASSERT_TRUE(hasFirework());

        // Entering the same world again loads it anew, so the firework must go even though the
        // name stays the same.
        EnterWorld("Test");
        EXPECT_FALSE(hasFirework()) << "hosted: " << hosted;
    }
}

TEST_F(SessionTest, AHostThatLosesTheNetworkKeepsItsUnsavedWorld) {
    Launch();
    CreateWorld("Test");
    Hub().StartLANLobby();
    EnterWorld("Test");
    Terrain().SetBlock({3, 60, 5}, kStone);

    // Raises the event by hand, so the loss is simulated and the machine's real network is left
    // alone.
    BrickvaleNetManager::Instance()->NetAvailabilityChanged.Raise(false);
    StepSeconds(1.0f);
    EXPECT_TRUE(Hub().InGame());
    // The stone was not saved, so it can only still be there if the world in memory was kept
    // rather than loaded again.
    EXPECT_EQ(Terrain().GetBlock({3, 60, 5}), kStone);
}

TEST_F(SessionTest, AnEditIgnoresTheInkAndValuesBeyondTheTable) {
    LaunchIntoFlatWorld();
    // The first value past the end of the table, so the cell must stay air.
    Hub().SetBlock({3, 60, 5}, Materials::MAXMATERIALS, {}, {}, {});
    EXPECT_EQ(Terrain().GetBlock({3, 60, 5}), BlockValue::kAir);
    // The ink is dropped on the way, so the cell reads back as plain stone and not as the combined
    // value.
    Hub().SetBlock({3, 60, 5}, BlockValue::WithInk(kStone, 0xFF), {}, {}, {});
    EXPECT_EQ(Terrain().GetBlock({3, 60, 5}), kStone);
}

TEST_F(SessionTest, AnExplosionClearsItsBallButLeavesAFloor) {
    LaunchIntoFlatWorld();
    const auto blast = [](Vector3 center) {
        int cleared = 0;
        Subscriber subscriber;
        // Counts the cells set to air by their events, which also works high up where there may be
        // nothing to clear.
        Terrain().SetBlockEvent.Subscribe(subscriber, [&](Vector3, uint32_t value) { cleared += value == 0; });
        Hub().DoExposion(center);
        return cleared;
    };
    // 251 is the number of cells whose offset from the centre is shorter than 4. The six cells at
    // exactly 4 along the axes would make it 257.
    EXPECT_EQ(blast({20.5f, 100.5f, 20.5f}), 251);
    blast({20.5f, 2.5f, 20.5f});
    EXPECT_EQ(Terrain().GetBlock({20, 2, 20}), 0u);
    // The ball would reach below this cell, yet it stops here: the cell at height 2 is cleared and
    // the one at height 1 stays.
    EXPECT_NE(Terrain().GetBlock({20, 1, 20}), 0u);
}

TEST_F(SessionTest, ADedicatedHostSavesEveryFiveMinutes) {
    arguments = {"-batchmode", "-world", "Shared"};
    Launch();
    ASSERT_TRUE(StepUntil([] { return Hub().info.worldNameTemp == "Shared"; }));
    EXPECT_EQ(Terrain().seed, 3);

    // From here a frame lasts a minute, so the file must be missing after four minutes and present
    // after six.
    frameSeconds = 60.0f;
    Step(4);
    EXPECT_FALSE(WorldFiles::Exists("Shared"));
    Step(2);
    EXPECT_TRUE(WorldFiles::Exists("Shared"));
}

/// The real program, with no display, no video driver and no sound.
class DedicatedHostTest : public GameTest {
protected:
    static ChildProcess StartHost(const std::string& world, ChildProcess::Environment environment = {}) {
        environment.insert({{"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", ""}, {"ALSOFT_DRIVERS", ""}});
        return ChildProcess({ChildProcess::Built("brickvale"), "-batchmode", "-world", world}, environment);
    }

    // Tests wait for this line before they signal the host or start a second one, since before it
    // the world is not ready.
    static bool WaitUntilLoaded(ChildProcess& host) { return host.WaitForOutput("World loaded"); }
};

TEST_F(DedicatedHostTest, StoppingItSavesTheWorld) {
    ChildProcess host = StartHost("Shared");
    ASSERT_TRUE(WaitUntilLoaded(host)) << host.Output();
    // The exit code must be 0, so the signal has to be handled: its default action would end the
    // process without a save.
    host.Signal(SIGTERM);
    EXPECT_EQ(host.Wait(), 0) << host.Output();

    Launch();
    // The test itself did not create this world, so entering it works only from the files that the
    // stopped host wrote.
    EnterWorld("Shared");
    EXPECT_EQ(Terrain().seed, 3);
}

TEST_F(DedicatedHostTest, ItRefusesToRunOnWhatItCannotServe) {
    ReplaceFile(WorldFiles::Of("Damaged").info, AsBytes("<Root><Elem"));
    for (const auto& [world, complaint] : {std::pair{"../Outside", "not a valid world name"}, {"Damaged", "damaged"}}) {
        ChildProcess host = StartHost(world);
        // No signal is sent, so the host has to end by itself with an error.
        EXPECT_EQ(host.Wait(), 1);
        EXPECT_THAT(host.Output(), HasSubstr(complaint));
    }
    // The broken file must stay as it was, so that it is not replaced by a fresh world.
    EXPECT_EQ(ReadTextFile(WorldFiles::Of("Damaged").info), "<Root><Elem");

    // The first host stays alive to the end of the test and holds the port, so the second one
    // cannot have it and must name it in its message.
    ChildProcess first = StartHost("First");
    ASSERT_TRUE(WaitUntilLoaded(first));
    ChildProcess second = StartHost("Second");
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_THAT(second.Output(), HasSubstr(std::to_string(setup.deployment.port)));
}

TEST_F(DedicatedHostTest, KilledAtAnyMomentOfASaveItLeavesWholeFiles) {
    arguments = {"-batchmode", "-world", "Shared"};
    Launch();
    ASSERT_TRUE(StepUntil([] { return Hub().info.worldNameTemp == "Shared" && !Terrain().IsLoading(); }));
    Hub().SaveGame();
    const WorldFiles files = WorldFiles::Of("Shared");
    // Sets keep equal contents once, so they start with the old files and grow only when a
    // different content is seen.
    std::set<Bytes> projects{ReadFile(files.info)};
    std::set<Bytes> terrains{ReadFile(files.terrain)};
    Terrain().SetBlock({3, 200, 5}, 7);
    // Only the calling thread lives on in a forked child, so work still left to other threads
    // would never finish there.
    Terrain().FinishPipelineDirect();

    // A copy of this process saves, and is halted at every system call. The files are then what a kill would leave.
    constexpr int kNotTraceable = 77;
    const pid_t saver = fork();
    if (saver == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            // Leaves without running the exit handlers and destructors of the test process that
            // was copied.
            _exit(kNotTraceable);
        }
        // Halts the child before it saves, so the parent's first wait finds it stopped and can
        // trace it from there.
        std::raise(SIGSTOP);
        // Makes the project file differ from the old one, as the block set above does for the
        // terrain file.
        Hub().worldSimulation->worldTime += 100.0;
        Hub().SaveGame();
        _exit(0);
    }
    int status = 0;
    // The child stands still while both files are read. It is then let run to the next entry to or
    // return from a system call, until it exits and the loop ends.
    while (waitpid(saver, &status, 0) == saver && WIFSTOPPED(status)) {
        projects.insert(ReadFile(files.info));
        terrains.insert(ReadFile(files.terrain));
        ptrace(PTRACE_SYSCALL, saver, nullptr, nullptr);
    }
    if (WEXITSTATUS(status) == kNotTraceable) {
        GTEST_SKIP() << "This system does not let a process be traced";
    }
    // The old and the new content make two. A file caught half written would add a third, and a
    // save that wrote nothing would leave one.
    EXPECT_EQ(projects.size(), 2u) << "only the old and the new content may ever be seen";
    EXPECT_EQ(terrains.size(), 2u);
}

TEST(ProgramTest, WithoutADisplayItPointsToBatchMode) {
    ChildProcess game({ChildProcess::Built("brickvale")}, {{"SDL_VIDEODRIVER", ""}});
    EXPECT_EQ(game.Wait(), 1);
    EXPECT_THAT(game.Output(), HasSubstr("-batchmode"));
}

TEST(ProgramTest, ABadStartModeIsAClearError) {
    ChildProcess game({ChildProcess::Built("brickvale")}, {{"BRICKVALE_START_MODE", "Fast"}});
    EXPECT_EQ(game.Wait(), 1);
    // The message must name the variable, so that the user knows what to correct.
    EXPECT_THAT(game.Output(), HasSubstr("BRICKVALE_START_MODE"));
}

} // namespace
