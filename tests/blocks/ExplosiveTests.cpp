/*
 * Follows TNT from its lighting to the blast, with the cells that are cleared, the effect and the
 * sound, and lets a trigger launch fireballs. Most timed tests step the clock to just before and
 * just after a deadline, which pins down when something happens. RecordingHost stands in for the
 * game: it keeps the explosions and sounds asked of it, and its flag makes the test an owner or a
 * guest.
 */
#include "blocks/BlockHost.h"
#include "blocks/BuildingTest.h"
#include "blocks/Explosion.h"
#include "blocks/FireballTrigger.h"
#include "blocks/FusedTNT.h"
#include "content/blocks/BlockTemplates.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"

#include <gmock/gmock.h>

using namespace Brickvale;
using namespace Engine;
using namespace Testing::Blocks;
using GameEvents::Explosion;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class RecordingHost final : public BlockHost {
public:
    bool isOwner = true;
    std::vector<Vector3> explosions;
    std::vector<std::string> sounds;

    bool IsGameOwner() const override { return isOwner; }
    void QueueExplosion(Vector3 centre) override { explosions.push_back(centre); }
    void PlaySoundAt(std::string_view item, Vector3) override { sounds.emplace_back(item); }
};

class ExplosiveTest : public Testing::BuildingTest {
protected:
    // Spawns the lighter's prefab directly, without a TNT block in the cell.
    Node& LightTnt() { return root.Instantiate(materials.TypeOf(kLighter).chunkLocalPrefabs.at(0), kSpot); }

    RecordingHost& host = root.AddComponent<RecordingHost>();
};

TEST(Explosion, ReachesOutFromItsCentreAndSparesTheFloorAndTheTopOfTheWorld) {
    const std::span<const Vector3> offsets = Explosion::SphereOffsets();
    EXPECT_EQ(offsets.size(), 251U);
    EXPECT_TRUE(std::ranges::is_sorted(offsets, {}, LengthSquared<Vector3>));
    // A blast at 1.5 starts clearing at 2.5 and so spares even its own cell; one at 510.5 goes no
    // higher than its centre.
    EXPECT_EQ(std::ranges::min(Explosion::CellsAround({0, 1.5f, 0}), {}, &Vector3::y).y, 2.5f);
    EXPECT_EQ(std::ranges::max(Explosion::CellsAround({0, 510.5f, 0}), {}, &Vector3::y).y, 510.5f);
}

TEST_F(ExplosiveTest, AnExplosionSparesAValueWithoutAType) {
    constexpr uint32_t kUnknown = BlockValue::Make(kStone, 999);
    const Vector3 centre(8, 20, 8);
    terrain.SetBlock(centre, kUnknown);
    terrain.SetBlock(centre + Vector3::Up(), kStone);
    root.AddChild("Blast").AddComponent<Explosion>().DoExposion(centre);
    // The cell without a type sits at the very centre, where the blast clears anything else, as
    // the stone above it shows.
    EXPECT_EQ(terrain.GetBlock(centre), kUnknown);
    EXPECT_EQ(terrain.GetBlock(centre + Vector3::Up()), BlockValue::kAir);
}

TEST_F(ExplosiveTest, TheLighterLightsTntAndNothingElse) {
    Place(kStone, kSpot);
    EXPECT_EQ(Place(kLighter, kSpot), kStone);
    EXPECT_EQ(scene.FindComponent<FusedTNT>(), nullptr);

    const Vector3 centre(8, 20, 8);
    Fill({3, 15, 3}, {13, 25, 13}, kStone);
    Place(BlockValue::kTnt, centre);
    // 1070 is 46 + 1 * 1024: the TNT stays in its cell with variant 1 until it goes off, between
    // 1.9 and 2.1 seconds later.
    EXPECT_EQ(Place(kLighter, centre), 1070U);
    StepSeconds(1.9f);
    EXPECT_EQ(terrain.GetBlock(centre), 1070U);

    StepSeconds(0.2f);
    int cleared = 0;
    // Walks the 1331 cells of the stone cube: i = 135 is x 3 + 3, y 15 + 1, z 3 + 1. The 251 empty
    // ones match the number of sphere offsets.
    for (int i = 0; i < 11 * 11 * 11; ++i) {
        cleared += terrain.GetBlock(ToFloat(Vector3Int(3 + i % 11, 15 + i / 11 % 11, 3 + i / 121))) == 0 ? 1 : 0;
    }
    EXPECT_EQ(cleared, 251);
    EXPECT_THAT(host.sounds, ElementsAre("bomb_explosion"));
    EXPECT_TRUE(scene.FindNode("ExplosionEffect"));

    StepSeconds(5.1f);
    EXPECT_FALSE(scene.FindNode("ExplosionEffect"));
    EXPECT_THAT(log.Problems(), IsEmpty());
}

TEST_F(ExplosiveTest, FusedTntBlinksAndThenAsksTheOwnerForOneExplosion) {
    const Ref<Node> node = LightTnt();
    const auto& tnt = *node->GetComponent<FusedTNT>();
    EXPECT_THAT(host.sounds, ElementsAre("fizz"));
    StepSeconds(0.1f);
    // The two meshes take turns: the plain one shows at 0.1 seconds, the blinking one at 0.35.
    EXPECT_TRUE(tnt.fusedTNT->IsEnabled() && !tnt.fusedTNTBlink->IsEnabled());
    StepSeconds(0.25f);
    EXPECT_TRUE(!tnt.fusedTNT->IsEnabled() && tnt.fusedTNTBlink->IsEnabled());
    EXPECT_THAT(host.explosions, IsEmpty());

    StepSeconds(2.3f);
    ASSERT_EQ(host.explosions.size(), 1U);
    EXPECT_LT(Distance(host.explosions[0], kSpot + Vector3::One() / 2), 1e-3f);
    // The reference turns false once the node is destroyed.
    EXPECT_FALSE(node);
}

TEST_F(ExplosiveTest, OnAGuestFusedTntOnlyShowsItsEffect) {
    host.isOwner = false;
    const Ref<Node> node = LightTnt();
    StepSeconds(3);
    EXPECT_THAT(host.explosions, IsEmpty());
    EXPECT_TRUE(scene.FindNode("ExplosionEffect"));
    ASSERT_TRUE(node) << "the owner takes it away";
    EXPECT_FALSE(node->IsActive());
}

class FireballTest : public Testing::EngineTest {};

TEST_F(FireballTest, OneIsLaunchedForwardInEachIntervalAndBurnsOut) {
    Node& muzzle = root.AddChild("Muzzle");
    // A quarter turn about y makes forward point along x, hence the velocity of (10, 0, 0).
    muzzle.SetRotation(Quaternion::FromEuler(0, 90, 0));
    muzzle.AddComponent<FireballTrigger>().triggerPrefab = BlockTemplates::Fireball();

    StepSeconds(2.9f);
    EXPECT_EQ(muzzle.ChildCount(), 0U);
    StepSeconds(0.2f);
    ASSERT_EQ(muzzle.ChildCount(), 1U);
    EXPECT_LT(Distance(muzzle.Child(0).GetComponent<RigidBody>()->velocity, {10, 0, 0}), 1e-3f);
    // The second leaves at about 6 seconds while the first still exists. By 8.3 the first has
    // burnt out, and the third is not due before 9.
    StepSeconds(3);
    EXPECT_EQ(muzzle.ChildCount(), 2U);
    StepSeconds(2.2f);
    EXPECT_EQ(muzzle.ChildCount(), 1U);
}

} // namespace
