/*
 * Makes a floating island from the layout in `island.json`. The constructor lets IslandPainter
 * turn the whole layout into one list of cells, and GenerateChunk later picks from that list the
 * cells that fall into its chunk. The order of the list matters: a later cell is written after an
 * earlier one at the same place, so trees go over the land and buildings over both.
 */
#include "content/scenes/IslandGenerator.h"

#include "content/biomes/TerrainBuilder.h"
#include "engine/core/Paths.h"
#include "engine/formats/Files.h"
#include "engine/math/PerlinNoise.h"
#include "engine/math/SeededRandom.h"
#include "world/chunk/Chunk3D.h"
#include "world/generators/GeneratedBlocks.h"
#include "world/materials/BlockValue.h"

#include <nlohmann/json.hpp>

using namespace Engine;
using namespace TerrainGenerators::GeneratedBlocks;
using nlohmann::json;

namespace Brickvale {

namespace {

// Counts the surface block too: rock ends 3 below the top, two blocks of soil follow, and the top
// is grass, sand or water.
constexpr int kSoilDepth = 3;
constexpr float kKeelDepth = 14.0f;
// With noise between 0 and 1, this moves the rim by up to 0.08 of the ellipse inwards or outwards.
constexpr float kRimRoughness = 0.16f;

Vector3Int ReadCell(const json& cell) {
    return {cell.at(0).get<int>(), cell.at(1).get<int>(), cell.at(2).get<int>()};
}

/// 0 at the middle of the layout's ellipse, and 1 on its rim.
float DistanceInEllipse(const json& ellipse, int x, int z) {
    const json& center = ellipse.at("center");
    const json& radii = ellipse.at("radii");
    // With radii of 20 and 10, a point 10 along x from the centre gives 0.5, and one 10 along z
    // gives 1. Larger results lie outside.
    return Length(Vector2((x - center.at(0).get<float>()) / radii.at(0).get<float>(),
                          (z - center.at(1).get<float>()) / radii.at(1).get<float>()));
}

/// Turns the layout into cells.
class IslandPainter {
public:
    explicit IslandPainter(json layout) : mLayout(std::move(layout)) {}

    std::vector<Blueprint::Cell> Paint() {
        constexpr int kReach = 24;
        const int middleZ = mLayout.at("land").at("center").at(1);
        // Covers 48 by 48 columns, centred on x = 0 and on the land's own z. Land beyond that is
        // cut off.
        for (int z = middleZ - kReach; z < middleZ + kReach; ++z) {
            for (int x = -kReach; x < kReach; ++x) {
                PaintColumn(x, z);
            }
        }
        for (const json& tree : mLayout.at("trees")) {
            PlantTree(tree.at(0), tree.at(1), tree.at(2));
        }
        // The JSON object is sorted by key, so buildings that overlap are written in the order of
        // their names and not in that of the file.
        for (const auto& [building, boxes] : mLayout.at("buildings").items()) {
            for (const json& box : boxes) {
                // A box with three entries has its first corner as its last one too, and so fills
                // a single cell; a fourth entry is the opposite corner.
                Fill(BlockValue::Make(box.at(0), box.at(1)), ReadCell(box.at(2)), ReadCell(box.back()));
            }
        }
        // Empties the painter, so Paint can be used only once.
        return std::move(mCells);
    }

private:
    int GroundHeight(int x, int z) const {
        float height = mLayout.at("land").at("height");
        for (const json& hill : mLayout.at("hills")) {
            // A hill adds its full height at its middle and nothing at its rim; one of height 4
            // adds 2 halfway. Hills that overlap add up.
            height += SmoothStep(hill.at("height"), 0.0f, DistanceInEllipse(hill, x, z));
        }
        return RoundToInt(height);
    }

