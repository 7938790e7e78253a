/*
 * Reads the biome generator's noise to chart the land without building chunks, then judges that
 * chart and the pictures taken of it. Survey answers for one place and SurveyAround gathers a wide
 * grid of such answers by kind; the tests of spread and of the starting place use them directly.
 * The Landscape tests take the same chart to choose where to stand, then build real terrain there
 * and photograph it. The chart depends on the seed, so StartWorld comes before any survey.
 */
#include "content/scenes/DaySky.h"
#include "engine/formats/MemoryStream.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "presentation/KVEnvironment.h"
#include "support/render/RenderTest.h"
#include "support/world/WorldTest.h"
#include "world/generators/BiomeGenerator.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using namespace TerrainGenerators;

namespace {

// The survey takes 400 by 400 samples, 8 blocks apart, so it spans 3200 blocks each way, from
// -1600 to 1592, with 160000 samples in all.
constexpr int kSurveySide = 400;
constexpr int kSurveyStep = 8;

class Countryside : public WorldTest {
protected:
    struct Spot {
        Vector3 position;
        std::string kind;
    };

    /// The land at a place, without generating it: "Sea", or the biome's name.
    Spot Survey(int x, int z) const {
        const Vector2 place = ToFloat(Vector2Int(x, z));
        const Vector2 at = place * biome.scaleFactor;
        const float temperature = biome.GetTemperature(at.x, at.y);
        const float humidity = biome.GetHumidity(at.x, at.y);
        const float range = biome.maxHeight - biome.minHeight;
        // Halving and adding 0.5 turns noise of -1 into 0 and of 1 into 1. The base height is
        // divided by the range because the next line multiplies the whole sum by that range again.
        const float noise = biome.GetHeightNormalized(at.x, at.y) / 2 + 0.5f + biome.baseHeight / range;
        const float height = std::floor(biome.GetBiomeHeight(noise, temperature, humidity) * range);
        // The biome comes back as a colour, and the name is found by exact equality with a
        // mapping's col, so the colour has to be one of those in the list. Height decides first: a
        // place below the water row is "Sea" whatever its biome, while one exactly on that row
        // counts as land.
        const Color color = biome.GetBiome(temperature / 2 + 0.5f, humidity / 2 + 0.5f);
        return {{place.x, height, place.y},
                height < biome.WaterRow() ? "Sea" : std::ranges::find(biome.biomes, color, &BiomeMapping::col)->name};
    }

    std::map<std::string, std::vector<Vector3>> SurveyAround() const {
        std::map<std::string, std::vector<Vector3>> places;
        for (int z = -kSurveySide / 2; z < kSurveySide / 2; ++z) {
            for (int x = -kSurveySide / 2; x < kSurveySide / 2; ++x) {
                const Spot spot = Survey(x * kSurveyStep, z * kSurveyStep);
                // A kind gets its entry with its first place, so no list in the result is empty
                // and a kind that was not met has no entry at all.
                places[spot.kind].push_back(spot.position);
            }
        }
        return places;
    }

    // Bound once when the fixture is built and still read after each StartWorld. The unchecked
    // cast needs the first generator of the world to be a BiomeGenerator.
    BiomeGenerator& biome = static_cast<BiomeGenerator&>(*world.generators.front());
};

TEST_F(Countryside, EveryKindOfLandLiesWithinReachAndNoneTakesOver) {
    for (const int32_t seed : {3, 1234, -9}) {
        StartWorld(Generator::Biome, 1, seed);
        const auto places = SurveyAround();
        // The extra one is "Sea", which is not among the biomes. A biome that is missing from the
        // survey makes the count too small.
        EXPECT_EQ(places.size(), biome.biomes.size() + 1) << seed;
        for (const auto& [kind, spots] : places) {
            // A third of the 160000 samples is 53333, and every kind, the sea included, has to
            // stay below that.
            EXPECT_LT(spots.size(), kSurveySide * kSurveySide / 3) << kind << " of seed " << seed;
        }
    }
}

TEST_F(Countryside, ANewWorldStartsOnGentleDryLand) {
    for (int32_t seed = 0; seed < 30; ++seed) {
        StartWorld(Generator::Biome, 1, seed);
        const float height = Survey(0, 0).position.y;
        EXPECT_GT(height, biome.WaterRow()) << seed;
        // Four places 8 blocks from the origin may differ from it by at most 5 in height, which
        // rules out a start on a cliff or in a pit.
        for (const Vector2Int step : {Vector2Int(8, 0), Vector2Int(-8, 0), Vector2Int(0, 8), Vector2Int(0, -8)}) {
            EXPECT_NEAR(Survey(step.x, step.y).position.y, height, 5) << seed;
        }
    }
}

TEST_F(Countryside, GeneratorsPlaceOnlyBlocksThatNeedNoLightObjectsOrCircuits) {
    // A set, because plants, ground and trees share many values and each needs checking only once.
    std::set<uint32_t> placed(biome.vegetationNormal.begin(), biome.vegetationNormal.end());
    placed.insert(biome.vegetationDesert.begin(), biome.vegetationDesert.end());
    for (const BiomeMapping& kind : biome.biomes) {
        placed.insert(kind.biomeMaterial);
        for (const Bytes& record : kind.treePrefabsBDC) {
            MemoryStream stream(record);
            Blueprint tree;
            tree.Load(stream);
            std::ranges::for_each(tree.data, [&](const Blueprint::Cell& cell) { placed.insert(cell.value); });
        }
    }
    for (const uint32_t value : placed) {
        const BlockBase& type = materials.TypeOf(value);
        // Fails when a value does not resolve to a type of exactly that value, in which case the
        // checks below would be judging some other block.
        EXPECT_EQ(type.mValue, value);
        EXPECT_FALSE(type.EmitsLight || !type.chunkLocalPrefabs.empty() ||
                     type.category == BlockBase::Category::Electrics)
            << value;
    }
}

/// With BRICKVALE_SHOTS set, these leave pictures to look at.
class Landscape : public Countryside {
protected:
    Landscape() {
        app.AddDevice<Physics>();
        camera.isMain = true;
        sky.playerCam = camera;
        // With a time scale of zero the clock stays at this time, so all the pictures are taken in
        // the same light.
        sky.timeOfDay = 600;
        sky.timeScale = 0;
        sky.SetFog(144, 0.3f);
        terrain.target = camera.GetNode();
    }

