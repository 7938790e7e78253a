/*
 * Builds a chunk in two passes. `GenerateChunk` derives each column's height and temperature from
 * 2D noise, stores both in the chunk, and lays the ground and the water. `GenerateSurfaceFeatures`
 * later reads those stored values to place plants and trees, so it depends on the first pass.
 * `Init` has to come before both, since it seeds the shared noise table and loads the tree
 * blueprints.
 */
#include "world/generators/BrickvaleTerrainGen.h"

#include "world/chunk/Chunk3D.h"
#include "world/generators/GeneratedBlocks.h"
#include "world/generators/SimplexNoise.h"
#include "world/terrain/ChunkTerrain.h"

#include <algorithm>
#include <optional>

namespace TerrainGenerators {

using namespace Brickvale;
using namespace Engine;
using namespace GeneratedBlocks;

namespace {

constexpr double kClimateFrequency = 1.0 / 256;
constexpr double kMountainFrequency = 0.0390625;
constexpr double kHillFrequency = 0.3 * kMountainFrequency;
constexpr float kCoolingPerCell = 0.01f;
constexpr int kHighestGround = 62;

/// Each column rolls a number below this, which decides what grows on it.
constexpr int kRollRange = 1024;

bool IsWithin(int value, int low, int high) {
    return value >= low && value <= high;
}

// The order of the tests matters: 518 also lies in the range 513 to 542, so the flowers must be
// tested first. A temperature exactly on either threshold is neither cold nor mild and gets the
// hardy plant. Rolls 507 to 511 grow nothing outside the mild range.
std::optional<uint32_t> PlantFor(int roll, float temperature) {
    const bool isCold = temperature < TerrainGenBase::arcticTreshhold;
    const bool isMild = temperature > TerrainGenBase::arcticTreshhold && temperature < TerrainGenBase::desertTreshhold;
    // These rolls are the block values of the four flowers.
    if (roll == 518 || IsWithin(roll, 555, 557)) {
        return isMild ? static_cast<uint32_t>(roll) : kHardyPlant;
    }
    if (isMild && IsWithin(roll, 507, 511)) {
        return kRarerPlant;
    }
    if (IsWithin(roll, 513, 542)) {
        return isMild || isCold ? kCommonPlant : kHardyPlant;
    }
    return std::nullopt;
}

// Six rolls of 1024 give a tree, and none of them is a plant roll, so a column never gets both.
// The limits on x and z keep trunks off the chunk's rim.
bool GrowsTree(int roll, int x, int z) {
    return IsWithin(roll, 1, 6) && IsWithin(x, 2, 11) && IsWithin(z, 2, 11);
}

uint32_t SurfaceFor(float temperature) {
    if (temperature > TerrainGenBase::desertTreshhold) {
        return kSand;
    }
    return temperature > TerrainGenBase::arcticTreshhold ? kGrass : kSnow;
}

} // namespace

void BrickvaleTerrainGen::Init(ChunkTerrain& owner) {
    TerrainGenBase::Init(owner);
    SimplexNoise::Init(owner.seed, true);
    mDesertTrees = LoadBlueprints(desertTreesBDC);
    mOtherTrees = LoadBlueprints(otherTreesBDC);
}

void BrickvaleTerrainGen::GenerateChunk(Chunk3D& chunk) const {
    BeginChunk(chunk);
    for (int z = 0; z < Chunk3D::zdimS; ++z) {
        for (int x = 0; x < Chunk3D::xdimS; ++x) {
            GenerateColumn(chunk, x, z);
        }
    }
    // Trees raise `heightMap`, and nothing is to take root on their crowns.
    chunk.solidHeightMap = chunk.heightMap;
}

void BrickvaleTerrainGen::GenerateColumn(Chunk3D& chunk, int x, int z) const {
    // World coordinates, not local ones, go into the noise, so that the land runs on across chunk
    // borders.
    const Vector3 position = chunk.chunkBasePos + ToFloat(Vector3Int(x, 0, z));
    const auto noise = [&](double frequency) {
        return SimplexNoise::GetNoise(frequency * position.x, frequency * position.z);
    };
    const float ridges = noise(kMountainFrequency);
    // For noise within -1..1 the first term gives 0 to 11 and the second 0 to 35. Each is
    // truncated by itself: 0.6 and 0.6 add up to 0 here, but would give 1 if summed first.
    const int relief =
        TruncateToInt(ridges * ridges * 0.175f * 64) + TruncateToInt((noise(kHillFrequency) + 0.95f) * 18);

    float temperature = noise(kClimateFrequency) * 0.4f + 0.3f;
    // Height cools the land, 20 cells of relief taking off 0.2. Columns that are already desert
    // are exempt, so high ground there stays sand.
    if (temperature < desertTreshhold) {
        temperature -= kCoolingPerCell * static_cast<float>(relief);
    }

    // Low land is lifted into lake beds and the level shores round them.
    const int lifted = relief < baseHeight ? relief + baseHeight : std::max(relief, 2 * baseHeight);
    // With a `baseHeight` of 10 the water row is 19: a relief of 4 becomes a lake bed at 14, 15
    // becomes shore at 20, and 25 stays. The lower limit of 1 leaves a row for the soil beneath
    // the top.
    const int top = std::clamp(lifted, 1, kHighestGround);
    chunk.heightMap[Chunk3D::ColumnIndex(x, z)] = top;
    chunk.mChunkTemperature[Chunk3D::ColumnIndex(x, z)] = temperature;

    chunk.FillColumn(x, z, 0, top - 2, deepDownMaterial);
    chunk.FillColumn(x, z, top - 1, top - 1, kSoil);
    chunk.FillColumn(x, z, top, top, top < WaterRow() ? kSoil : SurfaceFor(temperature));
    FloodColumn(chunk, x, z, top, WaterRow(), temperature);
}

void BrickvaleTerrainGen::GenerateSurfaceFeatures(Chunk3D& chunk) {
    std::array<int, Chunk3D::xdim * Chunk3D::zdim> rolls{};
    // All rolls are drawn before any column is looked at, so the number of draws from `chunkRand`
    // does not depend on how much of the chunk is under water.
    std::ranges::generate(rolls, [&] { return chunk.chunkRand.Next(0, kRollRange); });

    int landColumns = 0;
    for (int z = 0; z < Chunk3D::zdimS; ++z) {
        for (int x = 0; x < Chunk3D::xdimS; ++x) {
            const int column = Chunk3D::ColumnIndex(x, z);
            const Vector3Int place(x, chunk.solidHeightMap[column] + 1, z);
            if (place.y - 1 <= WaterRow()) {
                continue;
            }
            const int roll = rolls[column + 1];
            if (const std::optional<uint32_t> plant = PlantFor(roll, chunk.mChunkTemperature[column])) {
                chunk.FillColumn(x, z, place.y, place.y, *plant);
            }
            if (GrowsTree(roll, x, z)) {
                PlantTree(chunk, place, landColumns);
            }
            ++landColumns;
        }
    }
    chunk.hasFeatures = true;
}

// Nothing is drawn at random here. The kind follows from the column's place in the chunk, and the
// quarter turn from that place plus the number of dry columns passed before it. Changing how land
// columns are counted would therefore turn the trees of existing seeds. An empty list plants
// nothing.
void BrickvaleTerrainGen::PlantTree(Chunk3D& chunk, Vector3Int place, int landColumn) {
    const bool isDesert = chunk.mChunkTemperature[Chunk3D::ColumnIndex(place.x, place.z)] > desertTreshhold;
    const std::vector<Blueprint>& trees = isDesert ? mDesertTrees : mOtherTrees;
    if (!trees.empty()) {
        const Blueprint& tree = trees[Chunk3D::Get1DIndex(place.x + 1, 0, place.z + 1) % trees.size()];
        PasteBlueprint(chunk, ToFloat(place), tree, QuarterTurns((landColumn + Chunk3D::LocalIndex(place)) % 4));
    }
}

} // namespace TerrainGenerators