    void PaintColumn(int x, int z) {
        const float roughness = PerlinNoise(x * 0.21f, z * 0.21f);
        const float outwards = DistanceInEllipse(mLayout.at("land"), x, z) + kRimRoughness * (roughness - 0.5f);
        if (outwards > 1.0f) {
            return;
        }
        const int top = GroundHeight(x, z);
        const int level = mLayout.at("land").at("height");
        // The underside is deepest below the middle: with a noise of 0.5 it lies 3 + 14 = 17 under
        // the level, and at the rim only 3.
        const int bottom = level - kSoilDepth - RoundToInt(kKeelDepth * (1.0f - outwards) * (0.5f + roughness));
        Fill(kRock, {x, bottom, z}, {x, top - kSoilDepth, z});
        Fill(kSoil, {x, top - kSoilDepth + 1, z}, {x, top - 1, z});

        constexpr float kShoreEnd = 1.25f;
        // Water needs flat ground, so a column raised by a hill counts as infinitely far from the
        // pond and gets grass.
        const float fromPond = top == level ? DistanceInEllipse(mLayout.at("pond"), x, z) : kInfinity;
        if (fromPond < 1.0f) {
            Put(kSand, {x, top - 1, z});
            Put(kWaterSurface, {x, top, z});
        } else if (fromPond < kShoreEnd) {
            Put(kSand, {x, top, z});
        } else {
            Put(kGrass, {x, top, z});
            SowPlant({x, top + 1, z});
        }
    }

    void SowPlant(Vector3Int cell) {
        const json& plants = mLayout.at("plants");
        // The generator has a fixed seed and is drawn from in the order of the columns. The plants
        // are thus the same in each run, but another loop order or share would move them.
        if (mRandom.NextDouble() < mLayout.at("plantShare").get<double>()) {
            Put(plants.at(mRandom.Range(0, static_cast<int32_t>(plants.size()))), cell);
        }
    }

    void PlantTree(const std::string& name, int x, int z) {
        const Blueprint tree = GrowTree(name);
        // One above the ground, where a plant may have been sown; the tree is painted later and
        // replaces it.
        const Vector3Int root(x, GroundHeight(x, z) + 1, z);
        for (const Blueprint::Cell& cell : tree.data) {
            Put(cell.value, root + RoundToInt(tree.offset + cell.position));
        }
    }

    // Both corners are included. If `from` lies above `to` on an axis, nothing is written.
    void Fill(uint32_t value, Vector3Int from, Vector3Int to) {
        for (int z = from.z; z <= to.z; ++z) {
            for (int x = from.x; x <= to.x; ++x) {
                for (int y = from.y; y <= to.y; ++y) {
                    Put(value, {x, y, z});
                }
            }
        }
    }

    // The layout has its own coordinates, and the origin is added only here, so cells in the list
    // are in world coordinates.
    void Put(uint32_t value, Vector3Int cell) { mCells.push_back({ToFloat(cell + IslandGenerator::kOrigin), value}); }

    json mLayout;
    SeededRandom mRandom{1};
    std::vector<Blueprint::Cell> mCells;
};

} // namespace

IslandGenerator::IslandGenerator()
    : mCells(IslandPainter(json::parse(ReadTextFile(AssetPath("scenes/island.json")))).Paint()) {}

void IslandGenerator::GenerateChunk(Chunk3D& chunk) const {
    BeginChunk(chunk);
    chunk.heightMap.fill(0);
    for (const Blueprint::Cell& cell : mCells) {
        // Relative to the chunk's corner: for a chunk that starts at x = 16, a cell at 20 becomes
        // 4, and one at 10 becomes -6 and is passed over. Height is not tested.
        const Vector3Int local = FloorToInt(cell.position - chunk.chunkBasePos);
        if (local.x >= 0 && local.x < Chunk3D::xdimS && local.z >= 0 && local.z < Chunk3D::zdimS) {
            chunk.FillColumn(local.x, local.z, local.y, local.y, cell.value);
            int& height = chunk.heightMap[Chunk3D::ColumnIndex(local.x, local.z)];
            // The cells of a column are not sorted by height, so the highest one is kept. Columns
            // without cells stay at 0.
            height = std::max(height, local.y);
        }
    }
    // Set last, when blocks and heights are complete.
    chunk.chunkState = Chunk3D::ChunkState::BlockDataLoaded;
}

} // namespace Brickvale
