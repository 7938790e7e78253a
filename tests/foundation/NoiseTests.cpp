/*
 * Checks that the random streams, noise functions, point samplers and name generator repeat their
 * results for a given seed and respect their bounds. Known values fix some sequences exactly; the
 * rest is tested by properties such as continuity, spacing and coverage.
 */
#include "foundation/noise/ImprovedNoise.h"
#include "foundation/noise/KVRandom.h"
#include "foundation/noise/MarkovNameGenerator.h"
#include "foundation/noise/Perlin.h"
#include "foundation/noise/PoissonSampling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace KVCommon {
namespace {

using Engine::Vector2;

// Compares each pair once. With fewer than two points it returns the largest float, so a spacing
// check alone would pass on an empty result; the callers check the number of points too.
float SmallestGap(const std::vector<Vector2>& points) {
    float gap = std::numeric_limits<float>::max();
    for (size_t first = 0; first < points.size(); ++first) {
        for (size_t second = 0; second < first; ++second) {
            gap = std::min(gap, Distance(points[first], points[second]));
        }
    }
    return gap;
}

TEST(KVRandom, TheLegacyStreamIsFixedAndIndependent) {
    KVRandom random(5);
    // This draw must not advance the legacy stream, whose first value for seed 5 is expected next.
    random.NextDouble();
    EXPECT_EQ(random.GetUintLegacy(), 110289379u);
    random.SetSeedLegacy(0);
    EXPECT_NEAR(random.NextDoubleLegacy(), 0.0256787, 1e-7);
}

TEST(KVRandom, ChunkSeedsNearTheLowestIntegerStayInRange) {
    // 0x80000000 is the lowest int, whose magnitude does not fit an int. Signed and unsigned
    // construction must still give the same sequence.
    for (const uint32_t seed : {0x80000000u, 0x80000001u, 0x80008000u, 0x7FFFFFFFu}) {
        KVRandom random(seed);
        KVRandom twin(static_cast<int32_t>(seed));
        std::set<int> seen;
        for (int draw = 0; draw < 500; ++draw) {
            const int value = random.Next(-2, 3);
            ASSERT_EQ(value, twin.Next(-2, 3));
            seen.insert(value);
        }
        // The upper bound 3 is exclusive.
        EXPECT_THAT(seen, testing::ElementsAre(-2, -1, 0, 1, 2)) << seed;
    }
}

TEST(Perlin, IsContinuousAndZeroOnTheLattice) {
    const Perlin noise(42);
    EXPECT_EQ(noise.Noise1(-3), 0);
    EXPECT_EQ(noise.Noise3(-3, 255, 256), 0);
    EXPECT_NE(noise.Noise3(0.3f, 0.4f, 0.5f), Perlin(43).Noise3(0.3f, 0.4f, 0.5f));
    // The range crosses zero, where truncating instead of flooring coordinates would cause a jump.
    for (float x = -2; x < 2; x += 0.01f) {
        ASSERT_NEAR(noise.Noise1(x), noise.Noise1(x + 0.01f), 0.05f);
        ASSERT_NEAR(noise.Noise3(x, -x, x / 2), noise.Noise3(x + 0.01f, -x - 0.01f, x / 2 + 0.005f), 0.1f);
        ASSERT_LE(std::abs(noise.Noise2(x * 31, x * 17)), 1);
    }
}

TEST(CachedNoise, TilesTheFirstLatticeCell) {
    const CachedNoise cached(42);
    const float expected = Perlin(42).Noise3(0.5f, 0.25f, 0.75f);
    EXPECT_EQ(cached.Noise3(0.5f, 0.25f, 0.75f), expected);
    // Only the fraction above the floor matters: 1.5 becomes 0.5, -0.75 becomes 0.25 and 7.75
    // becomes 0.75. Quarters are exact in binary, so exact equality is possible.
    EXPECT_EQ(cached.Noise3(1.5f, -0.75f, 7.75f), expected);
}

TEST(ImprovedNoise, MatchesThePublishedValue) {
    EXPECT_NEAR(ImprovedNoise::Noise3(3.14, 42.0, 7.0), 0.13691995878400012, 1e-12);
    // Moving x by 256 lands on the same lattice values; float precision needs the wider tolerance.
    EXPECT_NEAR(ImprovedNoise::Noise3(3.14f - 256, 42.0f, 7.0f), 0.13692f, 1e-4f);
}

TEST(PoissonSampling, FillsARectangleTheSameWayEveryTime) {
    const std::vector<Vector2> points = UniformPoissonDiskSampler::SampleRectangle({0, 0}, {256, 256}, 32);
    EXPECT_EQ(points, UniformPoissonDiskSampler::SampleRectangle({0, 0}, {256, 256}, 32));
    EXPECT_GT(points.size(), 35u);
    EXPECT_GE(SmallestGap(points), 32);
    for (const Vector2 point : points) {
        EXPECT_TRUE(point.x >= 0 && point.x < 256 && point.y >= 0 && point.y < 256);
    }
}

TEST(PoissonSampling, StaysInsideACircle) {
    // The centre lies away from the origin so that a forgotten offset puts points outside.
    const std::vector<Vector2> points = UniformPoissonDiskSampler::SampleCircle({-50, 20}, 10, 2);
    EXPECT_GT(points.size(), 40u);
    for (const Vector2 point : points) {
        EXPECT_LE(Distance(point, Vector2{-50, 20}), 10);
    }
    EXPECT_TRUE(UniformPoissonDiskSampler::SampleCircle({}, 0, 2).empty());
}

TEST(PoissonSampling, SpreadsFromTheMiddleOverTheWholeRegion) {
    KVRandom random(1);
    const std::vector<Vector2> points = PoissonDiscSampling::GeneratePoints(2, {40, 20}, 30, random);
    EXPECT_GT(points.size(), 100u);
    EXPECT_GE(SmallestGap(points), 2);
}

TEST(MarkovNameGenerator, NeverRepeatsANameAndSaysWhenItRunsOut) {
    const std::string_view samples[] = {" ab cd , x"};
    MarkovNameGenerator generator(samples, 0, 5, KVRandom(1));
    // The comma separates two trimmed samples, and only "ab cd" can yield a name, with each word
    // capitalised. A second request has nothing new to offer and throws until Reset forgets the
    // used names.
    EXPECT_EQ(generator.NextName(), "Ab Cd");
    EXPECT_THROW(generator.NextName(), std::logic_error);
    generator.Reset();
    EXPECT_EQ(generator.NextName(), "Ab Cd");
    EXPECT_EQ(generator.GetLetter("X"), '?');
}

} // namespace
} // namespace KVCommon
