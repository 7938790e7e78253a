/*
 * Checks the numeric helpers, bit packings, intersection tests, grid walks and curves against
 * hand-computed values. The cases lean towards boundaries such as ties, zero divisors, touching
 * surfaces, NaN and coordinates beyond the integer range. Several pairs of similar functions
 * differ on purpose in rounding or strictness, and the expectations record which does what.
 */
#include "foundation/Curves.h"
#include "foundation/KVMathHelper.h"
#include "foundation/geometry/GridWalks.h"
#include "foundation/geometry/Intersection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace KVCommon {
namespace {

using namespace KVMathHelper;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;
using testing::ElementsAre;

TEST(KVMathHelper, RemaindersFollowTheirOwnSignRules) {
    EXPECT_EQ(PositiveFloatMod(-1, 16), 15);
    // Adding 16 to a tiny negative number rounds to 16 in float, so the result can equal the
    // divisor. Code that uses it as an index must allow for that.
    EXPECT_EQ(PositiveFloatMod(-1e-10f, 16), 16);
    EXPECT_EQ(Mod(-1, 16), 15);
    EXPECT_EQ(Mod(5, 0), 5);
    // The built-in remainder is undefined for this pair, since the quotient does not fit an int,
    // and so the helper has to handle it apart.
    EXPECT_EQ(Mod(std::numeric_limits<int>::min(), -1), 0);
    EXPECT_EQ(NFMod(-1, 16), 15);
    // Fract keeps the sign of its input, whereas GetVectorFraction measures from the floor and
    // turns -1.25 into 0.75.
    EXPECT_EQ(Fract(-1.25f), -0.25f);
    EXPECT_EQ(FastFloorShort(-0.5f), -1);
    EXPECT_EQ(GetVectorFraction({-1.25f, 0, 2.5f}), (Vector3{0.75f, 0, 0.5f}));
    // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2 and -2.5 to -2.
    EXPECT_EQ(GetIntVector({0.5f, 1.5f, -2.5f}), (Vector3{0, 2, -2}));
    EXPECT_NEAR(InvSqrt(4), 0.5f, 0.001f);
}

TEST(KVMathHelper, DominatingAxisBreaksTiesTowardsZThenY) {
    // The result keeps the sign of the winning component. When x ties with y, y wins; z wins its
    // ties with either, and a zero vector has no axis.
    const std::pair<Vector3, Vector3> cases[] = {{{1, 1, 0}, {0, 1, 0}},   {{1, 0, 1}, {0, 0, 1}},
                                                 {{-2, 1, 1}, {-1, 0, 0}}, {{0, -0.5f, -0.5f}, {0, 0, -1}},
                                                 {{3, -4, 2}, {0, -1, 0}}, {{0, 0, 0}, {0, 0, 0}}};
    for (const auto& [vector, axis] : cases) {
        EXPECT_EQ(GetDominatingAxis(vector), axis);
    }
}

TEST(KVMathHelper, PackingsHaveTheBitLayoutThatTheShadersRead) {
    // The packed value is a fraction with 24 significant bits, which a float holds exactly, so
    // scaling by 2^24 recovers the integer without loss.
    const auto bits = [](float packed) { return static_cast<uint32_t>(packed * (1 << 24)); };
    EXPECT_EQ(bits(PackColor(Vector4{1, 1, 1, 1})), 0xFFFFFFu);
    // Four fields of six bits: 0.5 is cut down to 31 and 1 becomes 63, giving 31, 31, 31, 63.
    EXPECT_EQ(bits(PackColor(Vector4{0.5f, 0.5f, 0.5f, 1})), 0x7DF7FFu);
    // 127 needs seven bits, so the surplus bit lands in the neighbouring field. Inputs have to
    // stay within 0 to 1.
    EXPECT_EQ(bits(PackColor(Vector4{0, 0, 0, 2})), 127u) << "an unclamped field spills over";
    // Components from -1 to 1 map onto 0 to 255, so zero becomes 127 and 1 becomes 255.
    EXPECT_EQ(bits(PackNormal({0, 1, 0})), 0x7FFF7Fu);
    EXPECT_EQ(bits(PackTangent({1, 0, 0, 1})), 63u << 18 | 31u << 12 | 31u << 6 | 63u);

    // Tolerances follow the step size: a six-bit colour moves by about 0.016 and a six-bit signed
    // component by about 0.032.
    EXPECT_LT(Distance(UnpackNormal(PackNormal({0.6f, -0.8f, 0})), Vector3{0.6f, -0.8f, 0}), 0.02f);
    EXPECT_NEAR(UnpackColor(PackColor(Vector4{0.1f, 0.2f, 0.7f, 1})).b, 0.7f, 0.02f);
    EXPECT_NEAR(UnpackTangent(PackTangent({0, -0.5f, 0, 1})).y, -0.5f, 0.04f);
    EXPECT_NEAR(UnpackColorOLD(PackColorOLD({0, 0.5f, 0, 0})).g, 15 / 32.0f, 0.001f);
}

TEST(KVMathHelper, TurnsAreMeasuredRightwardsAndDownwards) {
    // The target lies to the left and below, so left is negative and down is positive, in degrees.
    const Turn turn = GetYawPitch({0, 0, 1}, Normalized(Vector3{-1, -1, 0}));
    EXPECT_NEAR(turn.horizontal, -90, 0.01f);
    EXPECT_NEAR(turn.vertical, 45, 0.01f);
    // This function takes radians. A quarter turn right and an eighth down lead to (1, -1, 0)
    // normalised; the roll of 0.3 turns about the forward axis and leaves that direction alone.
    const Vector3 turned = CreateFromYawPitchRoll(1.5707964f, 0.7853982f, 0.3f) * Vector3{0, 0, 1};
    EXPECT_LT(Distance(turned, Normalized(Vector3{1, -1, 0})), 1e-5f);
}

TEST(KVMathHelper, TangentsSurviveTrianglesWithoutTextureArea) {
    const std::vector<Vector3> vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    const std::vector<Vector3> normals(4, {0, 0, 1});
    const std::vector<Vector2> texcoords = {{0, 0}, {1, 0}, {0, -1}, {1, 0}};
    // Vertices 1 and 3 share a texture coordinate, so the second triangle has no texture area. The
    // trailing 0 starts a triangle that is never completed and must be ignored.
    const std::vector<int> triangles = {0, 1, 2, 1, 3, 2, 0};

    const std::vector<Vector4> tangents = RecalculateTangents(triangles, vertices, normals, texcoords);

    // u grows from vertex 0 to vertex 1, which is along +y.
    EXPECT_EQ(tangents[1], (Vector4{0, 1, 0, -1}));
    // Vertex 3 belongs only to the degenerate triangle, so its direction is free as long as it is
    // a unit vector perpendicular to the normal.
    const Vector3 unconstrained{tangents[3].x, tangents[3].y, tangents[3].z};
    EXPECT_FLOAT_EQ(Length(unconstrained), 1);
    EXPECT_EQ(Dot(unconstrained, normals[3]), 0);
}

TEST(Intersection, TriangleAgainstBox) {
    struct Case {
        const char* what;
        Geometry::Triangle triangle;
        bool exact;
        bool cheap;
    };
    // The larger corner is passed first, so Min and Max are right only if the box sorts its
    // corners.
    const Geometry::AABB box({1, 1, 1}, {-1, -1, -1});
    // The last case separates the two tests. The triangle's nearest edge is x + y = 3 and the box
    // reaches only x + y = 2, yet bounding boxes overlap and the plane cuts the box. Only an axis
    // derived from the edges tells them apart, and the cheap test reports a hit.
    const Case cases[] = {
        {"in a face", {{0, 1, 0}, {0.5f, 1, 0}, {0, 1, 0.5f}}, true, true},
        {"just above a face", {{0, 1.001f, 0}, {0.5f, 1.001f, 0}, {0, 1.001f, 0.5f}}, false, false},
        {"corners all outside", {{-9, 0, -9}, {9, 0, -9}, {0, 0, 9}}, true, true},
        {"plane passes a corner", {{4, 0, 0}, {0, 4, 0}, {0, 0, 4}}, false, false},
        {"plane passes the other corner", {{-4, 0, 0}, {0, -4, 0}, {0, 0, -4}}, false, false},
        {"edge passes an edge", {{3, 0, 0}, {0, 3, 0}, {3, 3, 0}}, false, true},
    };
    for (const auto& [what, triangle, exact, cheap] : cases) {
        EXPECT_EQ(triangle.Intersects(box), exact) << what;
        EXPECT_EQ(box.Intersects(triangle), exact) << what;
        EXPECT_EQ(Geometry::TriangleIntersection::TriangleIntersectsBox(triangle.A(), triangle.B(), triangle.C(),
                                                                        box.Min(), box.Max()),
                  cheap)
            << what;
    }
}

TEST(Intersection, ARayIsALineToBoxesButNotToTriangles) {
    const Geometry::AABB box({-1, -1, -1}, {1, 1, 1});
    const Geometry::Triangle triangle({-1, -1, 0}, {3, -1, 0}, {-1, 3, 0});
    const Geometry::Ray towards({0, 0, -5}, {0, 0, 1});
    const Geometry::Ray away({0, 0, -5}, {0, 0, -1});
    // Against a box the ray counts in both directions; against a triangle only what lies ahead
    // counts, and a start on the surface is no hit.
    EXPECT_TRUE(towards.Intersects(box) && away.Intersects(box));
    EXPECT_TRUE(Geometry::Ray({1, 0, -5}, {0, 0, 1}).Intersects(box)) << "along a face";
    EXPECT_FALSE(Geometry::Ray({0, 0, -5}, {1, 0, 1}).Intersects(box));
    EXPECT_TRUE(triangle.Intersects(towards));
    EXPECT_FALSE(triangle.Intersects(away));
    EXPECT_FALSE(triangle.Intersects(Geometry::Ray({0, 0, 0}, {0, 0, 1})));
    EXPECT_FALSE(box.Intersects(box)) << "no test for this pair";
    // Touching counts: the plane at distance 1 lies in the top face, while 1.1 misses.
    EXPECT_TRUE(Geometry::Plane({0, 1, 0}, 1).Intersects(box));
    EXPECT_FALSE(Geometry::Plane({0, 1, 0}, 1.1f).Intersects(box));

    const auto hit =
        Geometry::RayTriangleIntersection::Intersect({{1, 0, 2}, {0, 0, -1}}, triangle.A(), triangle.B(), triangle.C());
    ASSERT_TRUE(hit);
    // Two units down to z = 0, then u = (1 + 1) / 4 and v = (0 + 1) / 4.
    EXPECT_EQ(std::tuple(hit->t, hit->u, hit->v, hit->point), std::tuple(2.0f, 0.5f, 0.25f, Vector3{1, 0, 0}));
}

TEST(Bresenham3D, WalksFromCellToCell) {
    EXPECT_THAT(Bresenham3D({0, 0, 0}, {3, 1, 0}).Positions(),
                ElementsAre(Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{2, 1, 0}, Vector3{3, 1, 0}));
    EXPECT_THAT(Bresenham3D({0, 0, 0}, {-1, 0, -2}).Positions(),
                ElementsAre(Vector3{0, 0, 0}, Vector3{-1, 0, -1}, Vector3{-1, 0, -2}));
    EXPECT_THAT(Bresenham3D({4, 5, 6}, {4, 5, 6}).Positions(), ElementsAre(Vector3{4, 5, 6}));
    // The last argument subdivides each unit: 2 units times 4 steps, plus the starting cell, make
    // 9. Long walks stop at 200 positions.
    EXPECT_EQ(Bresenham3D({0, 0, 0}, {0, 2, 0}, 4).Positions().size(), 9u);
    EXPECT_EQ(Bresenham3D({0, 0, 0}, {0, 500, 0}).Positions().size(), 200u);
}

TEST(Bresenham3D, EndsOnAnyInput) {
    // Fractions are dropped towards zero, so -0.05 stays in cell 0 rather than falling into -1.
    EXPECT_THAT(Bresenham3D({0.9f, 0, 0}, {-0.05f, 1.2f, 0}).Positions(),
                ElementsAre(Vector3{0, 0, 0}, Vector3{0, 1, 0}));
    EXPECT_EQ(Bresenham3D({1.1f, 0, 0}, {0.9f, 0, 0}).Positions().size(), 2u);
    // NaN and 1e30 have no integer cell, and the walk is empty instead of endless.
    EXPECT_TRUE(Bresenham3D({0, 0, 0}, {std::nanf(""), 0, 0}).Positions().empty());
    EXPECT_TRUE(Bresenham3D({-1e30f, 0, 0}, {0, 0, 0}).Positions().empty());
}

TEST(RayVoxelDDA, CrossesBoundariesInOrder) {
    RayVoxelDDA diagonal({1, 1, 1}, {1, 1, 1}, 2);
    const std::vector cells = {diagonal.GetNext(), diagonal.GetNext(), diagonal.GetNext()};
    // All three boundaries are reached at the same distance. Ties advance one axis per call, z
    // before y before x, and the starting cell itself is not returned.
    EXPECT_THAT(cells, ElementsAre(Vector3{0, 0, 1}, Vector3{0, 1, 1}, Vector3{1, 1, 1}));

    // Starting exactly on a boundary and heading down, x crosses at distance zero and beats the
    // much faster y. Without a direction the starting cell is returned.
    EXPECT_EQ(RayVoxelDDA({2, 0.5f, 0.5f}, {-0.01f, 1, 0}, 1).GetNext(), (Vector3{1, 0, 0}));
    EXPECT_EQ(RayVoxelDDA({-0.5f, 0, 0}, {}, 1).GetNext(), (Vector3{-1, 0, 0}));
}

TEST(RayVoxelDDA, ALineEndsInItsLastCellEvenOnAnEdge) {
    EXPECT_EQ(RayVoxelDDA::LineVoxelDDA({0.1f, 0, 0}, {0.9f, 0, 0}, 1).size(), 1u);
    // The end touches y = 0 from above, which still belongs to cell 0, so the walk must not step
    // on to y = -1.
    EXPECT_THAT(RayVoxelDDA::LineVoxelDDA({0.5f, 0.5f, 0}, {1, 0, 0}, 1),
                ElementsAre(Vector3{0, 0, 0}, Vector3{1, 0, 0}));
    EXPECT_EQ(RayVoxelDDA::LineVoxelDDA({}, {1e6f, 0, 0}, 1).size(), RayVoxelDDA::kMaxLineLength);
}

TEST(Curve1D, IsSmoothThroughItsKeysAndRepeats) {
    Curve1D curve;
    // Arguments are value, then time; keys are added out of order and kept sorted by time.
    curve.AddPoint(0, 24);
    curve.AddPoint(0, 0);
    curve.AddPoint(1, 12);
    curve.SetTangents();

    EXPECT_EQ(curve.Keys()[0].tangentOut, 1);
    EXPECT_EQ(curve.Keys()[1].tangentIn, 0);
    EXPECT_EQ(curve.GetPointOnCurve(12), 1);
    for (const float time : {6.0f, 30.0f, -18.0f}) {
        // The curve repeats every 24, so 30 and -18 both read as 6. Halfway between the keys the
        // Hermite blend gives 0.5 for the end value plus 0.125 for the outgoing tangent.
        EXPECT_FLOAT_EQ(curve.GetPointOnCurve(time), 0.625f) << time;
    }
}

TEST(AnimationCurveCached, ReadsTheSampleBelowAndClamps) {
    const AnimationCurveCached cached(Engine::KeyCurve::Linear(0, 0, 1, 8), 4);
    // Four samples at 0, 0.25, 0.5 and 0.75 hold 0, 2, 4 and 6. Time 1 therefore reads 6, not the
    // curve's 8, and NaN falls back to the first sample.
    const std::pair<float, float> cases[] = {{-0.2f, 0}, {0.24f, 0}, {0.5f, 4}, {1, 6}, {1e30f, 6}, {std::nanf(""), 0}};
    for (const auto& [time, value] : cases) {
        EXPECT_FLOAT_EQ(cached.EvaluateFast(time), value) << time;
    }
}

} // namespace
} // namespace KVCommon
