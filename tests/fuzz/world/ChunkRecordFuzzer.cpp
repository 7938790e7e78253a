#include "engine/formats/MemoryStream.h"
#include "fuzz/world/FuzzWorld.h"

#include <algorithm>
#include <vector>

using namespace Brickvale;
using namespace Engine;

/// Whatever a record holds must survive being stored again: the cells, and the heights that players are placed by.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkTerrain& terrain = Testing::FuzzWorld::Terrain();
    Chunk3D& chunk = *terrain.GetChunkByPos({});
    chunk.Init(terrain, 0, 0, chunk.mChunkIndex);
    const bool whole = chunk.LoadFromRLEStream({data, size});
    BV_ASSERT(whole || size < Chunk3D::kMaxRecordSize);

    MemoryStream stored;
    Chunk3D::CompressRLE(stored, chunk);
    // Kept in a plain array: copying the cells' own kind of array goes cell by cell, and took most of each run.
    static std::vector<uint32_t> cells;
    cells.assign(chunk.mBlockData.begin(), chunk.mBlockData.end());
    const auto heights = chunk.heightMap;
    // The row above the world counts too, as the stored border row that it is.
    for (int column = 0; column < ChunkCells::kColumnCount; ++column) {
        const int height = heights[column];
        BV_ASSERT(height >= -1 && height <= ChunkCells::ydimS);
        BV_ASSERT(height < 0 || BlockValue::WithoutInk(chunk.mBlockData[ChunkCells::LocalIndex(
                                    column % ChunkCells::xdimS, height, column / ChunkCells::xdimS)]) != 0);
    }
    BV_ASSERT(stored.Length() <= Chunk3D::kMaxRecordSize && chunk.LoadFromRLEStream(stored.Data()));
    BV_ASSERT(std::ranges::equal(chunk.mBlockData, cells) && chunk.heightMap == heights);
    return 0;
}
