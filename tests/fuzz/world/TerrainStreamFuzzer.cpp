#include "engine/formats/MemoryStream.h"
#include "fuzz/world/FuzzWorld.h"

#include <algorithm>
#include <optional>

using namespace Brickvale;
using namespace Engine;

namespace {

Bytes Saved(ChunkTerrain& terrain) {
    MemoryStream saved;
    terrain.SaveRLE(saved);
    return saved.TakeData();
}

/// What was accepted must load again as it was saved. A terrain stream keeps every entry as it came, so it is saved
/// again byte for byte.
void CheckSavesAgain(ChunkTerrain& terrain, std::optional<ByteSpan> accepted) {
    const size_t count = terrain.chunkStoreBuffers.Count();
    const Bytes saved = Saved(terrain);
    BV_ASSERT(!accepted || std::ranges::equal(*accepted, saved));
    MemoryStream again(saved);
    terrain.LoadRLE(again);
    BV_ASSERT(terrain.chunkStoreBuffers.Count() == count);
    BV_ASSERT(Saved(terrain) == saved);
}

} // namespace

/// The input is tried as a terrain stream and as first-generation records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkTerrain& terrain = Testing::FuzzWorld::Terrain();
    static int loads = 0;
    static const bool subscribed = [&terrain] {
        terrain.TerrainStreamLoaded.Subscribe(terrain, [] { ++loads; });
        return true;
    }();
    BV_ASSERT(subscribed);

    for (const bool isLegacy : {false, true}) {
        MemoryStream input(ByteSpan(data, size));
        const int loadsBefore = loads;
        bool accepted = true;
        try {
            isLegacy ? terrain.ImportLegacyBlockData(input) : terrain.LoadRLE(input);
        } catch (const DataError&) {
            accepted = false;
        }
        // A refused stream must not start a load; an import announces nothing either way.
        BV_ASSERT(isLegacy || (loads > loadsBefore) == accepted);
        if (accepted) {
            CheckSavesAgain(terrain, isLegacy ? std::nullopt : std::optional(ByteSpan(data, size)));
        }
    }
    return 0;
}
