// A first-generation chunk record:
//
//     int32 mark, int32 chunk x, int32 chunk z, int32 16, int32 64
//     uint32 array of 16 x 16 x 64 cells, x outer, then z, then y upwards

#include "engine/core/ParallelFor.h"
#include "engine/formats/Stream.h"
#include "storage/StreamHelpers.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"
#include "world/terrain/ConversionMapping.h"

#include <optional>
#include <span>

namespace Brickvale {

using namespace Engine;
using KVCommon::StreamHelpers::ReadInt32;

namespace {

constexpr int kLegacyHeight = 64;
// By the record layout, 16 x 16 x 64 makes 16384 cells, or 65536 bytes.
constexpr size_t kLegacyCellCount = size_t{ChunkCells::kColumnCount} * kLegacyHeight;

/// The cells of one record, checked before anything is done with them.
std::span<const uint32_t> ReadLegacyCells(Stream& input) {
    // The length is read only for the check and the error text. The stream then steps back over
    // it, because `ReadUInt32Array` reads the same prefix itself.
    const int32_t byteLength = ReadInt32(input);
    input.SetPosition(input.Position() - sizeof(byteLength));
    const std::span<const uint32_t> legacy = KVCommon::StreamHelpers::ReadUInt32Array(input);
    // An array longer than needed passes, and the conversion leaves its surplus cells unread.
    if (byteLength % sizeof(uint32_t) != 0 || legacy.size() < kLegacyCellCount) {
        throw DataError(fmt::format("A first-generation chunk record holds {} bytes of cells", byteLength));
    }
    return legacy;
}

// Needs at least `kLegacyCellCount` values. `next` runs straight through the record, so the loops
// must keep its order of x, then z, then y. Cells from height 64 up are not touched.
void ConvertLegacyCells(std::span<const uint32_t> legacy, const ConversionMapping::Map& mapping, ChunkCells& cells) {
    auto next = legacy.begin();
    for (int x = 0; x < ChunkCells::xdimS; ++x) {
        for (int z = 0; z < ChunkCells::zdimS; ++z) {
            for (int y = 0; y < kLegacyHeight; ++y, ++next) {
                // The mapping's keys carry no ink, so the ink is taken off for the lookup and put
                // back on the converted value. A value without an entry is copied whole.
                const auto converted = mapping.find(BlockValue::WithoutInk(*next));
                cells.mBlockData[ChunkCells::LocalIndex(x, y, z)] =
                    converted == mapping.end() ? *next
                                               : BlockValue::WithInk(converted->second, BlockValue::InkOf(*next));
            }
        }
    }
}

} // namespace

void ChunkTerrain::SaveLoadedChunks() {
    // The dirty chunks are gathered first so that each has a fixed slot in `records`. Packing can
    // then run in parallel without a lock, as each call writes its own slot.
    std::vector<Chunk3D*> dirty;
    for (const auto& [index, chunk] : chunkHashMap) {
        if (chunk->IsDirty) {
            dirty.push_back(chunk);
        }
    }
    std::vector<ChunkStore::Packed> records(dirty.size());
    ParallelFor(
        dirty.size(), [&](size_t i) { records[i] = dirty[i]->PackRecord(); }, multiThreading ? 0 : 1);
    // Storing stays on the calling thread, one record after another, since it follows the parallel
    // part.
    for (size_t i = 0; i < dirty.size(); ++i) {
        dirty[i]->Store(std::move(records[i]));
    }
}

void ChunkTerrain::SaveRLE(Stream& output) const {
    output.SetPosition(0);
    chunkStoreBuffers.Write(output);
}

void ChunkTerrain::LoadRLE(Stream& input, bool ignoreVolatile) {
    // Input that is not a file turns volatile mode on unless the caller opts out. Nothing here
    // turns it off again, so a later load from a file keeps the mode as it was.
    if (!ignoreVolatile && !input.IsFile()) {
        volatileMode = true;
    }
    chunkStoreBuffers.Read(input);
    TerrainStreamLoaded.Raise();
}

void ChunkTerrain::LoadRecords(ChunkStore records) {
    volatileMode = true;
    chunkStoreBuffers.Take(std::move(records));
    TerrainStreamLoaded.Raise();
}

void ChunkTerrain::ImportLegacyBlockData(Stream& input) {
    const ConversionMapping::Map mapping = ConversionMapping::CreateMapping(*materials);
    // Existing terrain goes before the first record is read, so input that fails partway leaves
    // only the records converted up to then.
    Clear();
    ReadLegacyBlockData(input, mapping, chunkStoreBuffers);
}

void ChunkTerrain::ReadLegacyBlockData(Stream& input, const ConversionMapping::Map& mapping, ChunkStore& store) {
    input.SetPosition(0);
    // A megabyte, which input that holds no whole record never needs.
    std::optional<ChunkCells> cells;
    // Runs until the input is used up; empty input stores nothing. The mark, width and height are
    // read only to move past them.
    while (input.Remaining() > 0) {
        [[maybe_unused]] const int32_t mark = ReadInt32(input);
        const int32_t chunkX = ReadInt32(input);
        const int32_t chunkZ = ReadInt32(input);
        [[maybe_unused]] const int32_t width = ReadInt32(input);
        [[maybe_unused]] const int32_t height = ReadInt32(input);
        const std::span<const uint32_t> legacy = ReadLegacyCells(input);
        // One set of cells serves all records. Each conversion overwrites the same 64 layers in
        // full, so nothing of the previous chunk remains.
        ConvertLegacyCells(legacy, mapping, cells ? *cells : cells.emplace());
        store.Put(GetIndexByChunkCoord(chunkX, chunkZ), ChunkStore::Pack(*cells));
    }
}

} // namespace Brickvale
