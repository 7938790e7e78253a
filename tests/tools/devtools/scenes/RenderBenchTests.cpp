/*
 * Checks how the render benchmark takes over a launched game: terrain, options, cameras and frame
 * rate. `Start` launches, adds the benchmark with a number of quads and steps one frame, after
 * which the tests read the state. Zero quads keep the terrain running, while a positive number
 * replaces it with quads hung below the benchmark camera.
 */
#include "content/scenes/workshop/DevToolScenes.h"
#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "input/vr/VRManager.h"
#include "support/game/GameTest.h"
#include "tools/render/Benchmark.h"
#include "ui/OptionsMenu.h"

namespace Brickvale {
namespace {

using namespace Engine;

class RenderBenchTest : public Testing::GameTest {
protected:
    Benchmark& Start(int loadQuads) {
        Launch();
        // The launch has to come first, because the benchmark is attached to the running game's
        // hub.
        Benchmark& benchmark = AddRenderBenchmark(Hub(), loadQuads);
        Step();
        return benchmark;
    }

    static size_t QuadCount(const Benchmark& benchmark) {
        size_t count = 0;
        for (const Node* child : benchmark.benchCam->GetNode().Children()) {
            // Inactive quads are not counted, as they would put no load on the renderer.
            count += child->name == "TexQuad" && child->IsActiveInTree() ? 1 : 0;
        }
        return count;
    }
};

TEST_F(RenderBenchTest, WithoutQuadsTheTerrainStreamsAtItsOwnRange) {
    const Benchmark& benchmark = Start(0);
    EXPECT_EQ(QuadCount(benchmark), 0u);
    EXPECT_TRUE(Terrain().IsEnabled());
    EXPECT_EQ(Terrain().visibilityRange, 12);
    EXPECT_TRUE(Hub().optionsMenu->IsTemporaryMode());
    EXPECT_FALSE(VRManager::Instance()->centerEyeCam->IsEnabled());
    EXPECT_EQ(benchmark.benchCam->target, benchmark.rt);
    EXPECT_EQ(Application::Current().TargetFrameRate(), Benchmark::kFrameRate);

    // The range is reapplied while the benchmark runs, so 5 lasts just until the next frame and 12
    // is back after it.
    Hub().optionsMenu->SetTerrainVisibility(5, false);
    Step();
    EXPECT_EQ(Terrain().visibilityRange, 12) << "what the options change is undone on the next frame";
}

TEST_F(RenderBenchTest, QuadsInFrontOfTheCameraTakeThePlaceOfTheTerrain) {
    const Benchmark& benchmark = Start(50);
    // 50 copies plus the template, which stays active and is drawn as well.
    EXPECT_EQ(QuadCount(benchmark), 51u) << "the template and its copies";
    EXPECT_FALSE(Terrain().IsEnabled());
}

TEST_F(RenderBenchTest, ThePlayerFliesFromTheMomentThatItAppears) {
    Start(0);
    Hub().GotoPlayerLobby();
    // The player does not exist right after the call, so frames are stepped until it does. Fly
    // mode must be on by then without a further step.
    ASSERT_TRUE(StepUntil([] { return Hub().mainPlayerLogic != nullptr; }));
    EXPECT_TRUE(Player().flyModeFlag);
}

} // namespace
} // namespace Brickvale
