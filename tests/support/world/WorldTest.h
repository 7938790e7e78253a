#pragma once

#include "content/biomes/TerrainBuilder.h"
#include "support/EngineTest.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

namespace Testing {

/// Values of the block catalogue.
namespace Blocks {
inline constexpr uint32_t kSoil = 3;
inline constexpr uint32_t kStone = 7;
inline constexpr uint32_t kWater = 9;
inline constexpr uint32_t kLog = 17;
inline constexpr uint32_t kLeaves = 18;
inline constexpr uint32_t kGlass = 20;
inline constexpr uint32_t kTorch = 50;
inline constexpr uint32_t kPillar = 66;
inline constexpr uint32_t kLamp = 89;
inline constexpr uint32_t kPumpkinLantern = 96;
inline constexpr uint32_t kStairs = 404;
inline constexpr uint32_t kSlab = 414;
inline constexpr uint32_t kSlope = 424;
inline constexpr uint32_t kDoor = 440;
inline constexpr uint32_t kFence = 460;
inline constexpr uint32_t kFlower = 556;
inline constexpr uint32_t kIvy = 700;
inline constexpr uint32_t kWire = 896;
inline constexpr uint32_t kSwitch = 897 + 1024;
inline constexpr uint32_t kBulb = 898 + 1024;
inline constexpr uint32_t kSensor = 899 + 1024;
inline constexpr uint32_t kPickAxe = 960;
inline constexpr uint32_t kLighter = 961;
inline constexpr uint32_t kPaint = 963;
inline constexpr uint32_t kSheep = 1000;
} // namespace Blocks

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
