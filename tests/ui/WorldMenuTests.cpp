#include "MenuTest.h"
#include "engine/formats/MemoryStream.h"
#include "engine/formats/Zip.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "ui/DetailMenuLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/LevelButtonLogic.h"
#include "ui/WorldMenuLogic.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Brickvale;
using namespace Engine;
using namespace KVCommon::ApplicationStorage;
using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class WorldMenuTest : public MenuTest {
protected:
    static std::vector<std::string> FilesIn(const std::string& folder) {
        std::vector<std::string> names = GetDirectoryFiles(folder);
        for (std::string& name : names) {
            name = std::filesystem::path(name).filename();
        }
        return names;
    }

    static BrickvaleNGProject ProjectOf(std::string_view name) {
        MemoryStream stream(ReadAllBytes(WorldFiles::Of(name).info));
        BrickvaleNGProject project;
        project.Read(stream);
        return project;
    }

    static void ClickAll(std::initializer_list<const char*> buttons) { std::ranges::for_each(buttons, Menu::Click); }

    static void Rename(std::string_view name) {
        Menu::Click("WorldNameEntry");
        Menu::Enter(name);
        Menu::Click("OK");
    }
};

TEST_F(WorldMenuTest, ATypedNameAndSeedMakeAWorldThatCanBePlayedSavedAndLeft) {
    ClickAll({"Play", "New", "SeedEntry"});
    Menu::Enter("-1234");
    Menu::Click("TerrainGenModeEntry");
    EXPECT_EQ(Menu::TextOf("TerrainGenMode"), "TG_FlatLand");
    Rename("my castle");
    Menu::Click("Start");
    StepUntilInGame();
    EXPECT_EQ(Hub().terrain->seed, -1234);

    Tap(Key::Escape);
    ClickAll({"Save", "Leave", "OK"});
    Menu::Settle();
    EXPECT_EQ(Menu::PanelName(), "LobbyMenu");
    EXPECT_EQ(ProjectOf("MY CASTLE").terrainGeneratorIndex, 2);
}

TEST_F(WorldMenuTest, SwitchingWorldsInAGameAsksAndThenClosesTheMenu) {
    CreateWorld("Another");
    EnterNewWorld();
    Tap(Key::Escape);
    ClickAll({"Worlds", "Slot0", "Start", "OK"});
    ASSERT_TRUE(StepUntil([] { return Hub().info.worldNameTemp == "Another"; }));
    EXPECT_FALSE(Hub().menu->IsOpen());
}

TEST_F(WorldMenuTest, PagesListTheWorldsInNameOrder) {
    for (const char* name : {"b", "Unnamed1", "A b", "C", "Unnamed0", "A", "z"}) {
        CreateWorld(name);
    }
    ClickAll({"Play", "PreviousPage"});
    std::vector<std::string> names;
    for (const char* slot : {"Slot0", "Slot1", "Slot2", "Slot3"}) {
        names.push_back(Menu::TextOf(slot, "WorldName"));
    }
    EXPECT_THAT(names, ElementsAre("A", "A b", "b", "C"));

    ClickAll({"Slot1", "NextPage", "NextPage"});
    EXPECT_EQ(Menu::TextOf("Slot0", "WorldName"), "z");
    EXPECT_FALSE(Menu::IsAvailable("Slot1") || Menu::IsAvailable("Start"));

    ClickAll({"Slot0", "Delete", "OK"});
    EXPECT_EQ(Menu::TextOf("Slot0", "WorldName"), "A");
    Menu::Click("New");
    EXPECT_EQ(Menu::TextOf("WorldName"), "Unnamed2");
}

TEST_F(WorldMenuTest, ANameTooLongForItsSlotScrollsWholeInsteadOfBeingCut) {
    CreateWorld("A");
    CreateWorld("WWWWWWWWWWWWWWWWWWWW MMMMM");
    Menu::Click("Play");
    Menu::Settle();
    const std::string before = Menu::TextOf("Slot1", "WorldName");
    EXPECT_TRUE(before.starts_with("WWWWWWWWWWWWWWWWWWWW\u00A0MMMMM"));
    StepSeconds(1.0f);
    const std::string after = Menu::TextOf("Slot1", "WorldName");
    EXPECT_NE(before, after);
    EXPECT_THAT(after, HasSubstr("WWWWWWWWWWWWWWWWWWWW\u00A0MMMMM"));
    EXPECT_EQ(Menu::TextOf("Slot0", "WorldName"), "A");
    EXPECT_THAT(Menu::MisfitTexts(), testing::IsEmpty());
}

