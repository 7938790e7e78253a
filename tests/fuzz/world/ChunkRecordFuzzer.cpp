#include "engine/formats/MemoryStream.h"
#include "fuzz/world/FuzzWorld.h"
#include "world/chunk/MBO.h"

using namespace Brickvale;
using namespace Engine;

/// Whatever a record holds must be safe to light and to mesh, and must survive being stored again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkTerrain& terrain = Testing::FuzzWorld::Terrain();
    Chunk3D& chunk = *terrain.GetChunkByPos({});
    chunk.Init(terrain, 0, 0, chunk.mChunkIndex);
    chunk.LoadFromRLEStream({data, size});

    MemoryStream stored;
    Chunk3D::CompressRLE(stored, chunk);
    const std::vector<uint32_t> cells = chunk.mBlockData;
    BV_ASSERT(stored.Length() <= Chunk3D::kMaxRecordSize && chunk.LoadFromRLEStream(stored.Data()));
    BV_ASSERT(chunk.mBlockData == cells);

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
