/*
 * Turns positions into terrain. SampleColumn gets a height, a temperature and a biome from noise;
 * GenerateColumn stores the results in the chunk and lays rock, subsoil and a surface block before
 * flooding. GenerateSurfaceFeatures reads those stored maps to sow plants and paste trees, so
 * GenerateChunk must have run first. Init comes before either: it seeds the noise and builds the
 * curves, blueprints and biome tables that sampling only reads. SampleColumn's heights are shares
 * of the range from minHeight to maxHeight until GenerateColumn turns them into rows.
 */
#include "world/generators/BiomeGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "storage/ValuesDictionary.h"
#include "world/chunk/Chunk3D.h"
#include "world/generators/GeneratedBlocks.h"
#include "world/terrain/ChunkTerrain.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace TerrainGenerators {

using namespace Brickvale;
using namespace Engine;
using namespace GeneratedBlocks;

namespace {

constexpr int kCurveSamples = 10'000;
constexpr int kDebugMapSize = 512;

/// The cells of `deepDownMaterial` between the surface and the rock.
constexpr int kSubsoilDepth = 2;

/// No tree grows where the density is lower.
constexpr float kLeastTreeDensity = 0.4f;

/// Each noise looks at the one plane through a window of its own.
constexpr Vector2 kAmplitudeWindow(34.5f, 12.5f);
constexpr Vector2 kDetailWindow(7.8f, 23.5f);
constexpr Vector2 kHumidityWindow(17.8f, 23.5f);
constexpr std::array<Vector2, 4> kHeightWindows{{{0, 0}, {5.3f, 9.1f}, {17.8f, 23.5f}, {55.3f, 99.1f}}};

/// From -1..1 to 0..1.
float ToUnit(float value) {
    return value / 2 + 0.5f;
}

float SignedPower(float value, float exponent) {
    // std::pow gives NaN for a negative base with a fractional exponent, so the magnitude is
    // raised and the sign put back: -0.25 with 0.5 gives -0.5.
    return Sign(value) * static_cast<float>(std::pow(double{std::abs(value)}, double{exponent}));
}

} // namespace

void BiomeGenerator::Init(ChunkTerrain& owner) {
    InitWithoutMap(owner);
    CalcBiomeWeightMap();
}

// Curves and blueprints are rebuilt in the order of `biomes`, so that one biome number indexes all
// three.
void BiomeGenerator::InitWithoutMap(ChunkTerrain& owner) {
    TerrainGenBase::Init(owner);
    mPerlin.Initialize(owner.seed);
    mCurves.clear();
    mTrees.clear();
    for (BiomeMapping& biome : biomes) {
        biome.filter.wrap = KeyCurve::Wrap::Clamp;
        mCurves.emplace_back(biome.filter, kCurveSamples);
        mTrees.push_back(LoadBlueprints(biome.treePrefabsBDC));
    }
}

void BiomeGenerator::CalcBiomeWeightMap() {
    BV_ASSERT(biomeHashTex && !biomeHashTex->IsEmpty() && biomeHashTex->Width() == biomeHashTex->Height());
    if (mWeighedMap == biomeHashTex && mWeighedFilterWidth == filterWidth) {
        return;
    }
    std::unordered_map<int32_t, int> biomeOfKey;
    for (size_t biome = 0; biome < biomes.size(); ++biome) {
        biomeOfKey[BiomeHash(biomes[biome].col)] = static_cast<int>(biome);
    }

    // For the weights, a stray colour counts as the biome that came before it.
    std::vector<int> withoutStrays;
    int lastBiome = -1;
    mBiomeOfPixel.clear();
    for (const Color32 pixel : biomeHashTex->Pixels()) {
        const auto found = biomeOfKey.find(BiomeHash(ToColor(pixel)));
        // Here a stray colour stays -1, so that SampleColumn can refuse it.
        mBiomeOfPixel.push_back(found == biomeOfKey.end() ? -1 : found->second);
        lastBiome = found == biomeOfKey.end() ? lastBiome : found->second;
        withoutStrays.push_back(lastBiome);
    }
    mWeights = BiomeWeightMap(withoutStrays, biomeHashTex->Width(), static_cast<int>(biomes.size()), filterWidth);
    mWeighedMap = biomeHashTex;
    mWeighedFilterWidth = filterWidth;
    Log::Info("Biome Weight Map : {} biomes over {} pixels", biomes.size(), withoutStrays.size());
}

