#include "engine/formats/MemoryStream.h"
#include "fuzz/world/FuzzWorld.h"

using namespace Brickvale;
using namespace Engine;

/// Whatever is read, even from a record that ends early, must be safe to paste, and a whole record saves again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkTerrain& terrain = Testing::FuzzWorld::Terrain();
    Blueprint blueprint;
    MemoryStream input(ByteSpan(data, size));
    bool read = false;
    try {
        blueprint.Load(input);
        read = blueprint.version == 0;
    } catch (const DataError&) {
    }
    if (read) {
        // What is read is written again as it was read.
        MemoryStream saved;
        blueprint.Save(saved);
        saved.SetPosition(0);
        Blueprint reread;
        reread.Load(saved);
        MemoryStream savedAgain;
        reread.Save(savedAgain);
        BV_ASSERT(reread.data.size() == blueprint.data.size() && savedAgain.Data() == saved.Data());
    }

    Chunk3D& chunk = *terrain.GetChunkByPos({});
    chunk.Init(terrain, 0, 0, chunk.mChunkIndex);
    terrain.terrainGenerator->PasteBlueprint(chunk, {8, 8, 8}, blueprint, Quaternion::FromEuler(0, 90, 0));
    return 0;
}
