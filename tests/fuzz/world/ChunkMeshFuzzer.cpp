/*
 * Loads arbitrary bytes as a chunk record, then lights and meshes the chunk; no result is
 * compared, so only a failure inside these calls counts.
 */
#include "fuzz/world/FuzzWorld.h"
#include "world/chunk/MBO.h"

using namespace Brickvale;
using namespace Engine;

/// Whatever a record holds must be safe to light and to mesh.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkTerrain& terrain = Testing::FuzzWorld::Terrain();
    Chunk3D& chunk = *terrain.GetChunkByPos({});
    // The terrain is shared between inputs, so the chunk is reset first.
    chunk.Init(terrain, 0, 0, chunk.mChunkIndex);
    chunk.LoadFromRLEStream({data, size});

    chunk.InitSunlight();
    for (int channel = 0; channel < LightValue::kChannelCount; ++channel) {
        chunk.PropagateLight(channel);
    }
    static MBO buffer;
    for (int level = 0; level < Chunk3D::kLevelCount; ++level) {
        chunk.Build(buffer, level);
    }
    return 0;
}
