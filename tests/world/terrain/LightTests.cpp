/*
 * Checks the light stored in the terrain's cells after edits, reloads, walks and the reuse of
 * chunks. A test changes the world, lets the pipeline finish, and then looks at single cells or
 * compares a snapshot of 3 x 3 chunks with an earlier one. The strongest check saves the edited
 * world, loads it again and expects light that was mended edit by edit to equal light worked out
 * from the stored cells. Light is read after the pipeline has run, since an edit by itself leaves
 * the light pass still to come.
 */
#include "support/world/WorldTest.h"
#include "world/generators/BiomeGenerator.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using namespace Testing::Blocks;
using namespace LightValue;

namespace {

class Light : public WorldTest {
protected:
    // These values make the expected numbers countable: the lamp starts with red 15 and green 7,
    // half of 15 cut to a whole number, glass takes nothing from the light and water takes 2 per
    // cell. They are set before StartWorld, so that the first light already follows them.
    Light() {
        materials.TypeOf(kLamp).mLightColor = Color(1, 0.5f, 0);
        materials.TypeOf(kGlass).mLightRedux = 0;
        materials.TypeOf(kWater).mLightRedux = 2;
    }

    /// The light of the 3 x 3 chunks round a place, without their borders.
    std::vector<uint16_t> InnerLight(Vector3 middle = {}) const {
        // Values are ordered by chunk, then column, then height, 9 x 256 x 512 of them.
        // ExpectLightToBe turns an index back into a place by this order, so the two must change
        // together.
        std::vector<uint16_t> light;
        for (const Chunk3D* chunk : terrain.GetChunkByPos(middle)->chunkNeighbours) {
            for (int column = 0; column < Chunk3D::kColumnCount; ++column) {
                std::array<uint16_t, Chunk3D::ydimS> rows;
                chunk->CopyRows(Chunk3D::LocalIndex(column % 16, 0, column / 16), Chunk3D::ydimS, nullptr, rows.data());
                light.insert(light.end(), rows.begin(), rows.end());
            }
        }
        return light;
    }

    void ExpectLightToBe(const std::vector<uint16_t>& expected, Vector3 middle = {}) const {
        const std::vector<uint16_t> actual = InnerLight(middle);
        const auto [is, shouldBe] = std::ranges::mismatch(actual, expected);
        const auto place = is - actual.begin();
        // The message, which reads through both iterators, is evaluated only on a mismatch. Index
        // 131600, for example, is reported as slot 1, column 1, y 16.
        EXPECT_TRUE(is == actual.end()) << fmt::format("slot {}, column {}, y {}: {:04x} instead of {:04x}",
                                                       place / 512 / 256, place / 512 % 256, place % 512, *is,
                                                       *shouldBe);
    }

