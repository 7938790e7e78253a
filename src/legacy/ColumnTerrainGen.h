#pragma once

#include <cstdint>

namespace Brickvale {
class Chunk;
}

namespace TerrainGenerators {

/// Fills the cells of a first-generation chunk that has no record. What a seed gives must never change. Any thread,
/// one chunk at a time per call; the caller holds the chunk's `mBlockDataLock`.
class ColumnTerrainGen {
public:
    int baseHeight = 8;
    float baseTemperature = 20;
    uint32_t baseMaterialID = 3;
    uint32_t deepDownMaterial = 3;

    virtual ~ColumnTerrainGen() = default;

    virtual void GenerateChunk(Brickvale::Chunk& ch, int threadIndex) = 0;

protected:
    /// The first-generation chunk key, wrapped to 32 bits.
    static int32_t ChunkSeed(const Brickvale::Chunk& ch);
    /// The temperature of a column from its noise and height.
    static float Temperature(float noise, int height);
};

} // namespace TerrainGenerators
