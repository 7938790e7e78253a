/*
 * Opens the editor on a new world without a window, lets it run for a few steps, and checks where
 * the camera stands and that saving makes the world exist on disk.
 */
#include "content/scenes/EditorScene.h"
#include "engine/core/Node.h"
#include "session/WorldFiles.h"
#include "support/EngineTest.h"
#include "tools/editor/InGameEditor.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;

namespace {

class EditorScene : public EngineTest {
protected:
    InGameEditor& Open(const std::string& worldName) {
        return BuildEditor(app, {.worldName = worldName, .window = {.backend = WindowBackend::None}});
    }
};

TEST_F(EditorScene, ANewWorldOpensWithTheCameraAboveTheLandAndIsSavedForTheGame) {
    InGameEditor& editor = Open("Valley");
    Step(3);
    ChunkTerrain& terrain = *editor.terrain;
    EXPECT_EQ(terrain.filename, "Valley");
    EXPECT_EQ(editor.message, "New world Valley");
    const Vector3 eye = editor.activeTarget->Position();
    EXPECT_GT(eye.y, static_cast<float>(terrain.GetXZHeight(eye)));
    // Where no land is loaded the height is this marker, and being above it would prove nothing,
    // so the check before counts only together with this one.
    EXPECT_NE(terrain.GetXZHeight(eye), ChunkTerrain::kUnknownHeight) << "the land round the camera is loaded";

    editor.QuickSave();
    EXPECT_TRUE(WorldFiles::Exists("Valley"));
}

} // namespace