int32_t BiomeGenerator::BiomeHash(const Color& color) {
    // Pixels and biome colours must both go through this packing to match; (0.5, 0.25, 0) gives
    // 0x804000.
    return TruncateToInt(color.r * 256) << 16 | TruncateToInt(color.g * 256) << 8 | TruncateToInt(color.b * 256);
}

int BiomeGenerator::WaterRow() const {
    // With the default range of -64 to 240 the level is 64 / 304, which is 64 cells, so the top
    // water row is 63.
    return TruncateToInt(WaterLevel() * HeightRange()) - 1;
}

Vector2 BiomeGenerator::NoisePosition(const Chunk3D& chunk, int x, int z) const {
    return (chunk.chunkBasePos.XZ() + ToFloat(Vector2Int(x, z))) * scaleFactor;
}

float BiomeGenerator::Octave(float frequency, float lx, float lz, Vector2 shift) const {
    return mPerlin.Noise2(frequency * lx + shift.x, frequency * lz + shift.y);
}

float BiomeGenerator::GetHeightNormalized(float lx, float lz) const {
    float amplitude = 1;
    if (useHeightAmplitude) {
        // Noise of 0 gives the least, 1 - amplitudeFactor, and noise of 1 or -1 gives 1; a factor
        // of 0.5 leaves the land between half and all of its relief.
        amplitude = std::abs(Octave(amplitudeFreq, lx, lz, kAmplitudeWindow)) * amplitudeFactor + (1 - amplitudeFactor);
    }
    float sum = 0;
    for (size_t octave = 0; octave < kHeightWindows.size(); ++octave) {
        sum += oFac[octave] * Octave(nFac[octave], lx, lz, kHeightWindows[octave]);
    }
    return amplitude * sum / std::accumulate(oFac.begin(), oFac.end(), 0.0f);
}

float BiomeGenerator::GetTemperature(float lx, float lz) const {
    // What the shift leaves of -1..1 is shared by the two octaves, so the sum stays inside: a
    // shift of 0.4 leaves 0.6, and the result runs from -0.2 to 1 before the power.
    const float room = 1 - std::abs(temperatureShift);
    return SignedPower(temperatureShift + room * 0.9f * Octave(0.25f * nFac[0], lx, lz) +
                           room * 0.1f * Octave(0.2f * nFac[2], lx, lz, kDetailWindow),
                       ceil);
}

float BiomeGenerator::GetHumidity(float lx, float lz) const {
    const float room = 1 - std::abs(humidityShift);
    // The main octave reads another window at twice the temperature's frequency, so that the two
    // do not rise and fall together.
    return SignedPower(humidityShift + room * 0.65f * Octave(0.5f * nFac[0], lx, lz, kHumidityWindow) +
                           room * 0.35f * Octave(0.5f * nFac[1], lx, lz, kDetailWindow),
                       ceil);
}

float BiomeGenerator::GetTreeDensitiy(float lx, float lz) const {
    // The factor is 1 / 1.95, the inverse of 0.95 + 0.8 + 0.2, so the greatest density is 1. The
    // least is just below 0, at -0.05 / 1.95.
    return 0.5128205f * (0.95f + 0.8f * Octave(nFac[2], lx, lz) + 0.2f * Octave(3 * nFac[2], lx, lz, kDetailWindow));
}

float BiomeGenerator::GetGrassDensitiy(float lx, float lz) const {
    return 0.6666667f * (0.5f + 0.7f * Octave(nFac[2], lx, lz) + 0.3f * Octave(nFac[3], lx, lz, kDetailWindow));
}

