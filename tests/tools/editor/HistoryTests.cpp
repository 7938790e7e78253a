/*
 * Checks how the in-game editor steps back through recorded edits and how its quick save and quick
 * load write and read the world named by `terrain.filename`. The tests edit a flat world through
 * `Record` or a real click, drive the editor by call or by key, and compare cells, `undoSteps`,
 * `undoRedoPointer`, `message` and the files on disk. Cells that an undo or a successful load
 * should change are read after `FinishPipelineDirect`, once the terrain has taken the change in.
 * The world is "Meadow" unless a test sets another name.
 */
#include "engine/formats/MemoryStream.h"
#include "engine/formats/Zip.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "storage/ValuesDictionary.h"
#include "tools/editor/EditorTest.h"
#include "world/generators/TerrainGenBase.h"

#include <filesystem>

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using namespace Testing::Blocks;
using namespace KVCommon;

namespace {

class EditorHistoryTests : public EditorTest {
protected:
    // Three neighbouring cells just above the grass. They start out as air and lie apart from
    // `kAimedCell`, so recorded edits and clicks never touch the same cell.
    static constexpr Vector3 kFirst{2, kFlatGround + 1, 2};
    static constexpr Vector3 kSecond{3, kFlatGround + 1, 2};
    static constexpr Vector3 kThird{4, kFlatGround + 1, 2};

    /// An edit that the editor records, as its tools do.
    void Record(Vector3 position, uint32_t cell = kStone) {
        // The cell changes before the step is added, so the step stands for the world with this
        // edit in it.
        terrain.SetBlock(position, cell);
        editor.AddUndoStep({});
    }

    // The folder may not exist before the first quick save, which counts as no archives.
    std::vector<std::string> QuickSaves() const {
        const std::string folder = InGameEditor::DataPath("QUICKSAVE");
        return ApplicationStorage::ExistsDirectory(folder) ? ApplicationStorage::GetDirectoryFiles(folder)
                                                           : std::vector<std::string>();
    }

    // Replaces the whole settings file of "Meadow". Without a generator the key is left out
    // altogether, which is a case of its own for the loader.
    void WriteSettings(std::optional<int> generator, int seed) {
        TemplatesDatabase::ValuesDictionary settings;
        if (generator) {
            settings.SetValue("TerrainGen", *generator);
        }
        settings.SetValue("Seed", seed);
        ApplicationStorage::WriteAllBytes(WorldFiles::Of("Meadow").info, settings.SaveToBytes());
    }
};

TEST_F(EditorHistoryTests, UndoGoesBackOneRecordedActionAtATime) {
    Record(kFirst);
    Record(kSecond);
    Record(kThird);
    editor.Undo();
    editor.Undo();
    terrain.FinishPipelineDirect();
    EXPECT_EQ(At(kFirst), kStone);
    EXPECT_EQ(At(kSecond), 0U);
    EXPECT_EQ(At(kThird), 0U);

    // Three records and two undos leave one step. The new record comes after it, so two steps
    // remain and not four.
    Record(kThird, kGlass);
    EXPECT_EQ(editor.undoSteps.size(), 2U) << "the undone steps are dropped";
    editor.Undo();
    terrain.FinishPipelineDirect();
    EXPECT_EQ(At(kFirst), kStone);
    EXPECT_EQ(At(kThird), 0U);

    // The pointer already stands at 0 after the undo before this one, and another undo must not
    // take it below that.
    editor.Undo();
    EXPECT_EQ(editor.undoRedoPointer, 0) << "the oldest step is as far back as it goes";
}

TEST_F(EditorHistoryTests, TheFirstEditSinceStartingCanBeUndone) {
    // With nothing recorded, an undo does nothing and the pointer keeps its empty value of -1.
    editor.Undo();
    EXPECT_EQ(editor.undoRedoPointer, -1);
    // A real click goes through the editor's own tools, not `Record`. The editor has to keep the
    // state before this first edit as well, or the undo below would have nothing to return to.
    Click();
    ASSERT_EQ(At(kAimedCell), kStone);
    editor.Undo();
    terrain.FinishPipelineDirect();
    EXPECT_EQ(At(kAimedCell), 0U);
}

TEST_F(EditorHistoryTests, QuickSaveWritesTheWorldAndAnArchiveThatQuickLoadReadsBack) {
    Record(kFirst);
    editor.QuickSave();
    const std::string worldFile = WorldFiles::Of("Meadow").terrain;
    ASSERT_TRUE(ApplicationStorage::ExistsFile(worldFile));
    const std::vector<std::string> archives = QuickSaves();
    ASSERT_EQ(archives.size(), 1U);
    // The digits are checked by their number alone, as the test cannot know them beforehand.
    EXPECT_THAT(std::filesystem::path(archives[0]).filename().string(),
                testing::MatchesRegex("QS_[0-9]{8}_[0-9]{6}_Meadow\\.zip"));
    const std::vector<ZipEntry> entries = ReadZip(ApplicationStorage::ReadAllBytes(archives[0]));
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].name, "Meadow.rle");
    EXPECT_EQ(entries[0].data, ApplicationStorage::ReadAllBytes(worldFile));
    EXPECT_THAT(editor.message, testing::StartsWith("Quicksave saved to : "));
    EXPECT_TRUE(WorldFiles::Exists("Meadow")) << "the game lists a world that the editor made";

    // This edit comes after the save, so it is the one that loading has to take away, while
    // `kFirst` stays.
    Record(kSecond);
    editor.QuickLoad();
    terrain.FinishPipelineDirect();
    EXPECT_EQ(At(kFirst), kStone);
    EXPECT_EQ(At(kSecond), 0U);
    // Loading empties the history, since the old steps belong to the world that was just replaced.
    EXPECT_TRUE(editor.undoSteps.empty());
    EXPECT_EQ(editor.undoRedoPointer, -1);
    EXPECT_EQ(editor.message, "QuickLoad Meadow");
}

