#pragma once

#include <string>
#include <vector>

namespace Engine {
class Node;
}

namespace TerrainGenerators {
class PerlinGenerator;
class TerrainGenBase;
} // namespace TerrainGenerators

namespace Brickvale {

class Blueprint;
class ChunkTerrain;
class Materials;

struct TerrainObjects {
    ChunkTerrain& terrain;
    /// On nodes named "BiomeGenerator", "FlatTerrainGenerator" and "LegacyGenerator", in this order.
    std::vector<TerrainGenerators::TerrainGenBase*> generators;
};

/// Adds the nodes "TerrainGenerators" and "Terrain", set up from `assets/biomes` and with the biome generator chosen.
TerrainObjects AddTerrain(Engine::Node& parent, Materials& materials);

/// Land with overhangs and caves, with the biome generator's settings. No world offers it.
TerrainGenerators::PerlinGenerator& AddPerlinGenerator(Engine::Node& parent);

/// A tree of `assets/biomes/trees.json`.
Blueprint GrowTree(const std::string& name);

} // namespace Brickvale
