/*
 * Turns the JSON tables of the biome assets into configured generators, and adds a terrain that
 * uses the first of them. AddTerrain() makes the generators before the terrain, which takes a
 * pointer to one. Trees are grown while the generators are set up, and handed over as serialized
 * blueprints. A required key that a table lacks throws, while the optional parts of a tree fall
 * back to zero or to an empty list.
 */
#include "content/biomes/TerrainBuilder.h"

#include "content/biomes/TreeShape.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "engine/formats/Files.h"
#include "engine/formats/MemoryStream.h"
#include "world/generators/BiomeGenerator.h"
#include "world/generators/BrickvaleTerrainGen.h"
#include "world/generators/FlatTerrainGen.h"
#include "world/generators/PerlinGenerator.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

#include <nlohmann/json.hpp>

namespace Brickvale {

using namespace Engine;
using namespace TerrainGenerators;
using nlohmann::json;

namespace {

json ReadTable(const char* name) {
    return json::parse(ReadTextFile(AssetPath("biomes") / name));
}

Vector3Int ReadCell(const json& cell) {
    return {cell.at(0).get<int>(), cell.at(1).get<int>(), cell.at(2).get<int>()};
}

// A tree may leave out any of its fields, but a crown that is listed needs both its base and its
// radii.
TreeShape ReadTreeShape(const json& tree) {
    TreeShape shape{tree.value("trunk", 0U), tree.value("leaves", 0U), tree.value("height", 0)};
    for (const json& branch : tree.value("branches", json::array())) {
        shape.branches.push_back(ReadCell(branch));
    }
    for (const json& crown : tree.value("crowns", json::array())) {
        shape.crowns.push_back({ReadCell(crown.at("base")), crown.at("radii").get<std::vector<float>>()});
    }
    return shape;
}

// Keeps the order of the names; a name that is listed twice gives two records. An unknown name
// throws.
std::vector<Bytes> TreeRecords(const json& names, const json& trees) {
    std::vector<Bytes> records;
    for (const json& name : names) {
        Blueprint tree = ReadTreeShape(trees.at(name.get<std::string>())).Grow();
        tree.name = name.get<std::string>();
        MemoryStream record;
        tree.Save(record);
        records.push_back(record.TakeData());
    }
    return records;
}

Color ReadColor(const json& biome) {
    return Materials::HexToColor(biome.at("color").get<std::string>());
}

/// The table gives heights in cells above the water, the generator wants shares of its range.
KeyCurve ReadHeightCurve(const json& keys, float heightRange) {
    // With a range of 128, a key at height 32 gets the value 0.25.
    KeyCurve curve;
    for (const json& key : keys) {
        curve.AddKey({key.at(0).get<float>(), key.at(1).get<float>() / heightRange});
    }
    curve.SmoothTangents();
    return curve;
}

/// Blows a grid of the biomes' letters, with the wettest row first, up to a picture.
Image PaintBiomeMap(const json& table) {
    // A letter that two biomes share gets the colour of the later one. A letter in the map that
    // belongs to no biome throws at the look-up below.
    std::map<char, Color32> colors;
    for (const json& biome : table.at("biomes")) {
        colors[biome.at("letter").get<std::string>().at(0)] = ToColor32(ReadColor(biome));
    }
    const auto rows = table.at("map").get<std::vector<std::string>>();
    const int side = table.at("mapSize").get<int>();

    Image map(side, side);
    for (int y = 0; y < side; ++y) {
        // Rows are turned over, so that the table's first row lands at the highest y. With a side
        // of 256 and four rows, y = 0 gives 255 * 4 / 256 = 3, the last row, and y = 255 gives row
        // 0.
        const std::string& row = rows[(side - 1 - y) * rows.size() / side];
        for (int x = 0; x < side; ++x) {
            // Letters are picked without blending, so the picture holds no colours but those of
            // the biomes. Rows may differ in length, as each is stretched by its own.
            map.At(x, y) = colors.at(row[x * row.size() / side]);
        }
    }
    return map;
}

// Appends to the generator's biomes, so a second call on the same generator would list each of
// them twice.
void SetUpBiomeGenerator(BiomeGenerator& generator, const json& table, const json& trees) {
    table.at("scaleFactor").get_to(generator.scaleFactor);
    table.at("baseHeight").get_to(generator.baseHeight);
    table.at("baseTemperature").get_to(generator.baseTemperature);
    table.at("climateExponent").get_to(generator.ceil);
    table.at("snowLevel").get_to(generator.snowLevel);
    table.at("octaveWeights").get_to(generator.oFac);
    table.at("filterWidth").get_to(generator.filterWidth);
    table.at("treePossibility").get_to(generator.treePossibility);
    table.at("grassPossibility").get_to(generator.grassPossibility);

    generator.biomeHashTex = std::make_shared<Image>(PaintBiomeMap(table));
    for (const json& biome : table.at("biomes")) {
        // The colour comes from ReadColor(), as it does for the map, so the two agree. The height
        // range is read from the generator, whose limits must be in place before this runs.
        generator.biomes.push_back({
            .name = biome.at("name").get<std::string>(),
            .col = ReadColor(biome),
            .filter = ReadHeightCurve(biome.at("heights"), generator.maxHeight - generator.minHeight),
            .treePrefabsBDC = TreeRecords(biome.at("trees"), trees),
            .biomeMaterial = biome.at("surface").get<uint32_t>(),
        });
    }
}

std::vector<TerrainGenBase*> AddGenerators(Node& holder) {
    const json table = ReadTable("generators.json");
    const json trees = ReadTable("trees.json");

    auto& biome = holder.AddChild("BiomeGenerator").AddComponent<BiomeGenerator>();
    SetUpBiomeGenerator(biome, table.at("biome"), trees);

    auto& flat = holder.AddChild("FlatTerrainGenerator").AddComponent<FlatTerrainGen>();
    table.at("flat").at("baseHeight").get_to(flat.baseHeight);

    auto& legacy = holder.AddChild("LegacyGenerator").AddComponent<BrickvaleTerrainGen>();
    legacy.desertTreesBDC = TreeRecords(table.at("legacy").at("desertTrees"), trees);
    legacy.otherTreesBDC = TreeRecords(table.at("legacy").at("otherTrees"), trees);

    // The order counts: AddTerrain() gives the first one to the terrain, and TerrainObjects
    // promises this order to its users.
    return {&biome, &flat, &legacy};
}

} // namespace

PerlinGenerator& AddPerlinGenerator(Node& parent) {
    auto& generator = parent.AddChild("PerlinGenerator").AddComponent<PerlinGenerator>();
    SetUpBiomeGenerator(generator, ReadTable("generators.json").at("biome"), ReadTable("trees.json"));
    return generator;
}

TerrainObjects AddTerrain(Node& parent, Materials& materials) {
    const std::vector<TerrainGenBase*> generators = AddGenerators(parent.AddChild("TerrainGenerators"));
    Node& node = parent.AddChild("Terrain", [&](Node& self) {
        auto& terrain = self.AddComponent<ChunkTerrain>();
        terrain.materials = materials;
        terrain.terrainGenerator = generators.front();
    });
    return {*node.GetComponent<ChunkTerrain>(), generators};
}

// Reads and parses the table anew on each call, and throws for an unknown name. Unlike
// TreeRecords(), it leaves the blueprint's name unset.
Blueprint GrowTree(const std::string& name) {
    return ReadTreeShape(ReadTable("trees.json").at(name)).Grow();
}

} // namespace Brickvale
