/*
 * Checks what the editor's mouse tools do to the land: placing, removing, replacing, picking,
 * drawing a line and flood filling. Most tests send keys and mouse buttons through the input, let
 * frames pass with `Click` or `Step`, and then read the cells around `kAimedCell`; the bounds of
 * the flood fill are checked by calling `GetFloodedPosList` directly. The camera aims at the same
 * cell throughout, except where a test lifts the rig to point at the sky.
 */
#include "engine/math/Formatting.h"
#include "tools/editor/EditorTest.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using namespace Testing::Blocks;

namespace {

constexpr Vector3 kUp{0, 1, 0};
constexpr uint32_t kGrass = 2;

class EditorToolTests : public EditorTest {};

TEST_F(EditorToolTests, AClickActsOnTheAimedCellAsTheHeldKeysSay) {
    struct Case {
        const char* name;
        std::initializer_list<Key> held;
        int wallHeight;
        /// The cells from the aimed one upwards, after the click; the grass below it comes first.
        std::vector<uint32_t> column;
        int wallHeightAfter;
    };
    // The column starts at the grass, so {grass, stone, 0} means one stone on top of it. A wall
    // height of 0 places nothing but is raised to 1, so the next click would place again.
    const Case cases[] = {
        {"plain click places", {}, 1, {kGrass, kStone, 0}, 1},
        {"a wall stacks", {}, 3, {kGrass, kStone, kStone, kStone, 0}, 3},
        {"wall height 0 places nothing", {}, 0, {kGrass, 0}, 1},
        {"shift removes the grass", {Key::LeftShift}, 1, {0, 0}, 1},
        {"alt replaces the grass", {Key::LeftAlt}, 1, {kStone, 0}, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh world for each case, as the clicks of the earlier ones change the same column.
        StartWorld(Generator::Flat, 3);
        Step();
        editor.wallHeight = test.wallHeight;
        Click(test.held);
        for (size_t i = 0; i < test.column.size(); ++i) {
            // Index 0 is the cell below the aimed one and index 1 the aimed cell itself.
            EXPECT_EQ(At(kAimedCell - kUp + kUp * static_cast<float>(i)), test.column[i]) << "cell " << i;
        }
        EXPECT_EQ(editor.wallHeight, test.wallHeightAfter);
    }
}

TEST_F(EditorToolTests, PickingTakesTheMaterialUnderThePointer) {
    Fill(FloorToInt(kAimedCell - kUp), FloorToInt(kAimedCell - kUp), kGlass);
    input.SendKey(Key::Space, true);
    Step();
    EXPECT_EQ(editor.material, kGlass);
}

TEST_F(EditorToolTests, ReleasingOverTheSkyAppliesNothing) {
    input.SendMouseButton(MouseButton::Left, true);
    Step();
    // From 300 cells higher the pointer no longer reaches the land. `camDistance` is set to the
    // rig's new height so that the two agree.
    rig.SetPosition(rig.Position() + Vector3(0, 300, 0));
    editor.camDistance = rig.Position().y;
    Step();
    input.SendMouseButton(MouseButton::Left, false);
    Step();
    EXPECT_EQ(At(kAimedCell), 0U);
    EXPECT_TRUE(editor.undoSteps.empty());
}

TEST_F(EditorToolTests, ALinePressedOverTheSkyStartsWhereThePointerReachesTheLand) {
    // A start left over from an earlier press, six cells to the side. A line drawn from it would
    // cross the cell at -3, which is why that cell is checked at the end.
    editor.leftMouseStart = kAimedCell + Vector3(-6, 0, 0);
    const Vector3 ground = rig.Position();
    rig.SetPosition(ground + Vector3(0, 300, 0));
    editor.camDistance = rig.Position().y;
    Step();
    input.SendMouseButton(MouseButton::Left, true);
    Step();
    rig.SetPosition(ground);
    editor.camDistance = ground.y;
    Step();
    input.SendMouseButton(MouseButton::Left, false);
    Step();
    EXPECT_EQ(At(kAimedCell), kStone);
    EXPECT_EQ(At(kAimedCell + Vector3(-3, 0, 0)), 0U) << "no line from the old start";
}

TEST_F(EditorToolTests, FloodFillStaysInsideItsBounds) {
    struct Case {
        const char* name;
        /// Stone walls round a square of this many cells a side at the aimed level, or none.
        int enclosed;
        /// How deep the square is dug below the aimed level.
        int depth;
        size_t cells;
    };
    // The walls enclose 3 x 3 = 9 cells. The single cell dug two deep gives 1 + 2 = 3. Open land
    // has no edge, so the limit on cells ends the fill.
    const Case cases[] = {
        {"an enclosed square", 3, 0, 9},
        {"one cell, dug down", 1, 2, 3},
        {"open land, cut off", 0, 0, static_cast<size_t>(InGameEditor::kFloodCells)},
    };
    const Vector3Int aimed = FloorToInt(kAimedCell);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        StartWorld(Generator::Flat, 3);
        if (test.enclosed > 0) {
            // With 3 enclosed, the stone runs from -1 to +3 on both axes, and emptying all but its
            // rim leaves 0 to 2. `Fill` includes both corners.
            const Vector3Int low = aimed - Vector3Int(1, 0, 1);
            const Vector3Int high = aimed + Vector3Int(test.enclosed, 0, test.enclosed);
            Fill(low, high, kStone);
            Fill(low + Vector3Int(1, 0, 1), high - Vector3Int(1, 0, 1), 0);
        }
        if (test.depth > 0) {
            Fill(aimed - Vector3Int(0, test.depth, 0), aimed - Vector3Int(0, 1, 0), 0);
        }
        const std::vector<Vector3> cells = editor.GetFloodedPosList(kAimedCell, InGameEditor::kFloodCells, 0, {0});
        EXPECT_EQ(cells.size(), test.cells);
        for (const Vector3 cell : cells) {
            EXPECT_EQ(At(cell), 0U) << fmt::format("{}", cell);
        }
    }
}

TEST_F(EditorToolTests, FloodReleaseFillsTheEnclosureAndSmartSelectionItsGround) {
    const Vector3Int aimed = FloorToInt(kAimedCell);
    // A stone slab from -1 to +2, hollowed to a room of 2 x 2 cells.
    Fill(aimed - Vector3Int(1, 0, 1), aimed + Vector3Int(2, 0, 2), kStone);
    Fill(aimed, aimed + Vector3Int(1, 0, 1), 0);

    // Even from height 0 the flood fills one layer, and the height is 1 afterwards.
    editor.wallHeight = 0;
    Click({Key::F});
    EXPECT_EQ(At(kAimedCell + Vector3(1, 0, 1)), kStone);
    EXPECT_EQ(At(kAimedCell + Vector3(0, 1, 0)), 0U);
    EXPECT_EQ(editor.wallHeight, 1);

    // Empties the room again, so that the second flood has the same space to spread in. This time
    // the ground below it changes and the room stays empty.
    Fill(aimed, aimed + Vector3Int(1, 0, 1), 0);
    editor.material = kGlass;
    Click({Key::F, Key::R});
    EXPECT_EQ(At(kAimedCell - kUp + Vector3(1, 0, 1)), kGlass);
    EXPECT_EQ(At(kAimedCell - kUp + Vector3(2, 0, 2)), kGrass) << "outside the walls";
    EXPECT_EQ(At(kAimedCell), 0U);
}

} // namespace
