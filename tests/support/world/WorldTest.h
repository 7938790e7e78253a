#pragma once

#include "content/biomes/TerrainBuilder.h"
#include "support/EngineTest.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

namespace Testing {

/// The game's block catalogue, terrain and generators, without the rest of the game.
class WorldTest : public EngineTest {
protected:
    enum class Generator { Biome, Flat, Legacy };

    /// The y of the flat world's grass.
    static constexpr int kFlatGround = 8;

    WorldTest();

    /// Clears the terrain, and streams a new world in round `target`. Range 4 loads 5 x 5 chunks and shows 3 x 3.
    void StartWorld(Generator generator = Generator::Flat, int range = 4, int32_t seed = 3);

    /// Moves the target, and lets the pipeline catch up.
    void MoveTo(Engine::Vector3 position);

    /// Sets every cell of the box between two corners, both included.
    void Fill(Engine::Vector3Int low, Engine::Vector3Int high, uint32_t cell);

    /// One `LightValue` channel of a cell, which must be loaded.
    int LightAt(Engine::Vector3 position, int channel) const;

    /// The terrain stream with all edits so far.
    Engine::Bytes SaveTerrain();
    /// Clears the terrain and streams the saved one in.
    void LoadTerrain(const Engine::Bytes& stream);

    Brickvale::Materials& materials;
    Engine::Node& target;
    Brickvale::TerrainObjects world;
    Brickvale::ChunkTerrain& terrain;
};

} // namespace Testing