/// For a temperature and a humidity in 0..1.
int BiomeGenerator::PixelOf(float temperature, float humidity) const {
    const int side = mWeighedMap->Width();
    const auto along = [&](float share) {
        // A share of exactly 1 would fall one pixel past the edge: on a side of 512 it gives 512,
        // clamped to 511.
        return std::clamp(TruncateToInt(share * static_cast<float>(side)), 0, side - 1);
    };
    return along(temperature) + side * along(humidity);
}

Color BiomeGenerator::GetBiome(float temperature, float humidity) const {
    return ToColor(mWeighedMap->Pixels()[PixelOf(temperature, humidity)]);
}

float BiomeGenerator::GetBiomeHeight(float height, float temperature, float humidity) const {
    const float water = WaterLevel();
    if (height <= water) {
        return height;
    }
    float shaped = water;
    for (const auto& [biome, weight] : mWeights.At(PixelOf(ToUnit(temperature), ToUnit(humidity)))) {
        // The curves are given the height as a share of the way from the water to the top: with
        // water at 0.2, a height of 0.6 is looked up at 0.5. What they return is added to the
        // water level as a share of the whole range, so 0.1 lifts the land by 30 of 304 rows.
        shaped += weight * mCurves[biome].EvaluateFast((height - water) / (1 - water));
    }
    return shaped;
}

Color BiomeGenerator::GetWeightColor(float temperature, float humidity, int biomeID) const {
    Color color = Color::Black();
    for (const auto& [biome, weight] : mWeights.At(PixelOf(ToUnit(temperature), ToUnit(humidity)))) {
        if (biomeID < 0 || biome == biomeID) {
            color += biomes[biome].col * weight;
        }
    }
    return color;
}

BiomeGenerator::Column BiomeGenerator::SampleColumn(Vector2 position) const {
    const float temperature = GetTemperature(position.x, position.y);
    const float humidity = GetHumidity(position.x, position.y);
    const int biome = mBiomeOfPixel[PixelOf(ToUnit(temperature), ToUnit(humidity))];
    if (biome < 0) {
        throw DataError("The biome map holds a colour that is no biome's");
    }
    float height = ToUnit(GetHeightNormalized(position.x, position.y));
    if (useBiomes) {
        // baseHeight is in cells, so it is divided by the range to become a share. It counts only
        // when biomes are in use.
        height = GetBiomeHeight(height + static_cast<float>(baseHeight) / HeightRange(), temperature, humidity);
    }
    return {height, temperature, biome};
}

void BiomeGenerator::GenerateChunk(Chunk3D& chunk) const {
    BeginChunk(chunk);
    for (int z = 0; z < Chunk3D::zdimS; ++z) {
        for (int x = 0; x < Chunk3D::xdimS; ++x) {
            GenerateColumn(chunk, x, z);
        }
    }
    // GenerateSurfaceFeatures reads the ground from this copy, taken before any plant or tree is
    // placed.
    chunk.solidHeightMap = chunk.heightMap;
    chunk.chunkState = Chunk3D::ChunkState::BlockDataLoaded;
}

void BiomeGenerator::GenerateColumn(Chunk3D& chunk, int x, int z) const {
    const Column sample = SampleColumn(NoisePosition(chunk, x, z));
    const int water = WaterRow();
    const int top = std::clamp(TruncateToInt(sample.height * HeightRange()), 0, Chunk3D::ydimS - 1);
    // The air cools by 1 over snowLevel * maxHeight rows, 192 by default, so land 96 rows above
    // the water is 0.5 colder. Under water nothing is taken off.
    const float cooling = 1 / (snowLevel * maxHeight) * static_cast<float>(std::max(top - water, 0));
    const float temperature = sample.temperature + baseTemperature / (maxTemp - minTemp) - cooling;

    const int column = Chunk3D::ColumnIndex(x, z);
    // A flooded column records a row just under the water's surface, not its bed: a bed at 10 with
    // water at 63 gives 62. GenerateSurfaceFeatures then passes it over as no land.
    chunk.heightMap[column] = std::max(top, water - 1);
    chunk.mChunkTemperature[column] = temperature;
    chunk.biomeMap[column] = sample.biome;

    // With the surface at 70, rock fills rows 0 to 67 and subsoil 68 and 69.
    chunk.FillColumn(x, z, 0, top - kSubsoilDepth - 1, kRock);
    chunk.FillColumn(x, z, top - kSubsoilDepth, top - 1, deepDownMaterial);
    chunk.FillColumn(x, z, top, top, SurfaceBlock(top, temperature, sample.biome));
    FloodColumn(chunk, x, z, top, water, temperature);
}