    void ExpectLightAsIfLitAfresh(Vector3 middle = {}) {
        terrain.FinishPipelineDirect();
        // Taken before the load, which replaces this light with newly computed values.
        const std::vector<uint16_t> present = InnerLight(middle);
        // All are stored, so that the fresh world has the very same cells.
        for (const auto& [index, chunk] : terrain.chunkHashMap) {
            chunk->IsDirty = true;
        }
        LoadTerrain(SaveTerrain());
        ExpectLightToBe(present, middle);
    }
};

TEST_F(Light, SunlightFallsUndimmedAndCreepsUnderARoof) {
    StartWorld();
    EXPECT_EQ(LightAt({3, 9, 3}, kSun), 15);
    EXPECT_EQ(LightAt({3, 8, 3}, kSun), 0);

    // The roof spans 9 x 9 columns. Light enters from the open columns at distance 5 from the
    // centre and loses 1 per step: 14 under the edge, 15 - 5 = 10 in the middle.
    Fill({-4, 20, -4}, {4, 20, 4}, kStone);
    terrain.FinishPipelineDirect();
    EXPECT_EQ(LightAt({4, 9, 0}, kSun), 14);
    EXPECT_EQ(LightAt({0, 9, 0}, kSun), 10);

    // One pane of glass opens the middle column again, so full sunlight falls straight down it
    // instead of creeping in from the side.
    terrain.SetBlock({0, 20, 0}, kGlass);
    terrain.FinishPipelineDirect();
    EXPECT_EQ(LightAt({0, 9, 0}, kSun), 15);
    EXPECT_EQ(terrain.GetChunkByPos({})->GetAdjLight(Chunk3D::LocalIndex(0, 8, 0), kSun), 16);
}

TEST_F(Light, ALampShinesAcrossBordersInItsInkAndLeavesNothingBehind) {
    StartWorld();
    const std::vector<uint16_t> unlit = InnerLight();
    terrain.SetBlock({0, 12, 0}, kLamp);
    terrain.FinishPipelineDirect();
    EXPECT_EQ(terrain.GetChunkByPos({})->GetLight({0, 12, 0}), 0x0F70);
    // Red drops by 1 per step from 15, so it is 1 after 14 steps and gone after 15. The cell at
    // (-1, -1) lies two steps away in the diagonal chunk, which leaves 7 - 2 = 5 of the green.
    EXPECT_EQ(LightAt({-1, 12, 0}, kRed), 14);
    EXPECT_EQ(LightAt({-1, 12, -1}, kGreen), 5);
    EXPECT_EQ(LightAt({-14, 12, 0}, kRed), 1);
    EXPECT_EQ(LightAt({-15, 12, 0}, kRed), 0);

    constexpr uint32_t kDarkRedInk = 1;
    // The ink lowers red from 15 to 9 and green from 7 to 1. Replacing a lamp by a weaker one
    // means that the stronger light has to be taken back first.
    terrain.SetBlock({0, 12, 0}, BlockValue::WithInk(kLamp, kDarkRedInk));
    terrain.FinishPipelineDirect();
    EXPECT_EQ(terrain.GetChunkByPos({})->GetLight({0, 12, 0}), 0x0910);

    terrain.SetBlock({0, 12, 0}, 0);
    // One that is gone again before the light pass must not shine either.
    terrain.SetBlock({5, 12, 5}, kLamp);
    terrain.SetBlock({5, 12, 5}, 0);
    terrain.FinishPipelineDirect();
    ExpectLightToBe(unlit);
}

TEST_F(Light, TheTopOfTheWorldStaysOpenToTheSky) {
    StartWorld();
    const std::vector<uint16_t> untouched = InnerLight();
    // Row 511 is the last one, with nothing above it but the sky. The lamp there must not show up
    // at the bottom of the next column, and taking it away must let the sun in again.
    for (const uint32_t cell : {kLamp, 0U}) {
        terrain.SetBlock({3, 511, 3}, cell);
        terrain.FinishPipelineDirect();
        EXPECT_EQ(LightAt({3, 0, 4}, kRed), 0);
    }
    ExpectLightToBe(untouched);
}

TEST_F(Light, SunlightSinksIntoALevelLake) {
    StartWorld();
    // The water covers all nine chunks, so no shore lights it from the side. Its top cell takes 2
    // from the falling 15, and the next one takes 2 and 1 more for the step, which gives 13 and
    // 10.
    Fill({-16, 3, -16}, {31, kFlatGround, 31}, kWater);
    LoadTerrain(SaveTerrain());
    EXPECT_EQ(LightAt({8, kFlatGround, 8}, kSun), 13);
    EXPECT_EQ(LightAt({8, kFlatGround - 1, 8}, kSun), 10);
}

TEST_F(Light, AnOverhangThatEndsOnAChunkBorderIsLitFromOutside) {
    StartWorld();
    Fill({0, 9, 0}, {15, 14, 15}, kStone);
    // The hollow opens only at x = 0, towards the neighbouring chunk. Daylight of 15 enters there
    // as 14 and has lost 5 more at x = 5.
    Fill({0, 9, 4}, {5, 10, 6}, 0);
    LoadTerrain(SaveTerrain());
    EXPECT_EQ(LightAt({0, 9, 5}, kSun), 14);
    EXPECT_EQ(LightAt({5, 9, 5}, kSun), 9);
}

TEST_F(Light, RandomEditsEndUpLitAsIfAfresh) {
    // Air and stone are listed three times to make them more frequent, so that edits dig as well
    // as build.
    constexpr std::array kCells{0U, 0U, 0U, kStone, kStone, kStone, kGlass, kWater, kLeaves, kLamp, kTorch};
    KVCommon::KVRandom random(7);
    StartWorld(Generator::Flat, 5);
    for (int round = 0; round < 3; ++round) {
        for (int edit = 0; edit < 300; ++edit) {
            const Vector3Int corner(random.Next(-8, 8), random.Next(0, 20), random.Next(-8, 8));
            const uint32_t cell = kCells[random.Next(kCells.size())];
            const bool isLight = materials.TypeOf(cell).EmitsLight;
            const Vector3Int size(random.Next(5), random.Next(2), random.Next(5));
            // Light sources are placed as single blocks with a random ink, other cells as boxes.
            Fill(corner, isLight ? corner : corner + size, isLight ? BlockValue::WithInk(cell, random.Next(16)) : cell);
            // None, one or two updates between edits let new edits arrive while earlier ones are
            // still being worked on.
            for (int steps = random.Next(3); steps > 0; --steps) {
                terrain.UpdateInternal();
            }
        }
        ExpectLightAsIfLitAfresh();
    }
}

/// Chunks far from the player keep their cells packed while they rest: edits and light that reach them from their
/// neighbours unpack them, and they are packed again once all is lit and meshed.
TEST_F(Light, EditsFarFromThePlayerEndUpLitAsIfAfresh) {
    constexpr std::array kCells{0U, 0U, kStone, kStone, kGlass, kWater, kLamp, kTorch};
    constexpr Vector3 kFar(88, 9, 8);
    KVCommon::KVRandom random(11);
    StartWorld(Generator::Flat, 9);
    const auto farChunksArePacked = [&] {
        return std::ranges::all_of(terrain.GetChunkByPos(kFar)->chunkNeighbours, &Chunk3D::IsPacked);
    };
    ASSERT_TRUE(farChunksArePacked());
    EXPECT_FALSE(terrain.GetChunkByPos({})->IsPacked());
    // The same ground is read once from a packed chunk and once from an unpacked one.
    EXPECT_EQ(terrain.GetBlock(kFar - Vector3(0, 1, 0)), terrain.GetBlock({8, 8, 8}));
    EXPECT_EQ(LightAt(kFar, kSun), 15);

    for (int round = 0; round < 2; ++round) {
        std::vector<std::pair<Vector3Int, uint32_t>> edits;
        for (int edit = 0; edit < 150; ++edit) {
            // With the sizes below, the edits reach at most x = 108 and z = 28, inside the 3 x 3
            // chunks that are compared.
            const Vector3Int corner(random.Next(70, 106), random.Next(0, 20), random.Next(-10, 26));
            const uint32_t cell = kCells[random.Next(kCells.size())];
            const Vector3Int size = materials.TypeOf(cell).EmitsLight ? Vector3Int() : Vector3Int(random.Next(4), 0, 3);
            Fill(corner, corner + size, cell);
            edits.emplace_back(corner + size, cell);
            if (random.Next(2) == 0) {
                terrain.UpdateInternal();
            }
        }
        terrain.FinishPipelineDirect();
        EXPECT_TRUE(farChunksArePacked());
        for (const auto& [place, cell] : edits) {
            // A later edit may have replaced this cell, so two ways of reading it are compared
            // with each other, not with the cell that was put there.
            EXPECT_EQ(terrain.GetBlock(ToFloat(place)),
                      terrain.GetChunkByPos(ToFloat(place))->GetBlock(ToFloat(place)));
        }
        std::vector<uint32_t> cells;
        for (const auto& [place, cell] : edits) {
            cells.push_back(terrain.GetBlockFull(ToFloat(place)));
        }
        ExpectLightAsIfLitAfresh(kFar);
        for (size_t i = 0; i < edits.size(); ++i) {
            EXPECT_EQ(terrain.GetBlockFull(ToFloat(edits[i].first)), cells[i]);
        }
    }
}

TEST_F(Light, WalkingIntoAForestLightsItAsIfAfresh) {
    // The chance of trees is raised before the world starts, since it has to apply to the chunks
    // generated on the way.
    auto& generator = static_cast<TerrainGenerators::BiomeGenerator&>(*world.generators.front());
    generator.treePossibility = 0.05f;
    target.SetLocalPosition({-120, 0, 8});
    StartWorld(Generator::Biome, 6);
    for (float x = -104; x <= 8; x += 16) {
        MoveTo({x, 0, 8});
    }
    const Chunk3D& middle = *terrain.GetChunkByPos({});
    ASSERT_NE(middle.heightMap, middle.solidHeightMap) << "no trees here";
    ExpectLightAsIfLitAfresh();
}

TEST_F(Light, ALampStillLightsANeighbourThatWasReleasedAndHasComeBack) {
    StartWorld(Generator::Flat, 5);
    terrain.SetBlock({15, 12, 8}, kLamp);
    terrain.FinishPipelineDirect();
    const std::vector<uint16_t> before = InnerLight();

    // Three chunks to the west, the lamp's own chunk is still loaded but the neighbour that it
    // lights is not. On the way back that neighbour arrives new and dark, and must receive the
    // lamp's light again.
    MoveTo({8 - 3 * 16, 9, 8});
    ASSERT_TRUE(terrain.GetChunkByPos({15, 0, 8}) && !terrain.GetChunkByPos({16, 0, 8}));
    MoveTo({8, 9, 8});
    ExpectLightToBe(before);
}

TEST_F(Light, APooledChunkForgetsTheLampsThatItNeverLit) {
    StartWorld(Generator::Flat, 3);
    for (const auto& [index, chunk] : terrain.chunkHashMap) {
        // Writes the lamps straight into the cells without running the pipeline, so their light is
        // still pending when the chunks are given up. The move by 1600 blocks then puts the pooled
        // chunks to use elsewhere.
        chunk->SetBlockWithHeightUpdate(8, 12, 8, kLamp);
    }
    MoveTo({1608, 9, 8});
    for (const auto& [index, chunk] : terrain.chunkHashMap) {
        EXPECT_EQ(LightAt(chunk->chunkBasePos + Vector3(8, 12, 8), kRed), 0);
    }
}

} // namespace
