#include "engine/formats/MemoryStream.h"
#include "fuzz/world/FuzzWorld.h"

using namespace Brickvale;
using namespace Engine;

/// The input is tried as a terrain stream and as first-generation records. What was accepted must load again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkTerrain& terrain = Testing::FuzzWorld::Terrain();
    for (const bool isLegacy : {false, true}) {
        MemoryStream input(ByteSpan(data, size));
        try {
            isLegacy ? terrain.ImportLegacyBlockData(input) : terrain.LoadRLE(input);
        } catch (const DataError&) {
        }

        const size_t count = terrain.chunkStoreBuffers.Count();
        MemoryStream saved;
        terrain.SaveRLE(saved);
        saved.SetPosition(0);
        terrain.LoadRLE(saved);
        BV_ASSERT(terrain.chunkStoreBuffers.Count() == count);
    }
    return 0;
}
