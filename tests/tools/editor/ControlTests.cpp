/*
 * Tests the editor's controls and its hooks for a host program. The first group sends keys, mouse
 * motion and wheel and reads wall height, open screens and the rig's position. The second sets
 * callbacks for saving, loading and editing and checks that the editor's own action does not
 * happen then. `EditorTest` supplies a flat world, a camera aimed at one known cell, and `Press`
 * and `Click`.
 */
#include "engine/render/Window.h"
#include "storage/ApplicationStorage.h"
#include "tools/editor/EditorTest.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;

namespace {

class EditorControlTests : public EditorTest {};

TEST_F(EditorControlTests, KeypadKeysKeepTheWallHeightInRange) {
    struct Case {
        const char* name;
        int start;
        std::vector<Key> keys;
        int height;
    };
    // Height runs from 0 to 64. Ten presses from 60 would give 70 and stop at 64; five down from 2
    // stop at 0. Digits set the height directly, but 8 and 9 leave it alone.
    const Case cases[] = {
        {"plus stops at 64", 60, std::vector<Key>(10, Key::KeypadPlus), 64},
        {"minus stops at 0", 2, std::vector<Key>(5, Key::KeypadMinus), 0},
        {"digits set it", 9, {Key::Keypad5}, 5},
        {"8 and 9 do nothing", 3, {Key::Keypad8, Key::Keypad9}, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        editor.wallHeight = test.start;
        for (const Key key : test.keys) {
            Press(key);
        }
        EXPECT_EQ(editor.wallHeight, test.height);
    }
}

TEST_F(EditorControlTests, TheScreensExcludeEachOtherAndTheConfigurationStopsEditing) {
    Press(Key::C, {Key::LeftControl});
    EXPECT_FALSE(editor.showConfigScreen) << "Ctrl+C is no toggle";
    Press(Key::C);
    ASSERT_TRUE(editor.showConfigScreen);
    // With the configuration screen open the material key is ignored, and further down the same
    // holds the other way round.
    Press(Key::M);
    EXPECT_FALSE(editor.showMaterialScreen);
    Click();
    EXPECT_EQ(At(kAimedCell), 0U) << "no editing under the configuration screen";
    Press(Key::C);
    EXPECT_FALSE(editor.showConfigScreen);

    Press(Key::M);
    EXPECT_TRUE(editor.showMaterialScreen);
    Press(Key::C);
    EXPECT_FALSE(editor.showConfigScreen);
    // Choosing a material also closes its screen on the next frame.
    editor.OnMaterialSelected(Blocks::kGlass);
    Step();
    EXPECT_FALSE(editor.showMaterialScreen);
    EXPECT_EQ(editor.material, Blocks::kGlass);
}

TEST_F(EditorControlTests, TheRigFliesTurnsAndKeepsItsPitchInRange) {
    const Vector3 start = rig.Position();
    input.SendKey(Key::W, true);
    StepSeconds(0.5f);
    input.SendKey(Key::W, false);
    EXPECT_GT(rig.Position().z, start.z + 4);
    // The camera looks almost straight down, yet W moves the rig level: forward follows the
    // heading and not the pitch.
    EXPECT_NEAR(rig.Position().y, start.y, 0.01f);

    input.SendMouseButton(MouseButton::Right, true);
    Step();
    input.SendMouseMotion(Screen::Size() * 0.5f + Vector2(0, -2000), {});
    Step();
    // The pitch already starts at 88, so this motion pushes against the upper limit; the opposite
    // one then runs through to the lower.
    EXPECT_EQ(editor.rotx, 88);
    input.SendMouseMotion(Screen::Size() * 0.5f + Vector2(0, 2000), {});
    Step();
    EXPECT_EQ(editor.rotx, -88);

    // Without control the wheel leaves the rig in place but still changes the camera distance.
    editor.hasControl = false;
    const Vector3 still = rig.Position();
    input.SendWheel(10);
    Step();
    EXPECT_EQ(rig.Position(), still);
    EXPECT_GT(editor.camDistance, still.y + 10);
}

class EditorHookTests : public EditorTest {};

TEST_F(EditorHookTests, AHostsHooksTakeOverSavingLoadingAndEditing) {
    std::string saved = "elsewhere/Meadow.rle";
    editor.quickSaveCallBack = [&] { return saved; };
    editor.QuickSave();
    EXPECT_EQ(editor.message, "Quicksave saved to : elsewhere/Meadow.rle");
    // The callback captures `saved` by reference, so from now on it returns an empty path.
    saved.clear();
    editor.message = "Before";
    editor.QuickSave();
    EXPECT_EQ(editor.message, "Before") << "no path, no message";
    EXPECT_FALSE(KVCommon::ApplicationStorage::ExistsDirectory(InGameEditor::DataPath("QUICKSAVE")));

    std::vector<std::string> loaded;
    editor.loadProjectCallBack = [&](const std::string& name) {
        loaded.push_back(name);
        return true;
    };
    editor.QuickLoad();
    // The hook gets the bare name, with neither folder nor extension.
    EXPECT_EQ(loaded, std::vector<std::string>{"Meadow"});

    std::vector<std::pair<uint32_t, Vector3>> edits;
    editor.editorModifyBlockCallback = [&](uint32_t value, Vector3 cell, const Ray&, const RaycastHit& hit,
                                           const RaycastHit&, bool addToChunk) {
        EXPECT_TRUE(addToChunk);
        EXPECT_EQ(hit.point, cell);
        edits.emplace_back(value, cell);
    };
    // A wall two high makes one call per cell, from the bottom up, and each call carries a hit
    // whose point is that cell.
    editor.wallHeight = 2;
    Click();
    EXPECT_EQ(edits, (std::vector<std::pair<uint32_t, Vector3>>{{Blocks::kStone, kAimedCell},
                                                                {Blocks::kStone, kAimedCell + Vector3(0, 1, 0)}}));
    EXPECT_EQ(At(kAimedCell), 0U) << "the host made the edit, not the editor";
}

} // namespace
