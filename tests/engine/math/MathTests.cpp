/*
 * Pins down the conventions and edge cases of the math library with small, hand-checkable values.
 * The tests cover rounding, rotations, projection, ray hits, curves and gradients, and they share
 * no state. The last two differ in kind: they compare long runs of generated values with stored
 * results, so even a tiny numeric change makes them fail.
 */
#include "engine/math/Gradient.h"
#include "engine/math/KeyCurve.h"
#include "engine/math/Matrix4.h"
#include "engine/math/PerlinNoise.h"
#include "engine/math/SeededRandom.h"
#include "engine/math/Shapes.h"
#include "support/MathMatchers.h"

#include <bit>

using namespace Engine;
using namespace Testing;

namespace {

// What the conversions return for NaN, infinities and values outside the int32_t range, where a
// plain cast would be undefined behaviour.
constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();

TEST(ScalarTest, ConversionToIntegersIsDefinedForEveryValue) {
    EXPECT_EQ(TruncateToInt(-1.9), -1);
    EXPECT_EQ(FloorToInt(-1.1), -2);
    // Halves go to the even neighbour: 2.5 gives 2, while 3.5 gives 4.
    EXPECT_EQ(RoundToInt(2.5), 2);
    EXPECT_EQ(RoundToInt(3.5), 4);
    for (const float wild : {std::nanf(""), kInfinity, -kInfinity, 2147483648.0f, -3e9f}) {
        EXPECT_EQ(FloorToInt(wild), kLowest) << wild;
    }
}

TEST(RotationTest, YawTurnsRightPitchLooksDownAndRollComesFirst) {
    EXPECT_THAT(Quaternion::FromEuler(0, 90, 0) * Vector3::Forward(), IsNear(Vector3::Right()));
    EXPECT_THAT(Quaternion::FromEuler(90, 0, 0) * Vector3::Forward(), IsNear(Vector3::Down()));
    // Roll takes right to up, pitch takes up to forward, and yaw takes forward back to right.
    // Another order would end elsewhere.
    EXPECT_THAT(Quaternion::FromEuler(90, 90, 90) * Vector3::Right(), IsNear(Vector3::Right()));
    EXPECT_NEAR(SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90.0f, 1e-3f);
}

TEST(RotationTest, EulerAnglesReadBackInAFullTurn) {
    // Angles come back from 0 up to but not including 360, so -10 reads as 350 and 360 as 0. At a
    // pitch of 90, yaw and roll turn about the same axis, and the whole turn is reported as yaw.
    const std::pair<Vector3, Vector3> cases[] = {{{-10, -90, 30}, {350, 270, 30}},
                                                 {{0, 180, 0}, {0, 180, 0}},
                                                 {{0, 360, 0}, {0, 0, 0}},
                                                 {{90, 40, 0}, {90, 40, 0}}};
    for (const auto& [given, expected] : cases) {
        EXPECT_THAT(Quaternion::FromEuler(given).ToEuler(), IsNear(expected, 0.01f));
    }
}

TEST(RotationTest, DirectionsAreReachedAlsoWhenOppositeOrVertical) {
    const Vector3 directions[] = {Vector3::Forward(),
                                  Vector3::Back(),
                                  Vector3::Up(),
                                  Vector3::Down(),
                                  Vector3::Left(),
                                  Vector3::Right(),
                                  Normalized(Vector3(1, 2, -3))};
    // The pairs include a direction with itself and with its opposite, where a cross product is
    // zero and gives no axis to turn about. Looking straight up or down has the same problem with
    // the up vector.
    for (const Vector3 to : directions) {
        EXPECT_THAT(Quaternion::LookRotation(to) * Vector3::Forward(), IsNear(to));
        for (const Vector3 from : directions) {
            EXPECT_THAT(Quaternion::FromTo(from, to) * from, IsNear(to));
        }
    }
    // Looking along a slope must not add roll, so the right vector stays level.
    EXPECT_NEAR((Quaternion::LookRotation({1, 2, 3}) * Vector3::Right()).y, 0.0f, 1e-5f);
}

TEST(MatrixTest, AnOffCentreFrustumMapsItsCornersToTheClipCube) {
    const Matrix4 projection = Matrix4::Frustum(-1, 3, -2, 1, 2, 20);
    EXPECT_THAT(projection.ProjectPoint({-1, -2, 2}), IsNear(Vector3(-1, -1, -1)));
    // The far plane is ten times as distant as the near one (20 / 2), so the near corner (3, 1)
    // becomes (30, 10).
    EXPECT_THAT(projection.ProjectPoint({30, 10, 20}), IsNear(Vector3(1, 1, 1)));
    EXPECT_THAT(Inverse(projection).ProjectPoint({1, 1, -1}), IsNear(Vector3(3, 1, 2)));
}

TEST(BoundsTest, RaysReportWhereTheyEnter) {
    const Bounds box{{0, 0, 0}, {2, 2, 2}};
    EXPECT_EQ(box.Raycast({{1, 1, -3}, Vector3::Forward()}), 3.0f);
    // From inside, the entry point lies behind the origin and the distance is negative: the face
    // at z = 0 is 1 behind z = 1. A box wholly behind the ray gives no hit.
    EXPECT_EQ(box.Raycast({{1, 1, 1}, Vector3::Forward()}), -1.0f);
    EXPECT_EQ(box.Raycast({{1, 1, 3}, Vector3::Forward()}), std::nullopt);
    EXPECT_EQ(box.Raycast({{3, 1, -3}, Vector3::Forward()}), std::nullopt);
}

TEST(CurveTest, KeysAreBlendedClampedAndCycled) {
    KeyCurve curve = KeyCurve::Linear(1, 10, 3, 20);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 12.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(9.0f), 20.0f);
    curve.wrap = KeyCurve::Wrap::Cycle;
    // The keys span 1 to 3, so -0.5 moves on by one period of 2 to 1.5, which gives 10 + 0.5 * 5 =
    // 12.5.
    EXPECT_FLOAT_EQ(curve.Evaluate(-0.5f), 12.5f);
    // Matches 3t² - 2t³ at 0.25: 0.1875 - 0.03125.
    EXPECT_FLOAT_EQ(KeyCurve::EaseInOut(0, 0, 1, 1).Evaluate(0.25f), 0.15625f);

