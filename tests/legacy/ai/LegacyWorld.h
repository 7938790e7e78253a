#pragma once

#include "content/blocks/BlockCatalogue.h"
#include "legacy/BlockTerrain.h"
#include "legacy/Chunk.h"
#include "support/EngineTest.h"
#include "world/materials/Materials.h"

namespace Testing {

/// A first-generation terrain whose chunks are made and filled by hand, without its pipeline.
class LegacyWorldTest : public EngineTest {
protected:
    /// Values of the block catalogue.
    static constexpr uint32_t kSoil = 3;
    static constexpr uint32_t kWater = 9;
    static constexpr uint32_t kSlab = 414;
    /// The top of the ground of `FlatChunk`; cells to walk in are one above.
    static constexpr int kGround = 4;

    LegacyWorldTest() {
        terrain.materials = materials;
        terrain.useMultiThreading = false;
        terrain.update = false;
        Brickvale::Chunk::materials = &materials;
    }

    /// A chunk of soil up to `kGround`, holding its cells.
    Brickvale::Chunk& FlatChunk(int chunkX, int chunkZ,
                                Brickvale::Chunk::ChunkState state = Brickvale::Chunk::ChunkState::BlockDataLoaded) {
        using Brickvale::Chunk;
        Chunk& chunk = terrain.GetNode().AddChild("Chunk").AddComponent<Chunk>();
        const int64_t key = Brickvale::BlockTerrain::GetIndexByChunkCoord(chunkX, chunkZ);
        chunk.Init(terrain, chunkX, 0, chunkZ, key);
        for (int z = 0; z < Chunk::zdim; ++z) {
            for (int x = 0; x < Chunk::xdim; ++x) {
                for (int y = 0; y <= kGround; ++y) {
                    chunk.mBlockData[Chunk::get1DIndex(x, y, z)] = kSoil;
                }
            }
        }
        chunk.SetChunkState(state);
        terrain.mChunkHashMap[key] = &chunk;
        terrain.visibleChunkIndeces.insert(key);
        return chunk;
    }

    /// Writes a cell of a held chunk directly.
    void Set(int x, int y, int z, uint32_t value) {
        Brickvale::Chunk* chunk = nullptr;
        ASSERT_TRUE(terrain.GetChunkNormalizedPosition(x, y, z, chunk));
        chunk->mBlockData[Brickvale::Chunk::get1DIndex(x + 1, y, z + 1)] = value;
    }

    /// A wall two cells high on the ground, which no one walks through.
    void Wall(int x, int z) {
        Set(x, kGround + 1, z, kSoil);
        Set(x, kGround + 2, z, kSoil);
    }

    Brickvale::Materials& materials = Brickvale::AddBlockCatalogue(root);
    Brickvale::BlockTerrain& terrain = root.AddChild("Terrain").AddComponent<Brickvale::BlockTerrain>();
};

} // namespace Testing
