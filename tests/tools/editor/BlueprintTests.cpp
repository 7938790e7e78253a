/*
 * Covers the whole life of an editor blueprint: capturing a box of blocks, pasting it with a turn,
 * saving, listing, loading and deleting. A captured blueprint becomes `currentBlueprint`, which
 * pasting and saving work on, while `blueprints` and `blueprintImages` are parallel lists of what
 * lies in the folder. The tests call the editor's methods directly; the last one goes through keys
 * and mouse clicks. Files are written by hand where gaps, a full folder or damaged content are
 * needed.
 */
#include "engine/formats/MemoryStream.h"
#include "storage/ApplicationStorage.h"
#include "tools/editor/EditorTest.h"
#include "world/generators/Blueprint.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using namespace Testing::Blocks;
using namespace KVCommon;

namespace {

class EditorBlueprintTests : public EditorTest {
protected:
    // One cell above the flat ground, so the cells around it are air until a test fills them.
    static constexpr Vector3 kCorner{2, kFlatGround + 1, 2};

    std::string Folder() const { return InGameEditor::DataPath("BP"); }

    /// A stone at the corner and glass one cell further along x, in a box two cells wide.
    void CaptureTwoBlocks() {
        terrain.SetBlock(kCorner, kStone);
        terrain.SetBlock(kCorner + Vector3(1, 0, 0), kGlass);
        editor.CaptureBlueprint(kCorner, kCorner + Vector3(1, 0, 0));
    }
};

TEST_F(EditorBlueprintTests, ACapturedBlueprintIsSavedToAFileAndLoadedBack) {
    CaptureTwoBlocks();
    ASSERT_TRUE(editor.SaveCurrentBlueprint());
    // A copy, because loading replaces `currentBlueprint` and the saved state is needed for
    // comparison.
    const Blueprint saved = *editor.currentBlueprint;
    EXPECT_EQ(saved.name, "blueprint_0");
    EXPECT_EQ(saved.assignedFile, Folder() + "/blueprint_0.bin");

    editor.LoadBlueprints();
    ASSERT_EQ(editor.blueprints.size(), 1U);
    ASSERT_EQ(editor.blueprintImages.size(), 1U);
    const Blueprint& loaded = *editor.blueprints[0];
    EXPECT_EQ(loaded.name, saved.name);
    EXPECT_EQ(loaded.data, saved.data);
    EXPECT_EQ(loaded.offset, saved.offset);
    EXPECT_EQ(loaded.imgData, saved.imgData);
    // Loading makes the first listed blueprint the current one.
    EXPECT_EQ(editor.currentBlueprint, editor.blueprints[0]);
}

TEST_F(EditorBlueprintTests, CaptureKeepsTheFullCellsOfTheBoxAndCentresIt) {
    struct Case {
        const char* name;
        Vector3 farCorner;
        Vector3 offset;
        size_t cells;
    };
    // The offset is minus half the width in x and z, cut to a whole number, and height plays no
    // part. Four wide gives -2, two wide gives -1, one wide gives 0, and the box four cells tall
    // keeps y at 0. Air is not stored, so each box holds the one stone.
    const Case cases[] = {
        {"one cell", kCorner, {0, 0, 0}, 1},
        {"four wide", kCorner + Vector3(3, 0, 0), {-2, 0, 0}, 1},
        {"empty air above", kCorner + Vector3(1, 3, 1), {-1, 0, -1}, 1},
    };
    // The ink is part of the block value and has to survive the capture.
    terrain.SetBlock(kCorner, BlockValue::WithInk(kStone, 5));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The far corner is passed first here, the other way round than in `CaptureTwoBlocks`: the
        // order of the corners must not matter, and cells count from the lowest one.
        editor.CaptureBlueprint(test.farCorner, kCorner);
        const Blueprint& blueprint = *editor.currentBlueprint;
        EXPECT_EQ(blueprint.offset, test.offset);
        ASSERT_EQ(blueprint.data.size(), test.cells);
        EXPECT_EQ(blueprint.data[0], (Blueprint::Cell{{0, 0, 0}, BlockValue::WithInk(kStone, 5)}));
    }
}

TEST_F(EditorBlueprintTests, PastingWritesOnlyTheCapturedCellsTurnedAboutTheVertical) {
    struct Case {
        float rotation;
        Vector3 glass;
    };
    // The stone lands on the origin itself, without the centring offset, and the glass goes round
    // it: +x, then -z, -x and +z in quarter turns.
    const Case cases[] = {{0, {1, 0, 0}}, {90, {0, 0, -1}}, {180, {-1, 0, 0}}, {270, {0, 0, 1}}};
    CaptureTwoBlocks();
    const Vector3 origin{20, kFlatGround + 1, 20};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.rotation);
        // A fresh world for each turn, so that glass from the previous paste cannot be mistaken
        // for this one's.
        StartWorld(Generator::Flat, 3);
        terrain.SetBlock(origin + Vector3(0, 1, 0), kLog);
        editor.rotateY = test.rotation;
        editor.PasteBlueprint(origin);
        EXPECT_EQ(At(origin), kStone);
        EXPECT_EQ(At(origin + test.glass), kGlass);
        EXPECT_EQ(At(origin + Vector3(0, 1, 0)), kLog) << "what the blueprint does not hold stays";
    }
}