    // The keys are given in reverse, so the gradient has to cope with unsorted input.
    const Gradient gradient{{1.0f, Color::White()}, {0.0f, Color::Black()}};
    EXPECT_EQ(gradient.Evaluate(0.5f), Color::Gray());
    EXPECT_EQ(gradient.Evaluate(-1.0f), Color::Black());
}

// Saved worlds are regenerated from the next two. If either fails, the change would alter every player's terrain.

TEST(SeededRandomTest, SequencesNeverChange) {
    // The lowest int32_t is among the seeds because its absolute value does not fit the type.
    const std::pair<int32_t, int32_t> hundredthDraws[] = {
        {0, 1558548151}, {42, 1729963493}, {kLowest, 130973704}, {kLowest + 5, 826394998}};
    for (const auto& [seed, expected] : hundredthDraws) {
        SeededRandom random(seed);
        for (int draw = 1; draw < 100; ++draw) {
            ASSERT_GE(random.NextInt(), 0);
        }
        EXPECT_EQ(random.NextInt(), expected) << seed;
    }
}

TEST(PerlinNoiseTest, ValuesNeverChangeAndFillTheUnitRange) {
    uint32_t hash = 0;
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int y = -100; y < 100; ++y) {
        for (int x = -100; x < 100; ++x) {
            const float value = PerlinNoise(x * 0.37f, y * 0.53f);
            // The hash takes the exact bits of 40,000 samples in order, so a difference in the
            // last bit of one value, or a changed loop order, alters it. Unsigned overflow wraps
            // by definition.
            hash = hash * 31 + std::bit_cast<uint32_t>(value);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
    }
    EXPECT_EQ(hash, 275330402u);
    EXPECT_NEAR(lowest, 0.0f, 0.1f);
    EXPECT_NEAR(highest, 1.0f, 0.1f);
}

} // namespace
