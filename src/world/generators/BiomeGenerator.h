#pragma once

#include "engine/formats/Image.h"
#include "foundation/Curves.h"
#include "foundation/noise/Perlin.h"
#include "world/generators/BiomeMapping.h"
#include "world/generators/BiomeWeightMap.h"
#include "world/generators/TerrainGenBase.h"

#include <memory>
#include <vector>

namespace TerrainGenerators {

/// The generator of all current worlds. Noise gives each column a height, a temperature and a humidity; the last two
/// pick its biome from a map, and the height curves of the biomes near that point of the map shape the land.
/// Call `Init` again after changing a setting. `lx` and `lz` are terrain coordinates times `scaleFactor`.
class BiomeGenerator : public TerrainGenBase {
public:
    /// The height range in cells, counted from the water level.
    float maxHeight = 240;
    float minHeight = -64;
    float scaleFactor = 1;

    /// Square, and only of the biomes' colours. Temperature rises to the right, humidity upwards.
    std::shared_ptr<const Engine::Image> biomeHashTex;
    std::vector<BiomeMapping> biomes;
    bool useBiomes = true;
    /// How far the biomes' heights blend into each other, in pixels of the map.
    int filterWidth = 12;

    bool surfaceFeatures = true;
    float treePossibility = 0.05f;
    float grassPossibility = 0.2f;
    std::vector<uint32_t> vegetationDesert{0, 544, 0, 544, 0,   544, 0,   544, 0,    544,
                                           0, 544, 0, 544, 544, 544, 544, 544, 15903};
    std::vector<uint32_t> vegetationNormal{543,  543, 15903, 543, 543,   543, 543, 555, 556, 557,   518, 15903,
                                           1567, 543, 543,   543, 543,   543, 543, 543, 543, 15903, 543, 543,
                                           543,  543, 543,   543, 15903, 543, 543, 543, 543, 543};
    std::vector<uint32_t> vegetationArtic{0, 543, 0, 544, 0, 544, 0, 0, 0, 0, 0, 544, 0, 544, 0, 544, 544, 544, 15903};

    /// The frequencies and the weights of the height's octaves. The fifth is not sampled, but counts in the sum.
    std::array<float, 5> nFac{0.0013f, 0.004f, 0.02f, 0.08f, 0.8f};
    std::array<float, 5> oFac{1, 0.3f, 0.06f, 0.01f, 0.003f};

    /// Lets a slow noise flatten the land by up to `amplitudeFactor`.
    bool useHeightAmplitude = false;
    float amplitudeFreq = 0.0008f;
    float amplitudeFactor = 0.5f;

    /// These are only recorded in saved worlds.
    bool usePowerFunc = true;
    bool useDistance = false;
    float powerVal = 1.3f;
    float distfactor = 0.04f;

    /// The scale of `baseTemperature`.
    float maxTemp = 60;
    float minTemp = -60;
    float temperatureShift = 0;
    float humidityShift = 0;
    /// The exponent of temperature and humidity; below 1 it favours their extremes.
    float ceil = 0.5f;
    /// The share of `maxHeight` at which the air has cooled by 1.
    float snowLevel = 0.8f;

    /// The cells that a side of the debug maps spans.
    float testBiomeScale = 1;

    void Init(Brickvale::ChunkTerrain& owner) override;
    /// `debugTex1` shows the heights round the origin, `debugTex2` the biomes.
    void CalculateMaps() override;
    void GenerateChunk(Brickvale::Chunk3D& chunk) const override;
    void GenerateSurfaceFeatures(Brickvale::Chunk3D& chunk) override;
    void Save(TemplatesDatabase::ValuesDictionary& project) const override;

    /// The y of the water's surface.
    int WaterRow() const;

    /// Each in about -1..1.
    float GetHeightNormalized(float lx, float lz) const;
    float GetTemperature(float lx, float lz) const;
    float GetHumidity(float lx, float lz) const;

    float GetTreeDensitiy(float lx, float lz) const;
    float GetGrassDensitiy(float lx, float lz) const;

    /// The map's colour for a temperature and a humidity in 0..1.
    Engine::Color GetBiome(float temperature, float humidity) const;
    static int32_t BiomeHash(const Engine::Color& color);

    /// Shapes a height, given as a share of the range, for a temperature and a humidity in -1..1.
    float GetBiomeHeight(float height, float temperature, float humidity) const;
    /// The biomes' colours mixed by their weights: of one biome, or of all for a negative `biomeID`.
    Engine::Color GetWeightColor(float temperature, float humidity, int biomeID) const;

protected:
    /// All of `Init` that does not need the biome map.
    void InitWithoutMap(Brickvale::ChunkTerrain& owner);

    /// What decides a column's plants and trees.
    virtual float ClimateOf(const Brickvale::Chunk3D& chunk, int column) const;
    virtual size_t BiomeOf(const Brickvale::Chunk3D& chunk, int column) const;

    float HeightRange() const { return maxHeight - minHeight; }
    const KVCommon::Perlin& Noise() const { return mPerlin; }
    /// `lx` and `lz` of a local column.
    Engine::Vector2 NoisePosition(const Brickvale::Chunk3D& chunk, int x, int z) const;

private:
    struct Column {
        /// As a share of the range.
        float height = 0;
        float temperature = 0;
        int biome = 0;
    };

    /// The water level as a share of the range.
    float WaterLevel() const { return -minHeight / HeightRange(); }
    float Octave(float frequency, float lx, float lz, Engine::Vector2 shift = {}) const;
    int PixelOf(float temperature, float humidity) const;
    void CalcBiomeWeightMap();
    Column SampleColumn(Engine::Vector2 position) const;
    void GenerateColumn(Brickvale::Chunk3D& chunk, int x, int z) const;
    uint32_t SurfaceBlock(int top, float temperature, int biome) const;
    void SowPlant(Brickvale::Chunk3D& chunk, int x, int z) const;
    bool RollForTree(Brickvale::Chunk3D& chunk, int x, int z) const;

    KVCommon::Perlin mPerlin;
    /// By biome.
    std::vector<KVCommon::AnimationCurveCached> mCurves;
    std::vector<std::vector<Brickvale::Blueprint>> mTrees;

    /// By pixel of the map; -1 for a colour that is no biome's.
    std::vector<int> mBiomeOfPixel;
    BiomeWeightMap mWeights;
    /// What those two were made from.
    std::shared_ptr<const Engine::Image> mWeighedMap;
    int mWeighedFilterWidth = -1;
};

} // namespace TerrainGenerators
