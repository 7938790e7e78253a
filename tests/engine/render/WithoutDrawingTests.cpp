/*
 * Checks what the renderer can work out without drawing: camera mathematics, the failure to open a
 * window, the sharing of a range, mesh validation and particle motion. The fixture tests add
 * devices and components to an app and advance it with Step, StepSeconds or Simulate before they
 * look. The others build their object directly. The setups are small enough to work out the
 * expected numbers by hand.
 */
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/gl/RangeAllocator.h"
#include "support/EngineTest.h"

#include <cstdlib>

using namespace Engine;
using namespace Testing;

namespace {

using Headless = EngineTest;

TEST_F(Headless, CamerasDrawNothingButKnowTheirScreen) {
    app.AddDevice<Window>(WindowSettings{.backend = WindowBackend::None}).SetResolution(200, 100, false);
    EXPECT_TRUE(app.AddDevice<Renderer>().Capture().IsEmpty());
    auto& camera = root.AddChild("Camera").AddComponent<Camera>();
    camera.GetNode().SetPose({5, 0, 0}, Quaternion::FromEuler(0, 90, 0));
    camera.fieldOfView = 90;
    Step();

    // Turned by 90 degrees about y, the camera looks along +x and its right is -z. A field of view
    // of 90 reaches one unit up for each unit ahead, and the 2:1 screen doubles that sideways, so
    // the top right corner lies towards (1, 1, -2).
    EXPECT_LT(Distance(camera.ScreenPointToRay({200, 100}).direction, Normalized(Vector3(1, 1, -2))), 1e-5f);
    // The point is 10 ahead and 10 to the left. Half the view is 20 wide there, so x is halfway
    // between the centre and the left edge, at 50; the third value is the depth.
    EXPECT_LT(Distance(camera.WorldToScreenPoint({15, 0, 10}), {50, 50, 10}), 1e-3f);
    camera.orthographic = true;
    // Orthographic rays differ in origin, not in direction, and start on the near plane, 0.1 ahead
    // of the camera.
    EXPECT_LT(Distance(camera.ScreenPointToRay({200, 100}).origin, {5.1f, 5, -10}), 1e-4f);

    camera.target = std::make_shared<RenderTarget>(4, 2);
    camera.Render();
    EXPECT_EQ(camera.target->ReadPixels(), Image(4, 2));
}

TEST(WindowDeathTest, WithoutADisplaySaysHowToRunWithoutOne) {
    // This style runs the test program afresh for the child instead of going on from a fork of a
    // process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto open = [] {
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}) {
            unsetenv(variable);
        }
        try {
            const Window window;
        } catch (const DisplayError& error) {
            // EXPECT_EXIT matches its pattern against the child's stderr. Were the window to open
            // after all, open() would return and the test would fail.
            std::fputs(error.what(), stderr);
            std::_Exit(1);
        }
    };
    EXPECT_EXIT(open(), testing::ExitedWithCode(1), "no display.*-batchmode");
}

TEST(RangeAllocator, TakesTheSmallestGapThatFitsAndJoinsFreedNeighbours) {
    RangeAllocator space(100);
    const auto a = space.Allocate(10);
    const auto b = space.Allocate(20);
    const auto c = space.Allocate(30);
    const auto d = space.Allocate(5);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(std::vector<size_t>({a->first, b->first, c->first, d->first}), std::vector<size_t>({0, 10, 30, 60}));

    space.Free(*b);
    space.Free(*d);
    // Gaps of 20 at 10 and of 40 at 60, the last joined with the free end.
    EXPECT_EQ(space.Allocate(15).value().first, 10U);
    // 45 are free, but in gaps of 5 at 25 and 40 at 60, and a range has to be in one piece.
    EXPECT_FALSE(space.Allocate(41));
    // Joins the gaps on both sides: 5 + 30 + 40 = 75, from 25 on.
    space.Free(*c);
    EXPECT_EQ(space.Allocate(75).value().first, 25U);
    EXPECT_EQ(space.Used(), 100U);
    EXPECT_FALSE(space.Allocate(1));

    space.Grow(150);
    EXPECT_EQ(space.Allocate(50).value().first, 100U);
    EXPECT_EQ(space.Allocate(0).value().count, 0U);
    EXPECT_EQ(space.Used(), 150U);
}

TEST(Meshes, RefuseStreamsAndIndicesThatDoNotFit) {
    Mesh mesh;
    mesh.SetPositions(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh.SetIndices(std::vector<uint32_t>{0, 1, 2});
    mesh.SetUVs(3, std::vector<Vector4>(3));
    EXPECT_THROW(mesh.SetUVs(3, std::vector<Vector4>(4)), std::invalid_argument);
    EXPECT_THROW(mesh.SetIndices(std::vector<uint32_t>{0, 1, 3}), std::invalid_argument);
    EXPECT_EQ(mesh.WideUVs(3).size(), 3u);
    mesh.RecalculateNormals();
    // (0, 1, 0) x (1, 0, 0) = (0, 0, -1): the order of the indices decides which side is the
    // front.
    EXPECT_EQ(mesh.Normals()[0], Vector3::Back());

    // A new vertex count drops the indices and streams made for the old one.
    mesh.SetPositions(std::vector<Vector3>(2));
    EXPECT_EQ(mesh.SubMeshCount(), 0u);
    EXPECT_TRUE(mesh.WideUVs(3).empty());
}

using Particles = EngineTest;

TEST_F(Particles, ABurstFallsAndReportsItsEndOnceForEachPlay) {
    auto& system = root.AddComponent<ParticleSystem>(ParticleSettings{
        .duration = 0.1f, .loop = false, .rate = 0, .bursts = {{0, 12}}, .lifetime = 2, .speed = 0, .gravity = 1});
    int stops = 0;
    system.Stopped.Subscribe(root, [&] { ++stops; });
    StepSeconds(1);
    ASSERT_EQ(system.Particles().size(), 12u);
    EXPECT_NEAR(system.Particles()[0].position.y, -4.9f, 0.2f);
    // Emission ended after 0.1 seconds, but the particles live for 2, and the end is reported only
    // once they are gone.
    EXPECT_EQ(stops, 0);
    StepSeconds(2);
    EXPECT_EQ(stops, 1);
    system.Play();
    StepSeconds(3);
    EXPECT_EQ(stops, 2);
}

TEST_F(Particles, FastForwardingReachesTheSteadyStateWithinTheLimits) {
    auto& system =
        root.AddComponent<ParticleSystem>(ParticleSettings{.rate = 30, .lifetime = 2, .speed = 9, .speedLimit = 1});
    system.Simulate(1000);
    // 30 a second, each living 2 seconds, settle at 60.
    EXPECT_NEAR(static_cast<double>(system.Particles().size()), 60, 3);
    // The limit cuts the speed of 9 to 1, so a particle near the end of its 2 seconds is about 2
    // units away.
    EXPECT_NEAR(Length(system.Particles()[0].position), 2, 0.15f);

    system.settings = {.maxParticles = 5, .rate = 30, .lifetime = 2, .speed = 0, .noiseStrength = 1};
    system.Simulate(1);
    EXPECT_EQ(system.Particles().size(), 5u);
    EXPECT_GT(Length(system.Particles()[0].position), 0.01f);
}

} // namespace
