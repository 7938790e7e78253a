#pragma once

#include "world/generators/TerrainGenBase.h"

#include <vector>

namespace TerrainGenerators {

/// The low hills and shallow lakes of first-generation worlds, which it reproduces from their seeds.
/// `Init` replaces the shared table of `SimplexNoise`.
class BrickvaleTerrainGen final : public TerrainGenBase {
public:
    /// Blueprint records.
    std::vector<Engine::Bytes> desertTreesBDC;
    std::vector<Engine::Bytes> otherTreesBDC;

    void Init(Brickvale::ChunkTerrain& owner) override;
    void GenerateChunk(Brickvale::Chunk3D& chunk) const override;
    void GenerateSurfaceFeatures(Brickvale::Chunk3D& chunk) override;

private:
    int WaterRow() const { return 2 * baseHeight - 1; }
    void GenerateColumn(Brickvale::Chunk3D& chunk, int x, int z) const;
    void PlantTree(Brickvale::Chunk3D& chunk, Engine::Vector3Int place, int landColumn);

    std::vector<Brickvale::Blueprint> mDesertTrees;
    std::vector<Brickvale::Blueprint> mOtherTrees;
};

} // namespace TerrainGenerators
