#pragma once

#include "world/generators/TerrainGenBase.h"

namespace TerrainGenerators {

/// A level lawn at `baseHeight`.
class FlatTerrainGen final : public TerrainGenBase {
public:
    void GenerateChunk(Brickvale::Chunk3D& chunk) const override;
};

} // namespace TerrainGenerators
