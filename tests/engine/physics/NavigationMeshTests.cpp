/*
 * Checks rays, nearest-point sampling and the refusal of bad triangles on a navigation mesh. The
 * fixture gives each test an empty mesh component; the query tests call LShape first to fill it,
 * and the last test leaves it empty, to see that refused triangles leave nothing behind.
 */
#include "engine/physics/NavigationMesh.h"
#include "support/EngineTest.h"
#include "support/MathMatchers.h"

#include <stdexcept>

namespace {

using namespace Engine;
using Testing::IsNear;

class NavigationMeshTest : public Testing::EngineTest {
protected:
    /// An L of three unit squares, seen from above: (0..2, 0..1) and (0..1, 1..2), at height 1. Each square repeats
    /// its corners, so sides join by position.
    NavigationMesh& LShape() {
        std::vector<Vector3> vertices;
        std::vector<int32_t> indices;
        for (const Vector2 corner : {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)}) {
            // Taken before the four corners go in, so that the square's indices count from its own
            // first corner: the second square gets 4, 5, 6 and 4, 6, 7.
            const int32_t first = static_cast<int32_t>(vertices.size());
            for (const Vector2 offset : {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)}) {
                vertices.emplace_back(corner.x + offset.x, 1, corner.y + offset.y);
            }
            indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
        mesh.SetTriangles(vertices, indices);
        return mesh;
    }

    NavigationMesh& mesh = root.AddChild("NavigationMesh").AddComponent<NavigationMesh>();
};

TEST_F(NavigationMeshTest, RaysFollowTheSurfaceUntilAWall) {
    LShape();
    struct Case {
        Vector3 from;
        Vector3 to;
        bool blocked;
        Vector3 end;
    };
    // The cut across the inner corner aims at a point on the surface, yet it reaches x = 1 at z =
    // 1.2, beyond the other arm, which ends at z = 1. So it stops there.
    const Case cases[] = {
        {{0.5f, 1, 0.5f}, {1.5f, 1, 0.5f}, false, {1.5f, 1, 0.5f}},      // across a side of two squares
        {{0.5f, 1, 0.5f}, {0.5f, 1, 1.5f}, false, {0.5f, 1, 1.5f}},      // into the other arm
        {{1.5f, 1, 0.5f}, {1.5f, 1, 1.5f}, true, {1.5f, 1, 1}},          // into the empty corner
        {{0.5f, 1, 1.5f}, {1.5f, 1, 0.9f}, true, {1, 1, 1.2f}},          // cutting the inner corner
        {{0.5f, 1, 0.5f}, {-1, 1, 0.5f}, true, {0, 1, 0.5f}},            // off the outer edge
        {{0.25f, 1, 0.25f}, {0.25f, 1, 0.25f}, false, {0.25f, 1, 0.25f}} // no way at all
    };
    for (const Case& c : cases) {
        const NavigationMesh::RayResult result = mesh.Raycast(c.from, c.to);
        EXPECT_EQ(result.blocked, c.blocked) << c.to.x << " " << c.to.z;
        EXPECT_THAT(result.position, IsNear(c.end, 1e-4f));
        EXPECT_NEAR(result.distance, Distance(c.from, c.end), 1e-4f);
    }
}

TEST_F(NavigationMeshTest, ARayFromOffTheSurfaceIsBlockedAtOnce) {
    LShape();
    // The start lies in the empty corner of the L; that the target is on the surface does not
    // help.
    const NavigationMesh::RayResult result = mesh.Raycast({1.5f, 1, 1.5f}, {0.5f, 1, 0.5f});
    EXPECT_TRUE(result.blocked);
    EXPECT_EQ(result.distance, 0);
}

TEST_F(NavigationMeshTest, SamplingFindsTheNearestPointWithinReachOnly) {
    LShape();
    const NavigationMesh::Sample above = mesh.SamplePosition({0.5f, 1.5f, 0.5f}, 1);
    EXPECT_TRUE(above.found);
    EXPECT_THAT(above.position, IsNear(Vector3(0.5f, 1, 0.5f)));
    EXPECT_NEAR(above.distance, 0.5f, 1e-5f);

    // The side x = 1 is 0.6 away, the side z = 1 is 0.8 away.
    const NavigationMesh::Sample corner = mesh.SamplePosition({1.6f, 1, 1.8f}, 1);
    EXPECT_TRUE(corner.found);
    EXPECT_NEAR(corner.distance, 0.6f, 1e-5f) << "to the nearer side, x = 1";

    const NavigationMesh::Sample far = mesh.SamplePosition({5, 1, 5}, 1);
    EXPECT_FALSE(far.found);
    EXPECT_EQ(far.position, Vector3(5, 1, 5));
}

TEST_F(NavigationMeshTest, TrianglesMustBeWhole) {
    // Two indices make no triangle; in the next call, index 3 points past the three vertices.
    EXPECT_THROW(mesh.SetTriangles({{0, 0, 0}, {1, 0, 0}}, {0, 1}), std::invalid_argument);
    EXPECT_THROW(mesh.SetTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}), std::invalid_argument);
    EXPECT_TRUE(mesh.Triangulate().vertices.empty());
}

} // namespace
