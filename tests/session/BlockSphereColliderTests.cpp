/*
 * Checks how a sphere is pushed out of the blocks that it overlaps. Set takes a centre and a
 * radius, gathers the contacts nearest first into a SortedIntersectionHelper and returns flags for
 * the sides that were hit; RepulseVec and SortedIntersections then tell the results of that latest
 * call. The list of contacts is tested by itself first, and the other tests build small shapes of
 * stone high above the ground, so that nothing else is in reach.
 */
#include "session/BlockSphereCollider.h"
#include "support/MathMatchers.h"
#include "support/world/WorldTest.h"

namespace {

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using namespace Testing::Blocks;
using KVZorozOrodur::BlockSphereCollider;
using KVZorozOrodur::SortedIntersectionHelper;

TEST(SortedIntersectionHelper, KeepsTheNearestInOrderAndTheEarlierOfEqualOnes) {
    SortedIntersectionHelper contacts(5);
    const float distances[] = {3, 1, 2, 1, 5, 0.5f, 4, 9};
    for (size_t index = 0; index < std::size(distances); ++index) {
        // The x of each point holds the index of its Add call, which tells the two contacts at
        // distance 1 apart. After five calls the list is full with 1, 1, 2, 3, 5; then 0.5 goes in
        // front and drops the 5, while 4 and 9 come after the last one and are refused.
        contacts.Add(distances[index], Vector3(static_cast<float>(index), 0, 0), Vector3::Up());
    }
    ASSERT_EQ(contacts.Count(), 5);
    EXPECT_THAT(contacts.distance, testing::ElementsAre(0.5f, 1, 1, 2, 3));
    std::vector<float> order;
    for (const auto& contact : contacts.hitPointsNormals) {
        order.push_back(contact.mA.x);
    }
    EXPECT_THAT(order, testing::ElementsAre(5, 1, 3, 2, 0));

    contacts.Clear();
    EXPECT_EQ(contacts.Count(), 0);
    // A distance of 7 is greater than all that were kept before, so it comes first only if Clear
    // has really dropped them.
    contacts.Add(7, {}, {});
    EXPECT_EQ(contacts.distance.front(), 7);
}

class BlockSphereTest : public WorldTest {
protected:
    static constexpr float kRadius = 0.4f;
    /// The corner of a stone block that floats in the air.
    static constexpr Vector3 kStoneCorner{0, 20, 0};

    BlockSphereTest() : sphere(terrain) {
        StartWorld();
        Fill(Vector3Int(0, 20, 0), Vector3Int(0, 20, 0), kStone);
    }

