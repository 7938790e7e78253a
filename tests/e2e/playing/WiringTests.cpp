/*
 * Builds a small circuit of source, wire and bulb in the running game and watches the bulb's block
 * value. The parts are placed by right-clicking as a player would, and the simulation then needs
 * some frames to carry a change to the bulb. The tests switch the source, cut the wire, blow up
 * the bulb and move the world's clock.
 */
#include "blocks/circuits/ElectricGraph.h"
#include "e2e/playing/PlayingTest.h"
#include "presentation/WorldSimulation.h"

#include <gmock/gmock.h>

using namespace Brickvale;
using namespace Engine;

namespace {

class WiringTest : public Testing::PlayingTest {
protected:
    static constexpr uint32_t kSwitch = BlockValue::Make(897, 1);
    static constexpr uint32_t kBulb = BlockValue::Make(898, 1);
    static constexpr uint32_t kSensor = BlockValue::Make(899, 1);
    static constexpr uint32_t kPickAxe = 960;

    /// Lays a source, wire and a bulb towards the player, across the chunk border.
    void Lay(uint32_t source) {
        // The farthest part goes first, so that nearer ones don't block the aim at it.
        Use(source, {0.5f, 0, 4.5f});
        Use(BlockValue::kWire, {0.5f, 0, 3.5f});
        Use(kBulb, {0.5f, 0, 2.5f});
        StandAt({3.5f, 0, 3.5f});
    }

    bool BulbTurns(bool on) {
        // A lit bulb has the same block value with 64 added in the second part.
        const uint32_t wanted = kBulb + (on ? BlockValue::Make(0, 64) : 0);
        return StepUntil(
            [&] {
                Terrain().FinishPipelineDirect();
                return CellAt({0, 0, 2}) == wanted;
            },
            60);
    }
};

TEST_F(WiringTest, AClickedSwitchLightsTheBulbUntilTheWireIsCut) {
    log.Clear();
    Lay(kSwitch);
    // Right-clicking the switch with stone in hand flips it.
    Use(kStone, {0.5f, 0.1f, 4.5f});
    EXPECT_TRUE(BulbTurns(true));

    Use(kPickAxe, {0.5f, 0.05f, 3.5f});
    EXPECT_EQ(CellAt({0, 0, 3}), BlockValue::kAir);
    EXPECT_TRUE(BulbTurns(false));
    EXPECT_THAT(log.Problems(), testing::IsEmpty());
}

TEST_F(WiringTest, AnExplosionTakesTheCircuitWithIt) {
    Lay(kSwitch);
    const Vector3 bulb = origin + Vector3(0, 0, 2);
    ElectricGraph& graph = *ElectricGraph::Of(Terrain());
    ASSERT_TRUE(graph.GetNode(bulb, kBulb));
    Hub().DoExposion(bulb);
    EXPECT_FALSE(graph.GetNode(bulb, kBulb));
}

TEST_F(WiringTest, TheSensorFollowsTheGamesOwnSky) {
    constexpr float kHalfADay = 12 * 60;
    Lay(kSensor);
    // This waits out the whole limit, as the bulb must stay dark.
    EXPECT_FALSE(BulbTurns(true));
    Hub().worldSimulation->ChangeWorldTime(kHalfADay + 3 * 60);
    EXPECT_TRUE(BulbTurns(true));
    Hub().worldSimulation->ChangeWorldTime(kHalfADay);
    EXPECT_TRUE(BulbTurns(false));
}

} // namespace