TEST_F(WorldMenuTest, DamagedFilesAreShownAsSuchAndLeftAlone) {
    const Bytes rubbish = ToBytes("\xFF\xD8 rubbish");
    CreateWorld("B");
    WriteAllBytes(WorldFiles::Of("A").info, rubbish);
    WriteAllBytes(WorldFiles::Of("B").thumbnail, rubbish);
    Menu::Click("Play");

    EXPECT_EQ(Menu::TextOf("Slot0", "Infos"), "INVALID WORLD");
    EXPECT_FALSE(Menu::IsAvailable("Slot0"));
    const WorldMenuLogic& list = *Panels().CurPanel()->GetComponent<WorldMenuLogic>();
    EXPECT_EQ(list.levelButtons[1]->previewImage->GetMaterial()->MainTexture(), list.defaultThumbnail);
    EXPECT_EQ(ReadAllBytes(WorldFiles::Of("A").info), rubbish);
    EXPECT_EQ(ReadAllBytes(WorldFiles::Of("B").thumbnail), rubbish);

    Menu::Click("Slot1");
    WriteAllBytes(WorldFiles::Of("B").info, rubbish);
    Menu::Click("Edit");
    EXPECT_EQ(Menu::PanelName(), "WorldMenu");
    EXPECT_THAT(LastNotice(), HasSubstr("ERROR: No project file for World 'B' found."));
}

TEST_F(WorldMenuTest, ABackupHoldsBothFilesOrIsReportedAsFailed) {
    CreateWorld("Castle");
    const WorldFiles files = WorldFiles::Of("Castle");
    ClickAll({"Play", "Slot0", "Backup"});
    EXPECT_EQ(LastNotice(), "World '<color=#FFEB04>Castle</color>' has been backup-ed.");
    ASSERT_THAT(FilesIn(WorldFiles::BackupFolder()),
                ElementsAre(testing::MatchesRegex("[0-9]{8}_[0-9]{6}_Castle.zip")));

    const std::vector<ZipEntry> entries = ReadZip(ReadAllBytes(GetDirectoryFiles(WorldFiles::BackupFolder())[0]));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(std::pair(entries[0].name, entries[0].data),
              std::pair(std::string("Castle.info"), ReadAllBytes(files.info)));
    EXPECT_EQ(std::pair(entries[1].name, entries[1].data),
              std::pair(std::string("Castle.rle"), ReadAllBytes(files.terrain)));

    DeleteFile(files.terrain);
    Menu::Click("Backup");
    EXPECT_EQ(LastNotice(), "<color=#FF0000>ERROR: Backup for World 'Castle' failed.</color>");
}

TEST_F(WorldMenuTest, RenamingReplacesAnotherWorldOnlyAfterAsking) {
    constexpr int kCastleSeed = 77;
    CreateWorld("CASTLE", TerrainGenerationType::TG_FlatLand, kCastleSeed);
    CreateWorld("FORT");
    WriteAllBytes(WorldFiles::Of("FORT").thumbnail, AsBytes("the fort's picture"));

    ClickAll({"Play", "Slot0", "Edit"});
    Rename("fort");
    Menu::Click("Cancel");
    EXPECT_NE(ProjectOf("FORT").terrainSeed, kCastleSeed);

    ClickAll({"OK", "OK"});
    EXPECT_EQ(Menu::PanelName(), "WorldMenu");
    EXPECT_THAT(FilesIn(WorldFiles::Folder()), ElementsAre("FORT.info", "FORT.rle"));
    EXPECT_EQ(ProjectOf("FORT").terrainSeed, kCastleSeed);
}

TEST_F(WorldMenuTest, AFailedRenameOrCreationChangesNothingAndSaysSo) {
    CreateWorld("CASTLE");
    CreateDirectory(WorldFiles::Of("FORT").terrain + "/in the way");

    ClickAll({"Play", "Slot0", "Edit"});
    Rename("fort");
    EXPECT_THAT(Menu::TextOf("Message"), HasSubstr("Couldn't rename 'CASTLE' to 'FORT'"));
    ClickAll({"OK", "Cancel", "New"});
    Rename("fort");
    EXPECT_THAT(Menu::TextOf("Message"), HasSubstr("Couldn't create 'FORT'"));
    EXPECT_THAT(FilesIn(WorldFiles::Folder()), ElementsAre("CASTLE.info", "CASTLE.rle"));

    Menu::Click("OK");
    Rename("keep");
    EXPECT_TRUE(ProjectOf("KEEP").IsValid());
}