TEST_F(EditorBlueprintTests, FileNamesAreTakenInTurnUntilAllAreUsed) {
    // The files below are written without the editor, so the folder has to be there first.
    ApplicationStorage::CreateDirectory(Folder());
    EXPECT_EQ(editor.GetBlueprintFilename(), "blueprint_0.bin");
    // Leaves a gap at 2, which must be filled before 4 is used: the lowest free number wins.
    for (const int n : {0, 1, 3}) {
        ApplicationStorage::WriteAllBytes(fmt::format("{}/blueprint_{}.bin", Folder(), n), Bytes{1});
    }
    EXPECT_EQ(editor.GetBlueprintFilename(), "blueprint_2.bin");
    for (int n = 0; n < InGameEditor::kMaxBlueprintFiles; ++n) {
        ApplicationStorage::WriteAllBytes(fmt::format("{}/blueprint_{}.bin", Folder(), n), Bytes{1});
    }
    // An empty name means that no number is free, and saving then fails rather than overwriting a
    // file.
    EXPECT_EQ(editor.GetBlueprintFilename(), "");
    CaptureTwoBlocks();
    EXPECT_FALSE(editor.SaveCurrentBlueprint());
}

TEST_F(EditorBlueprintTests, ABlueprintIsSavedOnceAndCanBeDeleted) {
    CaptureTwoBlocks();
    ASSERT_TRUE(editor.SaveCurrentBlueprint());
    // The blueprint already has a file, so the second save is refused and the list does not grow.
    EXPECT_FALSE(editor.SaveCurrentBlueprint());
    EXPECT_TRUE(log.Contains("Blueprint already saved. Ignore!"));
    EXPECT_EQ(editor.blueprints.size(), 1U);

    // Removes list entry, image and file together, which keeps the two lists in step. The current
    // blueprint is unaffected and could still be pasted.
    editor.DeleteBlueprint(0);
    EXPECT_TRUE(editor.blueprints.empty());
    EXPECT_TRUE(editor.blueprintImages.empty());
    EXPECT_FALSE(ApplicationStorage::ExistsFile(Folder() + "/blueprint_0.bin"));
    EXPECT_EQ(editor.currentBlueprint->data.size(), 2U) << "it stays current";
}

TEST_F(EditorBlueprintTests, DamagedFilesLeaveTheOthersListed) {
    CaptureTwoBlocks();
    ASSERT_TRUE(editor.SaveCurrentBlueprint());
    ApplicationStorage::WriteAllBytes(Folder() + "/blueprint_1.bin", Bytes{0, 200, 1});
    ApplicationStorage::WriteAllBytes(Folder() + "/blueprint_2.bin", Bytes{7});
    ApplicationStorage::WriteAllBytes(Folder() + "/blueprint_3.bin",
                                      ApplicationStorage::ReadAllBytes(Folder() + "/blueprint_0.bin"));
    editor.LoadBlueprints();
    // Four files give three entries: one damaged file is listed under a placeholder name, the
    // other is left out, and the intact copy after them is still loaded.
    ASSERT_EQ(editor.blueprints.size(), 3U);
    EXPECT_EQ(editor.blueprints[1]->name, "Incompatible or Corrupt");
    EXPECT_EQ(editor.blueprints[2]->data.size(), 2U);
}

TEST_F(EditorBlueprintTests, CtrlClicksCaptureABoxThatCtrlVPastesAndF7Undoes) {
    terrain.SetBlock(kAimedCell, kStone);
    // Ctrl stays down over both clicks. The aim does not move between them, so both corners are
    // the same cell and the box holds one block; `selectStep` goes from 0 to 1 and back.
    input.SendKey(Key::LeftControl, true);
    Click({Key::LeftAlt});
    EXPECT_EQ(editor.selectStep, 1);
    Click({Key::LeftAlt});
    input.SendKey(Key::LeftControl, false);
    ASSERT_EQ(editor.currentBlueprint->data.size(), 1U);
    EXPECT_EQ(editor.selectStep, 0);

    Press(Key::V, {Key::LeftControl});
    EXPECT_EQ(At(kAimedCell + Vector3(0, 1, 0)), kStone) << "pasted onto the aimed cell";
    Press(Key::F7);
    // The undo goes through the terrain's pipeline, which is finished here before the cell is
    // read.
    terrain.FinishPipelineDirect();
    EXPECT_EQ(At(kAimedCell + Vector3(0, 1, 0)), 0U);
}

} // namespace
