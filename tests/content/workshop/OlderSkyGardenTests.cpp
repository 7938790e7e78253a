/*
 * Steps the garden scene for three simulated seconds and compares the water's texture offset and
 * the toy's angle with their values after the first frame. It then checks the ground mesh corner
 * by corner.
 */
#include "content/scenes/GameScene.h"
#include "content/scenes/workshop/OlderSky.h"
#include "engine/core/Application.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace {

using namespace Brickvale;
using namespace Engine;

/// The garden of the older sky, stepped without a window for a few seconds.
TEST(OlderSkyGarden, ItsWaterDriftsItsToyTurnsAndItsGroundIsTiledByTheMetre) {
    Application app;
    BuildOlderSky(app, GameSetup{.window = {.backend = WindowBackend::None}});
    constexpr float kFrame = 1.0f / 30;
    app.Step(kFrame);
    const Node& root = app.GetScene().Root();
    const Material& water = *root.Find("Pond")->GetComponent<MeshRenderer>()->GetMaterial();
    const Vector2 drifted = water.TextureOffset("_MainTex");
    const float turned = root.Find("TurningToy")->LocalRotation().ToEuler().y;
    for (int frame = 0; frame < 90; ++frame) {
        app.Step(kFrame);
    }
    // 90 frames of 1/30 second are 3 seconds, so a drift of 0.12 a second gives 0.36.
    EXPECT_NEAR(water.TextureOffset("_MainTex").x - drifted.x, 0.12f * 3, 0.01f);
    EXPECT_NEAR(root.Find("TurningToy")->LocalRotation().ToEuler().y - turned, 3, 0.2f);

    const Mesh& ground = *root.Find("Ground")->GetComponent<MeshRenderer>()->mesh;
    int topCorners = 0;
    for (size_t vertex = 0; vertex < ground.VertexCount(); ++vertex) {
        if (ground.Normals()[vertex].y > 0.99f) {
            // A UV equal to the corner's own x and z repeats the texture once per unit, whatever
            // the size of the ground.
            EXPECT_EQ(ground.UVs(0)[vertex], ground.Positions()[vertex].XZ());
            ++topCorners;
        }
    }
    // Also makes sure that the loop did compare corners, as it would pass with none found.
    EXPECT_EQ(topCorners, 4);
}

} // namespace
