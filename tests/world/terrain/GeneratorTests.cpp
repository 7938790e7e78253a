/*
 * Checks what the generators put into chunks and the helpers they build on: blueprints, noise,
 * worms and sample grids. Most tests adjust the biome generator or register one of their own,
 * start a world and read cells back through the terrain. A recurring concern is structures that
 * reach into a neighbouring chunk, since either chunk can be unloaded, edited or generated anew
 * while the other stays. The noise keeps its seed in shared state, so Init has to come before the
 * samples taken from it.
 */
#include "engine/formats/MemoryStream.h"
#include "engine/render/Texture.h"
#include "storage/ValuesDictionary.h"
#include "support/world/WorldTest.h"
#include "world/generators/GeneratedBlocks.h"
#include "world/generators/PerlinGenerator.h"
#include "world/generators/SampleGrids.h"
#include "world/generators/SimplexNoise.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using namespace TerrainGenerators;
using namespace GeneratedBlocks;

namespace {

constexpr uint32_t kLeaves = 18;

Blueprint BlueprintOf(std::vector<Blueprint::Cell> cells) {
    Blueprint blueprint;
    blueprint.data = std::move(cells);
    return blueprint;
}

/// A lawn on which every chunk hangs one leaf over its right-hand neighbour.
class OverhangGenerator final : public TerrainGenBase {
public:
    void GenerateChunk(Chunk3D& chunk) const override { BeginChunk(chunk); }

    void GenerateSurfaceFeatures(Chunk3D& chunk) override {
        // Local x = 15 plus the cell's offset of 1 is 16, so the leaf lands at local x = 0 of the
        // next chunk. The leaf at world x = 0 thus belongs to chunk -1.
        PasteBlueprint(chunk, {15, 20, 5}, BlueprintOf({{{1, 0, 0}, kLeaves}}), {});
        chunk.hasFeatures = true;
    }
};

class Generators : public WorldTest {
protected:
    // The generator's number is its position in the world's list, so it is appended first and its
    // index cast to the enum. The list holds only a pointer; the generator is a component of the
    // root.
    void StartWith(TerrainGenBase& generator, int range = 4) {
        world.generators.push_back(&generator);
        StartWorld(static_cast<Generator>(world.generators.size() - 1), range);
    }

    /// A biome world whose land lies level at this y.
    void StartLevelBiomeWorld(int top, float baseTemperature) {
        // Inverts height = 64 + 304 * filter. The added half keeps the result in the middle of the
        // cell: for top = 65 the land comes to 65.5, which rounds down to 65 despite small float
        // errors.
        for (BiomeMapping& kind : biome.biomes) {
            kind.filter = KeyCurve::Constant((static_cast<float>(top) + 0.5f - 64) / 304);
            kind.biomeMaterial = kGrass;
        }
        biome.baseTemperature = baseTemperature;
        // Without surface features no plant can stand in the column that is compared.
        biome.surfaceFeatures = false;
        StartWorld(Generator::Biome, 1);
    }

    // Reads upwards with both ends included, so the first entry is the lowest cell.
    std::vector<uint32_t> Column(int bottom, int top) const {
        std::vector<uint32_t> cells;
        for (int y = bottom; y <= top; ++y) {
            cells.push_back(terrain.GetBlock(ToFloat(Vector3Int(3, y, 3))));
        }
        return cells;
    }