uint32_t BiomeGenerator::SurfaceBlock(int top, float temperature, int biome) const {
    // With water at 63, beds up to 61 take deepDownMaterial, 62 and 63 become sand, and snow is
    // considered only from 64 up.
    if (top <= WaterRow()) {
        return top < WaterRow() - 1 ? deepDownMaterial : kSand;
    }
    return temperature < arcticTreshhold ? kSnow : biomes[biome].biomeMaterial;
}

void BiomeGenerator::GenerateSurfaceFeatures(Chunk3D& chunk) {
    struct Tree {
        const Blueprint* blueprint;
        Vector3Int place;
        int quarterTurns;
    };

    chunk.hasFeatures = true;
    if (!surfaceFeatures) {
        return;
    }
    // Trees are only noted in the loop and pasted after it, so the rock test and the sowing see no
    // column that a tree has already altered. The pointers into mTrees hold, since that list does
    // not change meanwhile.
    std::vector<Tree> trees;
    size_t landColumns = 0;
    for (int column = 0; column < Chunk3D::kColumnCount; ++column) {
        const int x = column % Chunk3D::xdimS;
        const int z = column / Chunk3D::xdimS;
        const int ground = chunk.solidHeightMap[column];
        if (ground <= WaterRow()) {
            continue;
        }
        ++landColumns;
        if (chunk.mBlockData[Chunk3D::LocalIndex(x, ground, z)] == kRock) {
            continue;
        }
        // Each draw from chunkRand moves the ones after it: the plant takes one, the tree one
        // where the density allows, and the turn one more. Reordering these calls would change
        // what grows for the same random state.
        SowPlant(chunk, x, z);
        if (RollForTree(chunk, x, z)) {
            // RollForTree has made sure that this biome has blueprints, so the remainder is never
            // taken by 0.
            const std::vector<Blueprint>& kinds = mTrees[BiomeOf(chunk, column)];
            const int quarterTurns = TruncateToInt(chunk.chunkRand.NextDouble() * 4);
            trees.push_back({&kinds[landColumns % kinds.size()], {x, ground + 1, z}, quarterTurns});
        }
    }
    for (const Tree& tree : trees) {
        PasteBlueprint(chunk, ToFloat(tree.place), *tree.blueprint, QuarterTurns(tree.quarterTurns));
    }
}

void BiomeGenerator::SowPlant(Chunk3D& chunk, int x, int z) const {
    const int column = Chunk3D::ColumnIndex(x, z);
    const float climate = ClimateOf(chunk, column);
    const std::vector<uint32_t>& plants =
        climate > desertTreshhold ? vegetationDesert : (climate < arcticTreshhold ? vegetationArtic : vegetationNormal);
    const double roll = chunk.chunkRand.NextDouble();
    if (roll < grassPossibility && !plants.empty()) {
        const int row = chunk.solidHeightMap[column] + 1;
        // One roll decides both whether and what. Below grassPossibility it is stretched over the
        // list: with 0.2, a roll of 0.05 is a quarter of the way, which picks entry 2 of a list of
        // 10. Repeating an entry in a list makes it come up more often.
        const int pick = FloorToInt(roll / grassPossibility * static_cast<double>(plants.size()));
        chunk.FillColumn(x, z, row, row, plants[std::min<size_t>(pick, plants.size() - 1)]);
    }
}

