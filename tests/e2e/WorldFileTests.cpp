/*
 * Checks what reaches the world files and what comes back from them: edits, positions, clock,
 * quick bar, generator and thumbnail. A typical test edits a flat world, saves, launches or enters
 * it again and looks at the result. Others compare the bytes of both files before and after an
 * action that must not write. Damage comes from cut or altered files, from a limit on file size,
 * and from levels read from memory or received as from a host. After such a failure the tests go
 * on to save, since the old files must survive that too.
 */
#include "engine/core/Text.h"
#include "engine/formats/Files.h"
#include "engine/formats/Guid.h"
#include "engine/formats/Image.h"
#include "engine/formats/MemoryStream.h"
#include "net/BrickvaleNetManager.h"
#include "presentation/ScreenFade.h"
#include "presentation/WorldSimulation.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "storage/ValuesDictionary.h"
#include "support/MathMatchers.h"
#include "support/PoolHold.h"
#include "support/game/GameTest.h"
#include "ui/DetailMenuLogic.h"
#include "ui/MaterialQuickMenuLogic.h"
#include "ui/MaterialSelectionLogic.h"
#include "world/materials/BlockBase.h"
#include "world/materials/BlockValue.h"

#include <sys/resource.h>

#include <csignal>

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using testing::HasSubstr;

namespace {

constexpr uint32_t kStone = 7;
// Holds stone only where a test has put it, so stone found here shows that the edited world is the
// one loaded.
constexpr Vector3 kHighCell(3, 60, 5);

/// Lets no file grow beyond a few bytes, as on a full disk.
class FullDisk {
public:
    FullDisk() {
        // Writing past the limit would otherwise end the process with this signal. When it is
        // ignored, the write fails with an error that the game can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &mLimit);
        // Only the soft limit is lowered. The hard one stays, as a process without privileges
        // could not raise it again in the destructor.
        const rlimit full{200, mLimit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &mLimit); }

private:
    rlimit mLimit{};
};

class WorldFileTest : public GameTest {
protected:
    // Reads both files in full, so that comparing two results shows whether a single byte was
    // written in between.
    static std::pair<Bytes, Bytes> FilesOf(const std::string& name) {
        return {ReadFile(WorldFiles::Of(name).info), ReadFile(WorldFiles::Of(name).terrain)};
    }

    /// As a guest receives it, to be read aside from the frames.
    static void ReceiveFromAHost(const std::pair<Bytes, Bytes>& level) {
        BrickvaleNetManager::Instance()->LevelDataReceived.Raise(SharedBytes(level.first), SharedBytes(level.second));
    }

    static std::vector<int32_t> Belt() { return MaterialQuickMenuLogic::Instance()->MaterialBelt(); }