TEST_F(EditorHistoryTests, AWorldThatCannotBeReadIsNeitherLoadedOverTheEditsInHandNorSavedOver) {
    struct Case {
        const char* name;
        std::optional<Bytes> file;
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"damaged", Bytes{0, 16, 0, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string worldFile = WorldFiles::Of("Meadow").terrain;
        // Both cases start without the file; the damaged one then writes its own four bytes.
        ApplicationStorage::DeleteFile(worldFile);
        if (test.file) {
            ApplicationStorage::WriteAllBytes(worldFile, *test.file);
        }
        Record(kFirst);
        editor.QuickLoad();
        EXPECT_EQ(At(kFirst), kStone);
        EXPECT_FALSE(editor.undoSteps.empty());
        EXPECT_THAT(editor.message, testing::StartsWith("QuickLoad failed"));

        // A file that exists but could not be loaded counts as another world. In the second case
        // this holds although the editor saved "Meadow" itself in the first one.
        editor.QuickSave();
        EXPECT_TRUE(ApplicationStorage::ExistsFile(worldFile)) << "a missing world is made";
        if (test.file) {
            EXPECT_EQ(ApplicationStorage::ReadAllBytes(worldFile), *test.file) << "a damaged file is not saved over";
            EXPECT_THAT(editor.message, testing::EndsWith("only: 'Meadow' is another world"));
        }
        ApplicationStorage::DeleteFile(worldFile);
    }
}

TEST_F(EditorHistoryTests, QuickSaveReplacesOnlyAWorldThatThisEditorLoadedOrSaved) {
    const auto worldFile = [](const char* name) { return WorldFiles::Of(name).terrain; };
    // Gives the world data in the newest archive of that name, or no bytes if there is none.
    const auto lastArchiveOf = [&](const std::string& name) {
        std::vector<std::string> archives = QuickSaves();
        std::erase_if(archives, [&](const std::string& path) { return !path.ends_with("_" + name + ".zip"); });
        // The paths share their folder and prefix and have digits of a fixed width, so the
        // greatest string has the highest digits.
        return archives.empty()
                   ? Bytes()
                   : ReadZip(ApplicationStorage::ReadAllBytes(*std::ranges::max_element(archives)))[0].data;
    };
    Record(kFirst);
    editor.QuickSave();
    const Bytes meadow = ApplicationStorage::ReadAllBytes(worldFile("Meadow"));
    // "Other" gets known bytes that this editor neither loaded nor saved under that name, so any
    // write to it shows.
    ApplicationStorage::WriteAllBytes(worldFile("Other"), meadow);

    // Picking the other world in the list, or typing its name, only names it.
    terrain.filename = "Other";
    Record(kSecond);
    editor.QuickSave();
    EXPECT_EQ(ApplicationStorage::ReadAllBytes(worldFile("Other")), meadow) << "another world is not saved over";
    EXPECT_THAT(editor.message, testing::EndsWith("only: 'Other' is another world"));
    EXPECT_NE(lastArchiveOf("Other"), meadow) << "the archive holds the world in hand all the same";

    // Loading replaces the world in hand and makes "Other" a world that may be saved. The edit
    // after it makes the new file differ from the old bytes.
    editor.QuickLoad();
    Record(kThird);
    editor.QuickSave();
    EXPECT_NE(ApplicationStorage::ReadAllBytes(worldFile("Other")), meadow) << "a world once loaded is saved";
    EXPECT_THAT(editor.message, testing::StartsWith("Quicksave saved to : "));

    // "Meadow" was saved at the start of the test, and that still counts after working on another
    // world.
    terrain.filename = "Meadow";
    editor.QuickSave();
    EXPECT_NE(ApplicationStorage::ReadAllBytes(worldFile("Meadow")), meadow) << "a world once saved is saved again";
    terrain.filename = "New";
    editor.QuickSave();
    EXPECT_TRUE(ApplicationStorage::ExistsFile(worldFile("New"))) << "a world of a new name is made";
}

TEST_F(EditorHistoryTests, AWorldNameThatLeavesTheWorldFolderIsRefused) {
    for (const char* name : {"../escaped", "a/b", "", ".."}) {
        SCOPED_TRACE(name);
        terrain.filename = name;
        editor.QuickSave();
        EXPECT_THAT(editor.message, testing::StartsWith("Quicksave failed"));
        editor.QuickLoad();
        EXPECT_THAT(editor.message, testing::StartsWith("QuickLoad failed"));
    }
    // A refused name leaves no archive behind either, not just no world file.
    EXPECT_TRUE(QuickSaves().empty());
    EXPECT_FALSE(std::filesystem::exists(WorldFiles::Folder() + "../escaped.rle"));
}

TEST_F(EditorHistoryTests, QuickLoadTakesTheGeneratorAndSeedOfTheWorld) {
    struct Case {
        std::optional<int> generator;
        const char* chosen;
    };
    // No setting, 0 and 1 give the legacy generator and 2 the flat one; the values outside that
    // range, -1 and 7, fall to the biome generator.
    const Case cases[] = {
        {std::nullopt, "LegacyGenerator"}, {0, "LegacyGenerator"}, {1, "LegacyGenerator"},
        {2, "FlatTerrainGenerator"},       {-1, "BiomeGenerator"}, {7, "BiomeGenerator"},
    };
    // The test fills the editor's list by hand. The cast is needed because the list takes pointers
    // to non-const generators.
    for (const auto* generator : world.generators) {
        editor.terrainGenerators.emplace_back(const_cast<TerrainGenerators::TerrainGenBase*>(generator));
    }
    // Makes the terrain file once, so that the loads below differ only in the settings file.
    editor.QuickSave();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.chosen);
        WriteSettings(test.generator, 41);
        editor.QuickLoad();
        EXPECT_EQ(terrain.terrainGenerator->GetNode().name, test.chosen);
        EXPECT_EQ(terrain.seed, 41);
    }
}

TEST_F(EditorHistoryTests, TheQuickKeysSaveLoadAndUndo) {
    Click();
    Press(Key::F5);
    ASSERT_EQ(QuickSaves().size(), 1U);
    // Alt replaces the grass below the aimed cell after the save, so F7 has to bring the grass
    // back.
    Click({Key::LeftAlt});
    Press(Key::F7);
    terrain.FinishPipelineDirect();
    EXPECT_EQ(At(kAimedCell), kStone);
    EXPECT_EQ(At(kAimedCell - Vector3(0, 1, 0)), 2U) << "the grass is back";
    // The glass is set on the terrain directly, with no step recorded for it, and F12 must still
    // bring back the stone.
    terrain.SetBlock(kAimedCell, kGlass);
    Press(Key::F12);
    terrain.FinishPipelineDirect();
    EXPECT_EQ(At(kAimedCell), kStone);
}

} // namespace