    /// Looks at a place from the south-west, and checks that land fills the lower part of the picture.
    void Photograph(Vector3 place, const std::string& name) {
        Node& eye = camera.GetNode();
        // The terrain follows the eye, so the eye goes to its place first, the chunks round it are
        // finished next, and only then can the ground height under it be read. The eye ends 16
        // above the higher of that ground and the place itself, so that a hill in between does not
        // swallow it.
        eye.SetPosition(place + Vector3(-30, 0, -30));
        terrain.FinishPipelineDirect();
        eye.SetPosition(
            {eye.Position().x, std::max<float>(terrain.GetXZHeight(eye.Position()), place.y) + 16, eye.Position().z});
        eye.LookAt(place + Vector3(0, 4, 0));
        Step(30);
        // The sky's colour is taken after the sky has settled for 30 steps, and one more step
        // draws the picture with it.
        terrain.SkyColor = sky.AtmoSky();
        Step();

        const Image picture = renderer.Capture();
        SaveShot(picture, "world-" + name);
        // Land is measured by taking it away: the same view is captured again without the terrain,
        // with no step in between, and the pixels that change are land. At 800 by 450 more than
        // 90000 of them must change.
        terrain.GetNode().SetActive(false);
        EXPECT_GT(CountDifferences(picture, renderer.Capture(), 16), picture.Width() * picture.Height() / 4) << name;
        terrain.GetNode().SetActive(true);
    }

    Renderer& renderer = AddOffscreenRenderer(app, 800, 450);
    Camera& camera = root.AddChild("Eye").AddComponent<Camera>();
    KVEnvironment& sky = AddDaySky(root);
};

TEST_F(Landscape, EveryBiomeShows) {
    StartWorld(Generator::Biome, 10);
    for (const auto& [kind, spots] : SurveyAround()) {
        // The nearest place that lies well inside its kind.
        const auto remoteness = [&](Vector3 spot) {
            const auto isAlike = [&](int dx, int dz) { return Survey(spot.x + dx, spot.z + dz).kind == kind; };
            // Pairs compare their first part first, and false sorts before true, so a place 500
            // away whose four diagonal neighbours are of its kind beats one 40 away on a border.
            // If no place qualifies, the nearest one is taken.
            return std::pair(!(isAlike(-24, -24) && isAlike(24, 24) && isAlike(24, -24) && isAlike(-24, 24)),
                             Length(spot.XZ()));
        };
        const Vector3 spot = *std::ranges::min_element(spots, {}, remoteness);
        Photograph(spot, kind);
    }
}

TEST_F(Landscape, TheFlatAndTheLegacyWorldShow) {
    StartWorld(Generator::Flat, 10);
    Photograph({0, kFlatGround, 0}, "Flat");
    StartWorld(Generator::Legacy, 10);
    Photograph({0, 25, 0}, "Legacy");
}

TEST_F(Landscape, ABlueprintsPictureShowsItWholeOnATransparentBackground) {
    MemoryStream record(biome.biomes.front().treePrefabsBDC.front());
    Blueprint tree;
    tree.Load(record);
    // Counted before the preview is made, so that the last check can tell whether the preview left
    // a node behind under the root.
    const size_t nodes = root.ChildCount();
    Step();
    const Image picture = tree.GetPreviewTexture(materials);
    SaveShot(picture, "world-Blueprint");

    EXPECT_EQ(picture.At(128, 150).a, 255);
    // The rows 0 and 255 must be transparent over their full width, so the tree is not cut off at
    // either edge, while the pixel near the middle has to be opaque.
    EXPECT_EQ(std::ranges::count(picture.Row(0), 0, &Color32::a), picture.Width());
    EXPECT_EQ(std::ranges::count(picture.Row(255), 0, &Color32::a), picture.Width());
    EXPECT_EQ(root.ChildCount(), nodes);
}

TEST_F(Countryside, TheOverviewMapShowsTheDecoratedChunksFromAbove) {
    StartWorld();
    terrain.SetTestBlocks(*terrain.GetChunkByPos({}));
    terrain.GetTerrainMap();
    // The first two pixels must carry the map colours of blocks 89 and 2. The third, one column to
    // the left of the second, must have alpha 0.
    EXPECT_TRUE(IsColor(ToColor32(terrain.mapTexture->GetPixel(130, 130)), materials.TypeOf(89).mMapColor));
    EXPECT_TRUE(IsColor(ToColor32(terrain.mapTexture->GetPixel(112, 159)), materials.TypeOf(2).mMapColor));
    EXPECT_EQ(terrain.mapTexture->GetPixel(111, 128).a, 0);
}

} // namespace
