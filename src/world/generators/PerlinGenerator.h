#pragma once

#include "world/generators/BiomeGenerator.h"

namespace TerrainGenerators {

/// Land with overhangs and caves, cut from three octaves of 3D noise. It has no water and needs no biome map: all of it
/// grows the temperate plants and the first biome's trees.
class PerlinGenerator final : public BiomeGenerator {
public:
    /// Cells that are denser are ground.
    float threshholdDensity = 0.5f;

    void Init(Brickvale::ChunkTerrain& owner) override;
    void GenerateChunk(Brickvale::Chunk3D& chunk) const override;

protected:
    float ClimateOf(const Brickvale::Chunk3D&, int) const override { return 0.1f; }
    size_t BiomeOf(const Brickvale::Chunk3D&, int) const override { return 0; }

private:
    float Density(Engine::Vector2 position, int y) const;
    /// Returns the y of the column's highest block.
    int CarveColumn(Brickvale::Chunk3D& chunk, int x, int z) const;
};

} // namespace TerrainGenerators