bool BiomeGenerator::RollForTree(Chunk3D& chunk, int x, int z) const {
    const size_t biome = BiomeOf(chunk, Chunk3D::ColumnIndex(x, z));
    if (biome >= mTrees.size() || mTrees[biome].empty()) {
        return false;
    }
    // A quarter of the position makes the density change four times as slowly across the land.
    const Vector2 position = NoisePosition(chunk, x, z) / 4;
    const float density = GetTreeDensitiy(position.x, position.y);
    return density >= kLeastTreeDensity && density * chunk.chunkRand.NextDouble() < treePossibility;
}

float BiomeGenerator::ClimateOf(const Chunk3D& chunk, int column) const {
    return chunk.mChunkTemperature[column];
}

size_t BiomeGenerator::BiomeOf(const Chunk3D& chunk, int column) const {
    return chunk.biomeMap[column];
}

void BiomeGenerator::Save(TemplatesDatabase::ValuesDictionary& project) const {
    const auto parameters = std::make_shared<TemplatesDatabase::ValuesDictionary>();
    parameters->SetValue("version", int32_t{0});
    parameters->SetValue("maxHeight", maxHeight);
    parameters->SetValue("minHeight", minHeight);
    parameters->SetValue("scaleFactor", scaleFactor);
    parameters->SetValue("useHeightAmplitude", useHeightAmplitude);
    parameters->SetValue("usePowerFunc", usePowerFunc);
    parameters->SetValue("useDistance", useDistance);
    parameters->SetValue("amplitudeFreq", amplitudeFreq);
    parameters->SetValue("amplitudeFactor", amplitudeFactor);
    parameters->SetValue("powerVal", powerVal);
    parameters->SetValue("distfactor", distfactor);
    parameters->SetValue("treePossibility", treePossibility);
    parameters->SetValue("grassPossibility", grassPossibility);
    for (size_t octave = 0; octave < nFac.size(); ++octave) {
        // Keys count from 1, so nFac[0] is saved as nFac1.
        parameters->SetValue(fmt::format("nFac{}", octave + 1), nFac[octave]);
    }
    for (size_t octave = 0; octave < oFac.size(); ++octave) {
        parameters->SetValue(fmt::format("oFac{}", octave + 1), oFac[octave]);
    }
    project.SetValue("BiomeGeneratorParameter", parameters);
}

void BiomeGenerator::CalculateMaps() {
    TerrainGenBase::CalculateMaps();
    Log::Info("CalculateMaps");
    ChunkTerrain* owner = GetScene().FindComponent<ChunkTerrain>(Inactive::Include);
    if (!owner) {
        return;
    }
    // Named in full so that an override does not run instead: SampleColumn below needs this
    // class's biome map.
    BiomeGenerator::Init(*owner);

    Image heights(kDebugMapSize, kDebugMapSize);
    Image kinds(kDebugMapSize, kDebugMapSize);
    for (int y = 0; y < kDebugMapSize; ++y) {
        for (int x = 0; x < kDebugMapSize; ++x) {
            // Shares run from -0.5 to just under 0.5, which puts the origin at pixel 256; a
            // testBiomeScale of 512 makes a pixel one cell.
            const Vector2 share = ToFloat(Vector2Int(x, y)) / kDebugMapSize - Vector2(0.5f, 0.5f);
            const Column column = SampleColumn(share * testBiomeScale * scaleFactor);
            // Stretched so that the water level is black and the top of the range white; what lies
            // outside shows blue or red.
            const float land = (column.height - WaterLevel()) / (1 - WaterLevel());
            heights.At(x, y) =
                ToColor32(land > 1 ? Color::Red() : (land < 0 ? Color::Blue() : Color(land, land, land)));
            kinds.At(x, y) = ToColor32(biomes[column.biome].col);
        }
    }
    debugTex1 = std::make_shared<Texture>(heights);
    debugTex2 = std::make_shared<Texture>(kinds);
}

} // namespace TerrainGenerators