    // The cast is unchecked and relies on the biome generator being first in the list; generators
    // added by tests go behind it.
    BiomeGenerator& biome = static_cast<BiomeGenerator&>(*world.generators.front());
};

TEST_F(Generators, ABiomeColumnIsLayeredByItsHeightAndClimate) {
    constexpr float kWarm = 150;
    constexpr float kCold = -200;
    using Cells = std::vector<uint32_t>;
    // The columns run from y = 60 to 65, and water fills up to y = 63. Land ending at 63 or 62 is
    // topped with sand, but at 61 the bed is soil. Cold turns the grass to snow and the water's
    // surface to ice.
    const std::vector<std::tuple<int, float, Cells>> cases{
        {65, kWarm, {kRock, kRock, kRock, kSoil, kSoil, kGrass}},
        {65, kCold, {kRock, kRock, kRock, kSoil, kSoil, kSnow}},
        {63, kWarm, {kRock, kSoil, kSoil, kSand, 0, 0}},
        {62, kCold, {kSoil, kSoil, kSand, kIce, 0, 0}},
        {61, kWarm, {kSoil, kSoil, kWater, kWaterSurface, 0, 0}},
    };
    for (const auto& [top, temperature, expected] : cases) {
        StartLevelBiomeWorld(top, temperature);
        EXPECT_EQ(Column(60, 65), expected) << top << " at " << temperature;
    }
    // Land meant to reach 900 must stop at the topmost row, 511.
    StartLevelBiomeWorld(900, kWarm);
    EXPECT_EQ(terrain.GetXZHeight({3, 0, 3}), 511);
}

TEST_F(Generators, AStrayColourInTheBiomeMapCostsOnlyItsChunks) {
    biome.biomeHashTex = std::make_shared<Image>(8, 8, Color32(1, 2, 3, 255));
    StartWorld(Generator::Biome);
    // The colour matches no biome, so the chunks stay empty with a message in the log, and nothing
    // of them is put into the store.
    EXPECT_TRUE(log.Contains("no biome's"));
    EXPECT_EQ(terrain.GetBlock({3, 3, 3}), 0U);
    EXPECT_EQ(terrain.chunkStoreBuffers.Count(), 0U);
}

TEST_F(Generators, TheBiomeGeneratorRecordsItsParametersAndPaintsItsMaps) {
    TemplatesDatabase::ValuesDictionary project;
    biome.Save(project);
    const auto parameters = project.FindDictionary("BiomeGeneratorParameter");
    ASSERT_TRUE(parameters);
    EXPECT_EQ(parameters->Count(), 23);
    EXPECT_EQ(parameters->GetValue<float>("nFac5"), 0.8f);

    biome.CalculateMaps();
    // Temperature and humidity are halved and shifted by 0.5, which takes -1 to 0 and 1 to 1,
    // before the biome is looked up. Pixel (256, 256) of the map stands for the world's origin.
    const Color expected = biome.GetBiome(biome.GetTemperature(0, 0) / 2 + 0.5f, biome.GetHumidity(0, 0) / 2 + 0.5f);
    EXPECT_EQ(biome.debugTex2->GetPixel(256, 256), expected);
    EXPECT_LT(Distance(biome.GetWeightColor(1, -1, -1).ToVector().XYZ(), biome.GetBiome(1, 0).ToVector().XYZ()),
              0.001f);
}

TEST_F(Generators, ATurnedBlueprintLandsOnWholeCellsAndStaysInsideTheWorld) {
    StartWorld();
    // The offset is added before the turn, which takes (x, y, z) to (z, y, -x). The cell (2, 0, 0)
    // becomes (3, 0, 0), then (0, 0, -3), and from (0, 20, 2) lands at (0, 20, -1) in the
    // neighbouring chunk.
    Blueprint blueprint =
        BlueprintOf({{{0, 0, 0}, 1}, {{2, 0, 0}, 5}, {{0, 0, 17}, 7}, {{0, 492, 0}, 7}, {{0, 0, 40}, 7}});
    blueprint.offset = {1, 0, 0};
    terrain.terrainGenerator->PasteBlueprint(*terrain.GetChunkByPos({}), {0, 20, 2}, blueprint,
                                             Quaternion::FromEuler(0, 90, 0));
    EXPECT_EQ(terrain.GetBlock({0, 20, 1}), 1U);
    EXPECT_EQ(terrain.GetBlock({0, 20, -1}), 5U);
    EXPECT_EQ(terrain.GetBlock({17, 20, 1}), 7U);
    EXPECT_EQ(terrain.GetXZHeight({17, 0, 1}), 20);
    // The cell 492 up would come to y = 512. It has to be dropped, not wrapped round into row 0,
    // which keeps its soil.
    EXPECT_EQ(terrain.GetBlock({0, 0, 1}), kSoil);
    // x = 40 is two chunks away, and a blueprint reaches no further than the direct neighbours.
    EXPECT_EQ(terrain.GetBlock({40, 20, 1}), 0U);
    EXPECT_EQ(SaveTerrain().size(), 17U) << "a generated structure is no edit";
}

TEST_F(Generators, ATreeNeverGrowsBackOverANeighboursEdit) {
    StartWith(root.AddComponent<OverhangGenerator>());
    ASSERT_EQ(terrain.GetBlock({0, 20, 5}), kLeaves);
    terrain.SetBlock({0, 20, 5}, 0);

    // First only the tree's own chunk is generated anew, then the whole world.
    MoveTo({8 + 2 * 16, 9, 8});
    // Round chunk 2 the area spans chunks 0 to 4. Chunk 0 with the edit stayed loaded while chunk
    // -1, whose tree hangs over it, was dropped and is generated again here.
    MoveTo({8, 9, 8});
    EXPECT_EQ(terrain.GetBlock({0, 20, 5}), 0U);
    LoadTerrain(SaveTerrain());
    EXPECT_EQ(terrain.GetBlock({0, 20, 5}), 0U);
}

TEST_F(Generators, ATreeKeepsItsOverhangWhenTheNeighbourIsGeneratedAnew) {
    StartWith(root.AddComponent<OverhangGenerator>());
    MoveTo({8 - 2 * 16, 9, 8});
    // The area now spans chunks -4 to 0, so the tree's chunk has stayed and the one under its
    // overhang is gone. On return the leaf must appear although chunk 0 is not generated again.
    ASSERT_TRUE(terrain.GetChunkByPos({0, 0, 5}) && !terrain.GetChunkByPos({16, 0, 5}));
    MoveTo({8, 9, 8});
    EXPECT_EQ(terrain.GetBlock({16, 20, 5}), kLeaves);
}

TEST_F(Generators, AChunkLoadedForEditingHasItsTreesAndFarChunksDoNotPileUp) {
    StartWith(root.AddComponent<OverhangGenerator>());
    // Each x is a multiple of 16 and so the first cell of its chunk, where the leaf comes from the
    // left neighbour. Finding it shows that the neighbour's features were planted too.
    for (float x = 1600; x < 4800; x += 160) {
        terrain.LoadForEditing(ChunkTerrain::GetIndexByPosition({x, 0, 0}));
        ASSERT_EQ(terrain.GetBlock({x, 20, 5}), kLeaves);
        terrain.SetBlock({x, 20, 5}, kSand);
        Step();
    }
    EXPECT_LE(terrain.chunkHashMap.Count(), 25U + 250);

    MoveTo({1600, 9, 0});
    // The chunk was edited far outside the area, so the edit must survive until the area reaches
    // it.
    EXPECT_EQ(terrain.GetBlock({1600, 20, 5}), kSand);
}

TEST_F(Generators, ThePerlinGeneratorCoversEveryLedgeWithGrass) {
    auto& generator = root.AddComponent<PerlinGenerator>();
    StartWith(generator, 1);
    const int top = terrain.GetXZHeight({3, 0, 3});
    EXPECT_EQ(Column(top - 2, top + 1), (std::vector{kRock, kSoil, kGrass, 0U}));
}

TEST_F(Generators, ABlueprintSurvivesSavingAndReportsAnUnknownVersion) {
    // The first value has bits set above the block number, and the name is not plain ASCII; both
    // must come back unchanged.
    Blueprint original = BlueprintOf({{{-1, 2, 3}, 0x05000007}, {{0, 0, 0}, kLeaves}});
    original.name = "Häuschen";
    original.offset = {1, 2, 3};
    original.imgData = {1, 2, 3};
    MemoryStream stream;
    original.Save(stream);

    Blueprint copy;
    stream.SetPosition(0);
    copy.Load(stream);
    EXPECT_EQ(std::tie(copy.name, copy.offset, copy.data, copy.imgData),
              std::tie(original.name, original.offset, original.data, original.imgData));

    // The stream holds just a version byte. Load notes the version and a telling name and leaves
    // the cells from the earlier load as they were.
    MemoryStream newer(Bytes{1});
    copy.Load(newer);
    EXPECT_EQ(copy.version, 1);
    EXPECT_EQ(copy.name, "Incompatible or Corrupt");
    EXPECT_EQ(copy.data, original.data);

    // Cut short in the middle, a known version must raise an error instead of giving half a
    // blueprint.
    stream.SetLength(40);
    stream.SetPosition(0);
    EXPECT_THROW(copy.Load(stream), DataError);
}

TEST(GeneratorHelpers, SimplexNoiseFollowsItsSeed) {
    // Seeds before sampling, because the noise functions read whatever the latest Init left
    // behind.
    const auto sample = [](int32_t seed, bool legacy) {
        SimplexNoise::Init(seed, legacy);
        return std::pair(SimplexNoise::GetNoise(3.14, 42), SimplexNoise::GetNoise(-1.3, 2.7, 0.4));
    };
    const auto reference = sample(0, false);
    EXPECT_NE(sample(5, true), sample(5, false));
    EXPECT_EQ(sample(5, true), sample(5, true));
    // With seed 0 the legacy flag makes no difference.
    EXPECT_EQ(sample(0, true), reference);

    for (double x = -3; x < 3; x += 0.001) {
        // Neighbouring samples 0.001 apart may differ by at most 0.01, so a jump at a cell border
        // of the noise would show.
        ASSERT_NEAR(SimplexNoise::GetNoise(x, 0.7 * x), SimplexNoise::GetNoise(x + 0.001, 0.7 * x), 0.01);
        ASSERT_NEAR(SimplexNoise::GetNoise(x, 0.7 * x, -1.3 * x), SimplexNoise::GetNoise(x + 0.001, 0.7 * x, -1.3 * x),
                    0.02);
    }
}

TEST(GeneratorHelpers, WormsSpheresAndSampleGridsHaveTheirShapes) {
    const std::vector<Vector3> worm = TerrainGenBase::GetPerlinWorm({1, 2, 3}, 20, 7, 0.05f);
    // Twenty steps need 21 points, and two neighbouring points lie one unit apart when seen from
    // above.
    ASSERT_EQ(worm.size(), 21U);
    EXPECT_NEAR(Distance(worm[7].XZ(), worm[8].XZ()), 1, 0.001f);

    EXPECT_EQ(TerrainGenBase::SphereOffsets().front(), Vector3::Zero());
    EXPECT_EQ(LengthSquared(TerrainGenBase::SphereOffsets().back()), 300);

    const auto count = [](int density) {
        return std::ranges::count_if(std::views::iota(0, 256 * 256), [&](int index) {
            // The window covers x from -256 to -1 and z from 512 to 767, so negative coordinates
            // are sampled too.
            return SampleGrids::IsTreeSample(index % 256 - 256, index / 256 + 512, density);
        });
    };
    EXPECT_GT(count(0), 20);
    EXPECT_GT(count(4), 10 * count(0));
}

} // namespace
