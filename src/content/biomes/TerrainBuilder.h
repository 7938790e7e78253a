#pragma once

#include <vector>

namespace Engine {
class Node;
}

namespace TerrainGenerators {
class TerrainGenBase;
}

namespace Brickvale {

class ChunkTerrain;
class Materials;

struct TerrainObjects {
    ChunkTerrain& terrain;
    /// On nodes named "BiomeGenerator", "FlatTerrainGenerator" and "LegacyGenerator", in this order.
    std::vector<TerrainGenerators::TerrainGenBase*> generators;
};

/// Adds the nodes "TerrainGenerators" and "Terrain", set up from `assets/biomes` and with the biome generator chosen.
TerrainObjects AddTerrain(Engine::Node& parent, Materials& materials);

} // namespace Brickvale