    // A load that fails or ends early could leave the screen dark, so tests wait for the fade to
    // be fully gone.
    bool ScreenClears() {
        return StepUntil([] { return ScreenFade::Instance()->CurrentAlpha() == 0.0f; });
    }
};

TEST_F(WorldFileTest, ANewcomerStartsOnTheGroundButATreetopThatWasSavedIsKept) {
    constexpr int32_t kSeedWithATreeAtTheOrigin = 697805989;
    const auto standsOnATree = [] {
        // Half a block below the feet lies inside the block that the player stands on.
        const Vector3 underfoot = Player().GetNode().Position() + Vector3::Down() / 2;
        return Terrain().GetBlockBase(underfoot).category == BlockBase::Category::Vegetation;
    };
    Launch();
    CreateWorld("Wood", TerrainGenerationType::TG_Biome, kSeedWithATreeAtTheOrigin);
    EnterWorld("Wood");
    StepSeconds(1);
    EXPECT_FALSE(standsOnATree());

    // Flies back over the same column and saves there. The next launch then differs from the first
    // in having a saved position, which must win over the search for ground.
    FlyTo({0.5f, 120, 0.5f});
    Hub().SaveGame();
    Launch();
    EnterWorld("Wood");
    StepSeconds(1);
    EXPECT_TRUE(standsOnATree());
}

TEST_F(WorldFileTest, SavingAfterFlyingAwayKeepsTheEditThePositionTheClockAndTheQuickBar) {
    LaunchIntoFlatWorld();
    Terrain().SetBlock(kHighCell, kStone);
    FlyTo({400.5f, 70, -300.5f});
    // The edited chunk must be unloaded by now, since the point is that an edit outside the loaded
    // land is saved too.
    ASSERT_FALSE(Terrain().GetChunkByPos(kHighCell));
    Hub().worldSimulation->worldTime = 600.0;
    const std::vector<int32_t> firstBelt = Belt();
    Hub().materialSelection->SetMaterial(BlockValue::kTnt);
    Step(2);
    const std::vector<int32_t> belt = Belt();
    // If the belt had not changed, finding it equal after loading would prove nothing.
    ASSERT_NE(belt, firstBelt);
    Hub().SaveGame();

    Launch();
    EnterWorld("Test");

    // Saved in flight at height 70, the player is found standing on the ground at the same x and
    // z.
    EXPECT_THAT(Player().GetNode().Position(), IsNear(Vector3(400.5f, FlatGroundLevel() + 1.0f, -300.5f), 0.2f));
    // The clock goes on while the game runs, hence the wide tolerance.
    EXPECT_NEAR(Hub().worldSimulation->worldTime, 600.0, 30.0);
    EXPECT_EQ(Belt(), belt);
    FlyTo({0, 70, 0});
    // Flying back loads the chunk again, now from the saved file.
    EXPECT_EQ(Terrain().GetBlock(kHighCell), kStone);
}

TEST_F(WorldFileTest, AWorldSavedAtTheTableTopOpensAtTheMiddleOfTheBoard) {
    setup.startMode = GameLogic::StartModeEnum::Standalone_NoNetwork;
    LaunchIntoFlatWorld();
    FlyTo({100.5f, 70, 100.5f});
    Hub().TableTopMode(true, true);
    Step(2);
    ASSERT_TRUE(Hub().IsTableTopMode());
    Hub().SaveGame();

    Launch();
    EnterWorld("Test");
    // The position must be that of the place shown on the board, where the player was when the
    // mode began, and not one of the table top.
    EXPECT_THAT(Player().GetNode().Position(), IsNear(Vector3(100.5f, FlatGroundLevel() + 1.0f, 100.5f), 0.2f));
}

TEST_F(WorldFileTest, APlayerWithoutAValidIdentityIsLeftOutOfTheSave) {
    LaunchIntoFlatWorld();
    Terrain().SetBlock(kHighCell, kStone);
    Player().playerUID = "nobody";
    Hub().SaveGame();

    EnterWorld("Test");
    // Only the player's entry is dropped. The stone checked below shows that the rest of the world
    // was still saved.
    EXPECT_EQ(Hub().info.playerData.Count(), 0u);
    EXPECT_EQ(Terrain().GetBlock(kHighCell), kStone);
}

TEST_F(WorldFileTest, APlayerFileWithAnIdentityInAnotherFormStillFindsItsPlaceInTheWorld) {
    LaunchIntoFlatWorld();
    const std::string path = KVCommon::ApplicationStorage::PersistentDataPath() + "/playerConfigs/player0.bv2player";
    const std::string identity = Guid::Random().ToString();
    // Text that is no identity at all, and a valid one in capitals and in braces, which are other
    // spellings of the same value.
    const std::string written[] = {"not-an-identity", Text::ToUpper(identity), "{" + identity + "}"};
    float east = 100.5f;
    for (const std::string& uid : written) {
        SCOPED_TRACE(uid);
        TemplatesDatabase::ValuesDictionary file;
        file.SetValue("PlayerName", std::string("Ann"));
        file.SetValue("PlayerUID", uid);
        ReplaceFile(path, file.SaveToBytes());
        Launch();
        EnterWorld("Test");
        // Moves on by 50 in every round, to 150.5, 200.5 and 250.5, so a position left from the
        // round before cannot pass.
        east += 50.0f;
        FlyTo({east, 70, 20.5f});
        Hub().materialSelection->SetMaterial(BlockValue::kTnt);
        Step(2);
        const std::vector<int32_t> belt = Belt();
        Hub().SaveGame();

        // A fresh launch reads the player file again, so the identity must have been stored in the
        // form under which the world knows the player.
        Launch();
        EnterWorld("Test");
        EXPECT_THAT(Player().GetNode().Position(), IsNear(Vector3(east, FlatGroundLevel() + 1.0f, 20.5f), 0.2f));
        EXPECT_EQ(Belt(), belt);
        TemplatesDatabase::ValuesDictionary stored;
        stored.LoadFromBytes(KVCommon::ApplicationStorage::ReadAllBytes(path));
        const std::string kept = stored.GetValue("PlayerUID", std::string());
        EXPECT_EQ(kept, Player().playerUID.Get());
        ASSERT_TRUE(Guid::Parse(kept));
        // Parsing and printing gives back the same text, so what is stored is in the standard
        // form.
        EXPECT_EQ(Guid::Parse(kept)->ToString(), kept);
    }
}

TEST_F(WorldFileTest, NoWorldIsRenamedToWhereTheRunningOneSaves) {
    LaunchIntoFlatWorld();
    // Creating a world does not switch to it, so the running game still saves to Test.
    CreateWorld("Other", TerrainGenerationType::TG_Biome, 7);
    const auto other = FilesOf("Other");

    // If this went through, the next save of the running world would overwrite the renamed one.
    EXPECT_FALSE(DetailMenuLogic::RenameWorld("Other", "Test"));
    EXPECT_THAT(OpenMessage(), HasSubstr("Couldn't rename"));
    EXPECT_EQ(FilesOf("Other"), other);
}

TEST_F(WorldFileTest, TheTerrainFileIsWrittenOnlyWhenItChangedOrIsMissing) {
    LaunchIntoFlatWorld();
    Terrain().SetBlock(kHighCell, kStone);
    Hub().SaveGame();
    Hub().SaveGame();
    // The second save finds the terrain unchanged and skips its file, so only one success is
    // logged for the two.
    EXPECT_EQ(log.Count("[Success]"), 1u);

    const Bytes terrain = FilesOf("Test").second;
    std::filesystem::remove(WorldFiles::Of("Test").terrain);
    // Nothing has changed since the last save, but the file is gone, so it must be written again
    // with the same bytes.
    Hub().SaveGame();
    EXPECT_EQ(FilesOf("Test").second, terrain);
}

TEST_F(WorldFileTest, NothingOfTheLastWorldAppearsInANewOne) {
    LaunchIntoFlatWorld();
    Terrain().SetBlock(kHighCell, kStone);
    Hub().SaveGame();
    // Created while the edited world is still loaded, in contrast to the one made from the lobby
    // below. Neither may pick up the stone.
    CreateWorld("MadeInGame");
    Hub().ExitGame();
    Confirm();
    ASSERT_FALSE(Hub().InGame());
    const auto saved = FilesOf("Test");
    Hub().SaveGame();
    EXPECT_EQ(FilesOf("Test"), saved) << "the lobby's empty terrain was saved as the world";

    CreateWorld("MadeInLobby");
    for (const char* name : {"MadeInLobby", "MadeInGame"}) {
        EnterWorld(name);
        EXPECT_EQ(Terrain().GetBlock(kHighCell), 0u) << name;
    }
}

TEST_F(WorldFileTest, AFailedSaveKeepsTheOldFilesAndTheGame) {
    LaunchIntoFlatWorld();
    const auto before = FilesOf("Test");
    Terrain().SetBlock(kHighCell, kStone);
    {
        const FullDisk fullDisk;
        Hub().ExitGame();
        Confirm();
    }
    StepSeconds(0.3f);
    EXPECT_THAT(OpenMessage(), HasSubstr("Couldn't save 'Test'"));
    EXPECT_FALSE(Hub().IsNotificationShown());
    EXPECT_TRUE(Hub().InGame());
    // A failed save must not leave a shortened file in place of the old one.
    EXPECT_EQ(FilesOf("Test"), before);

    Confirm();
    // The edit was only in memory after the failure, so it must still count as unsaved for this
    // save to write it.
    Hub().SaveGame();
    EnterWorld("Test");
    EXPECT_EQ(Terrain().GetBlock(kHighCell), kStone);
}

TEST_F(WorldFileTest, ADamagedFileIsReportedAndNeverSavedOver) {
    LaunchIntoFlatWorld();
    Terrain().SetBlock(kHighCell, kStone);
    Hub().SaveGame();

    const auto cutShort = [](const std::string& path) {
        const Bytes whole = ReadFile(path);
        ReplaceFile(path, ByteSpan(whole).first(whole.size() / 2));
    };
    // Refused before it is read, however well it begins.
    const auto overlong = [](const std::string& path) {
        // Growing the file past the limit keeps its valid beginning, so only its size can be the
        // reason for the refusal.
        std::filesystem::resize_file(path, TemplatesDatabase::ValuesDictionary::kMaxDocumentSize + 1);
    };
    const WorldFiles files = WorldFiles::Of("Test");
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> damages{
        {files.info, cutShort}, {files.terrain, cutShort}, {files.info, overlong}};
    for (const auto& [path, damage] : damages) {
        SCOPED_TRACE(path);
        // Kept so that the file can be restored at the end of the round, which leaves one kind of
        // damage at a time.
        const Bytes whole = ReadFile(path);
        damage(path);
        const auto damaged = FilesOf("Test");

        Hub().LoadSlotInternal("Test", false);
        ASSERT_TRUE(StepUntil([] { return !OpenMessage().empty(); }));
        EXPECT_THAT(OpenMessage(), HasSubstr("Couldn't load 'Test'"));
        EXPECT_TRUE(ScreenClears());
        EXPECT_FALSE(Hub().InGame());
        Confirm();
        // After a failed load there is no world to save, so this must touch neither the damaged
        // file nor its sound partner.
        Hub().SaveGame();
        EXPECT_EQ(FilesOf("Test"), damaged);
        ReplaceFile(path, whole);
    }
}

TEST_F(WorldFileTest, AWorldWithoutItsTerrainFileLoadsUntouchedAndFadesIn) {
    LaunchIntoFlatWorld();
    Terrain().SetBlock(kHighCell, kStone);
    CreateWorld("Hills", TerrainGenerationType::TG_Biome, 7);
    std::filesystem::remove(WorldFiles::Of("Hills").terrain);

    Hub().LoadSlot("Hills");
    Confirm();
    // The seed is checked as well, because the terrain of the previous world is not loading either
    // before the change begins.
    ASSERT_TRUE(StepUntil([] { return Terrain().seed == 7 && !Terrain().IsLoading(); }));
    EXPECT_TRUE(ScreenClears());
    EXPECT_TRUE(Hub().InGame());
    // The generator fills in the land when the file is missing, and nothing of the world edited
    // before may remain.
    EXPECT_NE(Terrain().GetBlock(kHighCell), kStone);
}

TEST_F(WorldFileTest, NamesCannotLeadOutOfTheWorldFolder) {
    Launch();
    EXPECT_FALSE(Hub().CreateNew("../Outside", nullptr));
    EXPECT_FALSE(std::filesystem::exists(WorldFiles::Folder() + "../Outside.info"));
    // Closes the message about the refused name, so that the one checked below comes from the
    // load.
    Confirm();

    Hub().LoadSlotInternal("../Outside", true);
    EXPECT_THAT(OpenMessage(), HasSubstr("Couldn't load"));
}

TEST_F(WorldFileTest, AWorldFromMemoryWithAWildPoseIsPlayableAndNeverSaved) {
    LaunchIntoFlatWorld();
    const auto before = FilesOf("Test");
    BrickvaleNGProject project;
    project.terrainGeneratorIndex = static_cast<int>(TerrainGenerationType::TG_FlatLand);
    // Far outside any terrain and not a number, so taking the position as it is would leave the
    // player without ground.
    project.playerPos = {1e30f, std::nanf(""), 0};
    MemoryStream projectInfo;
    project.Save(projectInfo);
    // Saving leaves the stream at its end, and loading reads from where it stands.
    projectInfo.SetPosition(0);
    MemoryStream terrainData(before.second);

    ASSERT_TRUE(Hub().LoadTerrainFromStream(projectInfo, terrainData));
    ASSERT_TRUE(StepUntil([] { return !Terrain().IsLoading() && Player().IsGrounded(); }));
    Terrain().SetBlock(kHighCell, kStone);
    // Names an existing world outright, and still nothing may be written, since the level came
    // from memory and not from that slot.
    Hub().SaveSlot("Test", true);
    EXPECT_EQ(FilesOf("Test"), before);
}

TEST_F(WorldFileTest, ALevelThatCannotBeReadIsRefusedAndNothingIsSavedOver) {
    LaunchIntoFlatWorld();
    Terrain().SetBlock(kHighCell, kStone);
    Hub().SaveGame();
    const auto before = FilesOf("Test");
    Bytes otherVersion = before.second;
    otherVersion[0] = 1;
    Bytes negativeCount = before.second;
    negativeCount[16] = 0xFF;
    // Read as half of a surrogate pair, which has no text to be written back as.
    std::string unwritable(AsText(before.first));
    // Goes just before the last closing tag, so the document stays well formed and only the value
    // is at fault.
    unwritable.insert(unwritable.rfind("</Root>"), R"(<Element Name="Sign" Type="char" Value="😀" />)");
    // Each level pairs one bad part with a sound one, so neither half may be accepted on the
    // strength of the other.
    const std::pair<Bytes, Bytes> levels[] = {
        {before.first, otherVersion},
        {before.first, negativeCount},
        {ToBytes(unwritable), before.second},
        {Bytes(before.first.begin(), before.first.begin() + before.first.size() / 2), before.second},
    };
    for (const bool fromAHost : {false, true}) {
        for (const auto& level : levels) {
            if (fromAHost) {
                ReceiveFromAHost(level);
            } else {
                MemoryStream projectInfo(level.first);
                MemoryStream terrainData(level.second);
                // Reading from streams reports the failure in its result, while a level from a
                // host is checked aside and shows it only by the message awaited below.
                EXPECT_FALSE(Hub().LoadTerrainFromStream(projectInfo, terrainData));
            }
            ASSERT_TRUE(StepUntil([] { return !OpenMessage().empty(); }));
            EXPECT_THAT(OpenMessage(), HasSubstr("Its data is damaged"));
            Confirm();
            Hub().SaveGame();
            EXPECT_EQ(FilesOf("Test"), before);
        }
    }
}

TEST_F(WorldFileTest, AGuestLoadsOnlyTheLatestLevelOfTheHostThatItIsWith) {
    LaunchIntoFlatWorld();
    Terrain().SetBlock(kHighCell, kStone);
    Hub().SaveGame();
    const auto level = FilesOf("Test");
    const std::pair<Bytes, Bytes> damaged{level.first, Bytes{1, 2, 3}};

    {
        // Held until the guest has left, so that the check cannot end before.
        PoolHold hold;
        ReceiveFromAHost(level);
        // Leaves the host while its level is still waiting to be checked, so the result must be
        // thrown away when it arrives.
        Hub().ShutdownNetwork();
    }
    // Gives the released work time to finish, since a level wrongly loaded would show only some
    // frames later.
    Step(30);
    EXPECT_FALSE(Terrain().volatileMode);

    // The good level follows at once and replaces the damaged one, so not even a message about the
    // latter may appear.
    ReceiveFromAHost(damaged);
    ReceiveFromAHost(level);
    ASSERT_TRUE(StepUntil([] { return Terrain().volatileMode && !Terrain().IsLoading(); }));
    EXPECT_EQ(Terrain().GetBlock(kHighCell), kStone);
    EXPECT_THAT(OpenMessage(), testing::IsEmpty());
}

TEST_F(WorldFileTest, AResetWorldLoadsAsItWasLeft) {
    LaunchIntoFlatWorld();
    Terrain().SetBlock(kHighCell, kStone);
    Hub().ResetWorld();
    Confirm();
    // Waits for the log entry as well, because the terrain is not loading before the reset starts
    // either.
    ASSERT_TRUE(StepUntil([this] { return log.Contains("Reset World") && !Terrain().IsLoading(); }));
    EXPECT_NE(Terrain().GetBlock(kHighCell), kStone);
    const auto* generator = Terrain().terrainGenerator.Get();

    Hub().SaveGame();
    EnterWorld("Test");
    // The same generator after saving and loading shows that the file records the one chosen by
    // the reset.
    EXPECT_EQ(Terrain().terrainGenerator.Get(), generator);
}

TEST_F(WorldFileTest, SavingTakesAThumbnailAndDeletingRemovesAllThreeFiles) {
    // The window is far smaller than the thumbnail, which must come out at 1280 by 720 all the
    // same.
    setup.window = {.backend = WindowBackend::Offscreen, .width = 64, .height = 36};
    frameSeconds = 0.1f;
    LaunchIntoFlatWorld();
    Hub().SaveGame();

    const Image thumbnail = LoadImage(WorldFiles::Of("Test").thumbnail);
    ASSERT_EQ(thumbnail.Width(), 1280);
    ASSERT_EQ(thumbnail.Height(), 720);
    // Rows count from the bottom, so row 600 of 720 is sky and row 200 is grass.
    const Color32 sky = thumbnail.At(640, 600);
    const Color32 grass = thumbnail.At(640, 200);
    EXPECT_GE(sky.b, sky.g);
    EXPECT_GT(grass.g, grass.b);

    CreateWorld("Test");
    EXPECT_FALSE(std::filesystem::exists(WorldFiles::Of("Test").thumbnail)) << "a new world has the old one's picture";

    // Saving takes a new picture, so there are three files again for the deletion to remove.
    Hub().SaveGame();
    Hub().DeleteSlot("Test");
    Confirm();
    EXPECT_TRUE(std::filesystem::is_empty(WorldFiles::Folder()));
}

} // namespace
