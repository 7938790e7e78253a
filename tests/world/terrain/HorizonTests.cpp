#include "support/world/WorldTest.h"
#include "world/terrain/TerrainHorizon.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;

namespace {

class Horizon : public WorldTest {
protected:
    TerrainHorizon& horizon = root.AddComponent<TerrainHorizon>();

    /// A box of a chunk's ground plan at the given chunk, from the world's floor to a height.
    static Bounds BoxAt(int chunkX, int chunkZ, float top) {
        const Vector3 corner(static_cast<float>(chunkX * 16), 0, static_cast<float>(chunkZ * 16));
        return {corner, corner + Vector3(16, top, 16)};
    }
};

/// The eye stands low in the ground of the flat world, below its grass.
TEST_F(Horizon, HidesWhatLiesBelowTheNearerGroundButNotWhatATunnelOpensOntoNorWhatRisesAboveIt) {
    target.SetLocalPosition({8, 0, 8});
    StartWorld(Generator::Flat, 16);
    horizon.terrain = terrain;
    const Vector3 eye(8.5f, 1.5f, 8.5f);
    const float grass = kFlatGround + 2;

    horizon.LookFrom(eye);
    EXPECT_TRUE(horizon.Hides(BoxAt(12, 0, grass)));
    EXPECT_TRUE(horizon.Hides(BoxAt(-9, 7, grass)));
    EXPECT_FALSE(horizon.Hides(BoxAt(12, 0, 200))) << "rises above the ground";
    EXPECT_FALSE(horizon.Hides(BoxAt(1, 0, grass))) << "lies in the first ring";

    Fill({0, 2, 8}, {215, 2, 8}, 0);
    terrain.FinishPipelineDirect();
    horizon.LookFrom(eye);
    EXPECT_FALSE(horizon.Hides(BoxAt(12, 0, grass))) << "the tunnel opens onto it";
    EXPECT_TRUE(horizon.Hides(BoxAt(-9, 7, grass)));

    horizon.terrain = {};
    horizon.LookFrom(eye);
    EXPECT_FALSE(horizon.Hides(BoxAt(-9, 7, grass))) << "without land";
}

} // namespace
