/*
 * Checks that `FreeFlyCamera` turns with a right-button drag, and that a full `FadeLogic` overlay
 * blocks this until it has faded.
 */
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "presentation/FadeLogic.h"
#include "support/EngineTest.h"
#include "tools/FreeFlyCamera.h"

#include <gtest/gtest.h>

using namespace Brickvale;
using namespace Engine;

namespace {

class FreeFly : public Testing::EngineTest {
protected:
    Input& input = app.AddDevice<Input>();
    Node& eye = root.AddChild("Eye");

    FreeFly() {
        eye.AddComponent<FreeFlyCamera>();
        Step();
    }

    /// Drags the mouse to the right with its right button held, and returns how far the eye turned.
    float DragRight() {
        // The turn is measured as a difference, because the eye keeps its rotation from one drag
        // to the next. Moving by 50 is expected to give 10 degrees.
        const float before = eye.Rotation().ToEuler().y;
        input.SendMouseButton(MouseButton::Right, true);
        input.SendMouseMotion({100, 100}, {50, 0});
        Step();
        input.SendMouseButton(MouseButton::Right, false);
        Step();
        return eye.Rotation().ToEuler().y - before;
    }
};

TEST_F(FreeFly, TheMouseTurnsTheEyeOnlyWhileNoOverlayCoversIt) {
    EXPECT_NEAR(DragRight(), 10, 0.01f);

    Node& overlay = root.AddChild("Overlay");
    auto& fade = overlay.AddComponent<FadeLogic>();
    fade.fadeImage = overlay.AddComponent<ScreenImage>(Sprite{}, Vector2(0.5f, 0.5f));
    fade.fadeSpeed = 2;
    fade.SetFull();
    Step();
    EXPECT_EQ(DragRight(), 0) << "the picture catches the pointer";

    // Enough time at this fade speed for the overlay to let the pointer through, which is checked
    // before the last drag.
    StepSeconds(0.75f);
    EXPECT_FALSE(fade.CatchesPointer());
    EXPECT_NEAR(DragRight(), 10, 0.01f);
}

} // namespace
