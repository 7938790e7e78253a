/*
 * Gives every column the same fill, deep material up to the row below `baseHeight` and grass on
 * top, so one value serves the whole height map before the chunk is marked as loaded.
 */
#include "world/generators/FlatTerrainGen.h"

#include "world/chunk/Chunk3D.h"
#include "world/generators/GeneratedBlocks.h"

namespace TerrainGenerators {

using Brickvale::Chunk3D;

void FlatTerrainGen::GenerateChunk(Chunk3D& chunk) const {
    BeginChunk(chunk);
    for (int z = 0; z < Chunk3D::zdimS; ++z) {
        for (int x = 0; x < Chunk3D::xdimS; ++x) {
            chunk.FillColumn(x, z, 0, baseHeight - 1, deepDownMaterial);
            chunk.FillColumn(x, z, baseHeight, baseHeight, GeneratedBlocks::kGrass);
        }
    }
    chunk.heightMap.fill(baseHeight);
    chunk.chunkState = Chunk3D::ChunkState::BlockDataLoaded;
}

} // namespace TerrainGenerators
