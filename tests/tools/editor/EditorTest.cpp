/*
 * Builds the scene shared by the editor tests and turns clicks and key presses into frames. The
 * constructor sets up a camera rig above a known cell, an editor bound to that rig and the
 * terrain, then a flat world, and runs one frame. `Click` and `Press` send input, step so that the
 * editor sees it, release it and step again, so callers can read the result at once.
 */
#include "tools/editor/EditorTest.h"

#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "tools/editor/EditorMaterialScreen.h"
#include "ui/widgets/GUIMessageBox.h"

namespace Testing {

using namespace Brickvale;
using namespace Engine;

namespace {

// Two degrees short of vertical. The control tests expect the same value as the upper limit of the
// pitch.
constexpr float kLookingDown = 88;

Brickvale::InGameEditor& AddEditor(Node& root, ChunkTerrain& terrain, Node& rig) {
    InGameEditor* added = nullptr;
    // The fields are filled in while the node is being set up, so the editor has its terrain,
    // camera and target before its first frame.
    root.AddChild("InGameEditor", [&](Node& node) {
        InGameEditor& editor = node.AddComponent<InGameEditor>();
        node.AddComponent<EditorMaterialScreen>();
        node.AddComponent<GUIMessageBox>();
        editor.terrain = terrain;
        editor.editorCam = rig.GetComponent<Camera>();
        editor.activeTarget = rig;
        editor.defaultPositionOnStart = false;
        editor.autoSaveOnExit = false;
        editor.rotx = kLookingDown;
        editor.material = Blocks::kStone;
        added = &editor;
    });
    return *added;
}

} // namespace

// The initialisers depend on the order of the members: the editor looks up the camera on the rig,
// so the rig must exist first.
EditorTest::EditorTest()
    : input(app.AddDevice<Input>()),
      rig(root.AddChild("Rig",
                        [](Node& node) {
                            node.AddComponent<Camera>();
                            // At 88 degrees the view drifts forward by about 0.035 per unit of
                            // height. Starting at 0.1 in z, near the cell's edge, leaves room for
                            // that drift, while 0.5 is the middle in x.
                            node.SetPosition(kAimedCell + Vector3(0.5f, kCameraHeight, 0.1f));
                        })),
      editor(AddEditor(root, terrain, rig)) {
    target.SetLocalPosition(kAimedCell);
    StartWorld(Generator::Flat, 3);
    terrain.filename = "Meadow";
    // With the pointer in the middle of the screen the aim follows the camera's axis down to the
    // cell.
    input.SendMouseMotion(Screen::Size() * 0.5f, {});
    Step();
}

// Held keys go down before the button and come up after its release has had a frame of its own, so
// the editor sees them throughout the click.
void EditorTest::Click(std::initializer_list<Key> held) {
    for (const Key key : held) {
        input.SendKey(key, true);
    }
    input.SendMouseButton(MouseButton::Left, true);
    Step();
    input.SendMouseButton(MouseButton::Left, false);
    Step();
    for (const Key key : held) {
        input.SendKey(key, false);
    }
    Step();
}

// Unlike in `Click`, the key and those held with it are let go in the same frame.
void EditorTest::Press(Key key, std::initializer_list<Key> held) {
    for (const Key other : held) {
        input.SendKey(other, true);
    }
    input.SendKey(key, true);
    Step();
    input.SendKey(key, false);
    for (const Key other : held) {
        input.SendKey(other, false);
    }
    Step();
}

} // namespace Testing