    BlockSphereCollider sphere;
};

TEST_F(BlockSphereTest, PushesOutOfTheFacesItSinksInto) {
    // Each centre that hits is 0.3 from one face, and so 0.1 too deep for the radius of 0.4. The
    // nearest other faces are met at an edge about 0.42 away, which is out of reach, and so only
    // one push is expected.
    const struct {
        const char* name;
        Vector3 center;
        int32_t flags;
        Vector3 push;
    } kCases[] = {
        {"on top", {0.3f, 1.3f, 0.6f}, BlockSphereCollider::kBelow, {0, 0.1f, 0}},
        {"under", {0.7f, -0.3f, 0.4f}, BlockSphereCollider::kAbove, {0, -0.1f, 0}},
        {"beside", {-0.3f, 0.5f, 0.3f}, BlockSphereCollider::kSide, {-0.1f, 0, 0}},
        {"in the air", {0.5f, 3, 0.5f}, 0, {}},
        {"just clear", {0.5f, 1.41f, 0.5f}, 0, {}},
    };
    for (const auto& place : kCases) {
        SCOPED_TRACE(place.name);
        EXPECT_EQ(sphere.Set(kStoneCorner + place.center, kRadius), place.flags);
        EXPECT_THAT(sphere.RepulseVec(), IsNear(place.push, 1e-5f));
    }
}

TEST_F(BlockSphereTest, MeetsAnEdgeWithTheNormalsOfBothFaces) {
    const Vector3 edge = kStoneCorner + Vector3(0, 1, 0.5f);
    // The centre is about 0.28 from the edge, within the radius. That edge is the nearest point of
    // both the top and the left face, hence two contacts at one point.
    EXPECT_EQ(sphere.Set(edge + Vector3(-0.2f, 0.2f, 0), kRadius), BlockSphereCollider::kBelow);
    const SortedIntersectionHelper& contacts = sphere.SortedIntersections();
    ASSERT_EQ(contacts.Count(), 2);
    for (const auto& [point, normal] : std::span(contacts.hitPointsNormals).first(2)) {
        EXPECT_THAT(point, IsNear(edge, 1e-5f));
        EXPECT_TRUE(normal == Vector3::Up() || normal == Vector3::Left()) << normal.x << normal.y << normal.z;
    }
    EXPECT_LT(sphere.RepulseVec().x, 0);
    EXPECT_GT(sphere.RepulseVec().y, 0);
}

/// The sides of the floor's blocks meet the sphere only at their top edges, straight below it.
TEST_F(BlockSphereTest, SlidesOverTheSeamsOfAFloorWithoutCatching) {
    Fill(Vector3Int(-2, 30, -2), Vector3Int(2, 30, 2), kStone);
    // These stand over the seam between two blocks, over a corner where four meet, and just beside
    // a seam. Each is 0.3 above the floor's top at 31.
    for (const Vector3 over : {Vector3(0, 31.3f, 0.5f), Vector3(0, 31.3f, 0), Vector3(0.5f, 31.3f, 0.99f)}) {
        SCOPED_TRACE(over.z);
        EXPECT_EQ(sphere.Set(over, kRadius), BlockSphereCollider::kBelow);
        EXPECT_THAT(sphere.RepulseVec(), IsNear(Vector3(0, 0.1f, 0), 1e-5f));
    }
}

TEST_F(BlockSphereTest, PassesThroughWhatIsNoCollider) {
    Fill(Vector3Int(4, 20, 0), Vector3Int(4, 20, 0), kWater);
    Fill(Vector3Int(6, 9, 0), Vector3Int(6, 9, 0), kFlower);
    // A radius of 0.4 around the middle of a block stays within that block, so no neighbour can
    // add a contact.
    for (const Vector3 center : {Vector3(4.5f, 20.5f, 0.5f), Vector3(6.5f, 9.5f, 0.5f)}) {
        EXPECT_EQ(sphere.Set(center, kRadius), 0);
        EXPECT_EQ(sphere.RepulseVec(), Vector3::Zero());
        EXPECT_EQ(sphere.SortedIntersections().Count(), 0);
    }
}

TEST_F(BlockSphereTest, UsesOnlyThePushBackStepsNearestContacts) {
    Fill(Vector3Int(-2, 40, -2), Vector3Int(2, 40, 2), kStone);
    Fill(Vector3Int(-1, 41, -2), Vector3Int(-1, 42, 2), kStone);
    const Vector3 inTheCorner(0.25f, 41.3f, 0.5f);
    // The wall's face is 0.25 away and the floor 0.3, so the single step goes to the wall, which
    // pushes by 0.4 - 0.25 = 0.15.
    sphere.pushBackSteps = 1;
    EXPECT_EQ(sphere.Set(inTheCorner, kRadius), BlockSphereCollider::kSide);
    EXPECT_THAT(sphere.RepulseVec(), IsNear(Vector3(0.15f, 0, 0), 1e-5f));

    // The floor is met from where the wall has pushed the sphere, and so pushes less than the 0.1 that it reaches in.
    sphere.pushBackSteps = 5;
    EXPECT_EQ(sphere.Set(inTheCorner, kRadius), BlockSphereCollider::kSide | BlockSphereCollider::kBelow);
    EXPECT_NEAR(sphere.RepulseVec().x, 0.15f, 1e-5f);
    EXPECT_GT(sphere.RepulseVec().y, 0.05f);
    // The wall moves the centre to x = 0.4. The floor's contact point at x = 0.25 is then about
    // 0.335 away, which leaves a push of about 0.065.
    EXPECT_LT(sphere.RepulseVec().y, 0.1f);
}

} // namespace
