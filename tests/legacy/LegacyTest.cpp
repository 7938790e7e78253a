/*
 * Builds the terrain fixture and steps it until a start or a write has settled. Start sets the
 * generator, range and worker flag before Init, and both Start and Put end in Settle, so light can
 * be read right afterwards.
 */
#include "LegacyTest.h"

#include "world/chunk/ChunkCells.h"

namespace Testing {

using namespace Brickvale;
using namespace Engine;

LegacyTest::LegacyTest()
    : materials(AddBlockCatalogue(root)), target(root.AddChild("Target")),
      terrain(root.AddChild("BlockTerrain").AddComponent<BlockTerrain>()) {
    terrain.materials = materials;
    terrain.activeTargets = {target};
    target.SetLocalPosition({8, 20, 8});
}

void LegacyTest::Start(TerrainGenerationType generator, int range, bool workers) {
    terrain.mChunkGenerationType = generator;
    terrain.visibilityRange = range;
    terrain.useMultiThreading = workers;
    terrain.Init();
    EXPECT_TRUE(Settle());
}

bool LegacyTest::Settle(int maxFrames) {
    if (terrain.useMultiThreading) {
        // The workers run in real time; the terrain's own flush waits for them.
        constexpr int64_t kFlushLimitMs = 60'000;
        terrain.FlushWorkingQueues(kFlushLimitMs);
    }
    // One frame runs before the first check, since a write not yet taken up could leave Loading
    // false.
    Step();
    return StepUntil([&] { return !terrain.Loading(); }, maxFrames);
}

void LegacyTest::Put(Vector3 position, uint32_t cell) {
    terrain.SetBlock(position, cell);
    EXPECT_TRUE(Settle());
}

int LegacyTest::LightAt(Vector3 position, int channel) const {
    const Chunk* chunk = terrain.GetChunkByPos(position);
    EXPECT_NE(chunk, nullptr);
    // A chunk that isn't held is reported as a failure above and gives -1, not a null dereference.
    return chunk ? LightValue::Level(chunk->GetLight(position), channel) : -1;
}

} // namespace Testing
