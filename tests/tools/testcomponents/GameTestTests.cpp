/*
 * Sends mouse clicks through the input device to a GameTest component and reads the terrain to see
 * which block changed. The fixture sets up window, camera and physics around a flat world, and
 * Click aims by pitching the camera, since the pointer stays at the middle of the screen.
 */
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "support/world/WorldTest.h"
#include "tools/testcomponents/GameTest.h"

namespace {

using namespace Brickvale;
using namespace Engine;

class GameTestTest : public Testing::WorldTest {
protected:
    // The members declared below are initialised before this body runs, so camera and test can be
    // used here. StartWorld comes last, when the window size, main camera and terrain are set.
    GameTestTest() {
        app.AddDevice<Window>(WindowSettings{.backend = WindowBackend::None}).SetResolution(200, 100, false);
        camera.isMain = true;
        test.terrain = terrain;
        StartWorld();
    }

    /// Clicks the middle of the screen with the camera above the ground, pitched by `pitch` degrees.
    void Click(MouseButton button, float pitch) {
        camera.GetNode().SetPose(kAbove, Quaternion::FromEuler(pitch, 0, 0));
        // Half of the 200 by 100 window, so the ray follows the camera's forward direction.
        input.SendMouseMotion({100, 50}, {});
        input.SendMouseButton(button, true);
        Step();
        input.SendMouseButton(button, false);
        // Finishes the terrain's work on the changed block before the next click is aimed at it.
        terrain.FinishPipelineDirect();
        Step();
    }

    static constexpr Vector3 kAbove{8.5f, kFlatGround + 6.5f, 8.5f};
    Input& input = app.AddDevice<Input>();
    Physics& physics = app.AddDevice<Physics>();
    Camera& camera = root.AddChild("Camera").AddComponent<Camera>();
    GameTest& test = root.AddChild("GameTest").AddComponent<GameTest>();
};

TEST_F(GameTestTest, ClicksBuildOnAndDigIntoWhatThePointerMeetsAndIgnoreTheSky) {
    const Vector3 onGround(8.5f, kFlatGround + 1.5f, 8.5f);
    const Vector3 ground(8.5f, kFlatGround + 0.5f, 8.5f);
    const uint32_t grass = terrain.GetBlock(ground);
    ASSERT_NE(grass, 0u);
    ASSERT_EQ(terrain.GetBlock(onGround), 0u);

    // A pitch of -90 looks straight up and 90 straight down.
    Click(MouseButton::Left, -90);
    EXPECT_EQ(terrain.GetBlock(onGround), 0u) << "the sky holds no collider";
    Click(MouseButton::Left, 90);
    EXPECT_EQ(terrain.GetBlock(onGround), GameTest::kBuildValue);
    Click(MouseButton::Right, 90);
    EXPECT_EQ(terrain.GetBlock(onGround), 0u);
    // The ground must still be grass: the right click took the built block and did not reach the
    // one beneath.
    EXPECT_EQ(terrain.GetBlock(ground), grass);
}

} // namespace
