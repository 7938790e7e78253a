/*
 * Builds the cave terrain without a window, finishes its chunks at once and scans the columns
 * round the camera from the surface down, to show that the generator hollows out the ground.
 */
#include "content/scenes/GameScene.h"
#include "content/scenes/workshop/TerrainBuildScene.h"
#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "world/terrain/ChunkTerrain.h"

#include <gtest/gtest.h>

namespace {

using namespace Brickvale;
using namespace Engine;

/// Counts the cells of air with ground above them in the columns round the eye: the roofs of caves and overhangs.
TEST(CaveTerrain, TheLandRoundTheEyeHasRoomUnderItsGround) {
    Application app;
    BuildCaveTerrainScene(app, GameSetup{.visibilityRange = 2, .window = {.backend = WindowBackend::None}});
    app.Step(1.0f / 60);
    ChunkTerrain& terrain = *app.GetScene().FindComponent<ChunkTerrain>();
    terrain.FinishPipelineDirect();
    const Vector3 eye = Camera::Main()->GetNode().Position();
    ASSERT_TRUE(terrain.ContainsPos(eye));

    int roofs = 0;
    for (int x = 0; x < 32; ++x) {
        for (int z = 0; z < 32; ++z) {
            // The offsets run from -16 to 15, which makes 1024 columns round the eye.
            const Vector3 column = eye + Vector3(static_cast<float>(x - 16), 0, static_cast<float>(z - 16));
            bool groundAbove = false;
            for (int y = terrain.GetXZHeight(column); y > 1; --y) {
                const bool ground = terrain.GetBlock({column.x, static_cast<float>(y), column.z}) != 0;
                // Counts only a change from ground to air on the way down, so a cave adds one
                // however deep it is, and the open sky adds nothing.
                roofs += groundAbove && !ground;
                groundAbove = ground;
            }
        }
    }
    EXPECT_GT(roofs, 100);
}

} // namespace
