#pragma once

#include "world/generators/TerrainGenBase.h"

namespace Brickvale {

/// Generates the start room's floating island, as `assets/scenes/island.json` lays it out, and air all round it.
class IslandGenerator final : public TerrainGenerators::TerrainGenBase {
public:
    /// The cell in which the viewer stands; the layout counts from it. The island's middle is then that of chunk 0, 0.
    static constexpr Engine::Vector3Int kOrigin{8, 24, -8};

    IslandGenerator();

    void GenerateChunk(Chunk3D& chunk) const override;

private:
    /// At terrain positions; a later cell replaces an earlier one.
    std::vector<Blueprint::Cell> mCells;
};

} // namespace Brickvale
