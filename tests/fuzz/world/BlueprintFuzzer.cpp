#include "engine/formats/MemoryStream.h"
#include "fuzz/world/FuzzWorld.h"

using namespace Brickvale;
using namespace Engine;

/// Whatever is read, even from a record that ends early, must be safe to paste.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkTerrain& terrain = Testing::FuzzWorld::Terrain();
    Blueprint blueprint;
    MemoryStream input(ByteSpan(data, size));
    try {
        blueprint.Load(input);
    } catch (const DataError&) {
    }

    Chunk3D& chunk = *terrain.GetChunkByPos({});
    chunk.Init(terrain, 0, 0, chunk.mChunkIndex);
    terrain.terrainGenerator->PasteBlueprint(chunk, {8, 8, 8}, blueprint, Quaternion::FromEuler(0, 90, 0));
    return 0;
}