TEST_F(WorldMenuTest, BadNamesAndSeedsAreRefused) {
    ClickAll({"Play", "New"});
    for (const char* name : {"", ".", ".."}) {
        Menu::Click("WorldNameEntry");
        Menu::Enter(name);
        ASSERT_EQ(OpenMessage(), Localization::Get("ERROR_WORLDNAME")) << name;
        Menu::Click("OK");
        EXPECT_EQ(Menu::PanelName(), "DetailMenu");
        EXPECT_EQ(Menu::TextOf("WorldName"), "Unnamed0");
    }
    for (const char* seed : {"", "-", "12x", "2147483648"}) {
        Menu::Click("SeedEntry");
        Menu::Enter(seed);
        Menu::Click("OK");
        ASSERT_EQ(Menu::PanelName(), "MessageBox") << seed;
        Menu::Click("OK");
    }
    EXPECT_THAT(FilesIn(WorldFiles::Folder()), ElementsAre());
}

TEST_F(WorldMenuTest, TheRunningWorldIsSavedUnderItsNewName) {
    EnterNewWorld();
    Tap(Key::Escape);
    ClickAll({"Worlds", "Slot0", "Edit"});
    Rename("fort");
    Hub().SaveGame();
    EXPECT_THAT(FilesIn(WorldFiles::Folder()), ElementsAre("FORT.info", "FORT.rle"));
}

TEST_F(WorldMenuTest, EscapeLeadsBackFromAPanelAsItsOwnButtonDoes) {
    ClickAll({"Play", "New"});
    Tap(Key::Escape);
    EXPECT_EQ(Menu::PanelName(), "WorldMenu");
    Tap(Key::Escape);
    EXPECT_EQ(Menu::PanelName(), "LobbyMenu");
    // Leaving the lobby is a choice of its own.
    Tap(Key::Escape);
    EXPECT_EQ(Menu::PanelName(), "LobbyMenu");
    Menu::Click("Options");
    ASSERT_EQ(Menu::PanelName(), "OptionsMenu");
    Tap(Key::Escape);
    EXPECT_EQ(Menu::PanelName(), "LobbyMenu");
}

TEST_F(WorldMenuTest, TheSeedAndTerrainOfTheRunningWorldStayAsTheyAre) {
    EnterNewWorld();
    const BrickvaleNGProject before = ProjectOf("Meadow");
    Tap(Key::Escape);
    ClickAll({"Worlds", "Slot0", "Edit"});
    const auto refused = [&] {
        Menu::Click("OK");
        EXPECT_EQ(OpenMessage(), Localization::Get("ERROR_RUNNINGWORLD"));
        Menu::Click("OK");
        EXPECT_EQ(ProjectOf("Meadow").terrainSeed, before.terrainSeed);
        EXPECT_EQ(ProjectOf("Meadow").terrainGeneratorIndex, before.terrainGeneratorIndex);
    };
    Menu::Click("SeedEntry");
    Menu::Enter(std::to_string(before.terrainSeed + 1));
    refused();
    Menu::Click("SeedEntry");
    Menu::Enter(std::to_string(before.terrainSeed));
    Menu::Click("TerrainGenModeEntry");
    refused();

    Hub().SaveGame();
    EXPECT_EQ(ProjectOf("Meadow").terrainSeed, before.terrainSeed);
}

TEST_F(WorldMenuTest, RenamingBetweenTwoSpellingsOfOneFileDeletesNothing) {
    CreateWorld("CASTLE");
    const WorldFiles lower = WorldFiles::Of("castle");
    const WorldFiles upper = WorldFiles::Of("CASTLE");
    std::filesystem::create_symlink(upper.info, lower.info);
    std::filesystem::create_symlink(upper.terrain, lower.terrain);
    EXPECT_TRUE(DetailMenuLogic::RenameWorld("castle", "CASTLE"));
    EXPECT_TRUE(ExistsFile(lower.info) && ExistsFile(lower.terrain));
}

} // namespace
