/*
 * Gives tests a small world that is ready as soon as a call returns. Each method that starts,
 * moves or loads a world runs the terrain pipeline to its end, so blocks and light can be read
 * straight afterwards.
 */
#include "support/world/WorldTest.h"

#include "content/blocks/BlockCatalogue.h"
#include "engine/formats/MemoryStream.h"
#include "world/generators/TerrainGenBase.h"

namespace Testing {

using namespace Brickvale;
using namespace Engine;

WorldTest::WorldTest()
    : materials(AddBlockCatalogue(root)), target(root.AddChild("Target")), world(AddTerrain(root, materials)),
      terrain(world.terrain) {
    // One cell above the grass, at (8, 9, 8).
    target.SetLocalPosition({8, kFlatGround + 1, 8});
    terrain.target = target;
    terrain.visibilityRange = 1;
}

void WorldTest::StartWorld(Generator generator, int range, int32_t seed) {
    terrain.Clear();
    terrain.visibilityRange = range;
    terrain.seed = seed;
    // The enumerator is the index, so `Generator` must keep the order of `world.generators`.
    terrain.terrainGenerator = world.generators.at(static_cast<size_t>(generator));
    terrain.terrainGenerator->Init(terrain);
    terrain.FinishPipelineDirect();
}

void WorldTest::MoveTo(Vector3 position) {
    target.SetLocalPosition(position);
    terrain.FinishPipelineDirect();
}

// From (0, 0, 0) to (1, 2, 0) this sets 2 x 3 x 1 = 6 cells. If a low coordinate exceeds its high
// one, nothing is set.
void WorldTest::Fill(Vector3Int low, Vector3Int high, uint32_t cell) {
    for (int z = low.z; z <= high.z; ++z) {
        for (int x = low.x; x <= high.x; ++x) {
            for (int y = low.y; y <= high.y; ++y) {
                terrain.SetBlock(ToFloat(Vector3Int(x, y, z)), cell);
            }
        }
    }
}

int WorldTest::LightAt(Vector3 position, int channel) const {
    const Chunk3D* chunk = terrain.GetChunkByPos(position);
    BV_ASSERT(chunk);
    return LightValue::Level(chunk->GetLight(position), channel);
}

Bytes WorldTest::SaveTerrain() {
    MemoryStream stream;
    // Edits in loaded chunks have to be saved first, so that the stream written next holds them.
    terrain.SaveLoadedChunks();
    terrain.SaveRLE(stream);
    return stream.TakeData();
}

void WorldTest::LoadTerrain(const Bytes& stream) {
    MemoryStream input(stream);
    terrain.Clear();
    terrain.LoadRLE(input, true);
    terrain.FinishPipelineDirect();
}

} // namespace Testing
