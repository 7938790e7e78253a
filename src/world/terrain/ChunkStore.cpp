// The terrain stream:
//
//     uint8 version (0), int32 16, int32 512, int32 16, int32 count
//     count times: int32 chunk x, int32 chunk z, int32 length, that many bytes of a deflated run-length record

#include "world/terrain/ChunkStore.h"

#include "engine/formats/Deflate.h"
#include "engine/formats/MemoryStream.h"
#include "storage/StreamHelpers.h"
#include "world/chunk/Chunk3D.h"
#include "world/terrain/ChunkTerrain.h"

#include <algorithm>

namespace Brickvale {

using namespace Engine;
using namespace KVCommon::StreamHelpers;

namespace {

constexpr uint8_t kVersion = 0;

/// Chunk x, chunk z, the length and at least one byte of data.
constexpr size_t kSmallestEntry = 3 * sizeof(int32_t) + 1;

/// A stream of another version or of other chunk sizes is damaged: read as ours it would load as an empty world,
/// which the next save would write over the file.
void ReadHeader(Stream& input) {
    if (input.Remaining() < 1 || ReadByte(input) != kVersion) {
        throw DataError("The terrain stream is of an unknown version");
    }
    const int32_t width = ReadInt32(input);
    const int32_t height = ReadInt32(input);
    const int32_t depth = ReadInt32(input);
    if (width != ChunkCells::xdimS || height != ChunkCells::ydimS || depth != ChunkCells::zdimS) {
        throw DataError(
            fmt::format("The terrain stream is made of chunks of {} x {} x {} cells", width, height, depth));
    }
}

/// The number of entries, which the bytes left must be able to hold.
int32_t ReadCount(Stream& input) {
    const int32_t count = ReadInt32(input);
    if (count < 0 || static_cast<size_t>(count) > input.Remaining() / kSmallestEntry) {
        throw DataError(fmt::format("The terrain stream claims {} chunks in {} bytes", count, input.Remaining()));
    }
    return count;
}

} // namespace

ChunkStore::Packed ChunkStore::Pack(const ChunkCells& cells) {
    MemoryStream record;
    Chunk3D::CompressRLE(record, cells);
    return {Deflate(record.Data()), record.Length()};
}

Bytes ChunkStore::Record(int64_t chunkIndex) const {
    const Bytes* deflated = mRecords.Find(chunkIndex);
    BV_ASSERT(deflated);
    return Inflated(*deflated);
}

Bytes ChunkStore::Inflated(ByteSpan deflated) {
    return Inflate(deflated, Chunk3D::kMaxRecordSize);
}

void ChunkStore::Write(Stream& output) const {
    WriteByte(output, kVersion);
    WriteInt32(output, ChunkCells::xdimS);
    WriteInt32(output, ChunkCells::ydimS);
    WriteInt32(output, ChunkCells::zdimS);
    WriteInt32(output, static_cast<int32_t>(mRecords.Count()));
    for (const auto& [index, deflated] : mRecords) {
        const Vector2Int chunk = ChunkTerrain::GetChunkCoordByIndex(index);
        WriteInt32(output, chunk.x);
        WriteInt32(output, chunk.y);
        WriteByteArray(output, deflated);
    }
}

void ChunkStore::Read(Stream& input) {
    Clear();
    ReadEntries(input, [this](int32_t chunkX, int32_t chunkZ, Bytes deflated) {
        // A record is inflated only when its chunk is first needed, which bounds the work by the area in view rather
        // than by the stream; one that is damaged then loads as air and is kept as it came (see TerrainPipeline).
        Put(ChunkTerrain::GetIndexByChunkCoord(chunkX, chunkZ), {std::move(deflated), 0});
    });
}

void ChunkStore::Check(Stream& input) {
    ReadEntries(input, {});
}

void ChunkStore::ReadEntries(Stream& input, const std::function<void(int32_t, int32_t, Bytes)>& take) {
    ReadHeader(input);
    const int32_t count = ReadCount(input);
    // The store holds one record per chunk of the world, so an entry beyond the edge or a second one for a chunk would
    // be lost at the next save. Our writer makes neither.
    std::vector<int64_t> indices;
    for (int32_t remaining = count; remaining > 0; --remaining) {
        const int32_t chunkX = ReadInt32(input);
        const int32_t chunkZ = ReadInt32(input);
        const int32_t length = ReadInt32(input);
        if (length <= 0 || static_cast<size_t>(length) > input.Remaining()) {
            throw DataError(fmt::format("The terrain stream has {} bytes for chunk {} / {}, of {} left", length, chunkX,
                                        chunkZ, input.Remaining()));
        }
        const int64_t index = ChunkTerrain::GetIndexByChunkCoord(chunkX, chunkZ);
        if (index == ChunkTerrain::kNoChunk) {
            throw DataError(
                fmt::format("The terrain stream holds chunk {} / {}, beyond the edge of the world", chunkX, chunkZ));
        }
        indices.push_back(index);
        if (take) {
            take(chunkX, chunkZ, input.ReadBytes(static_cast<size_t>(length)));
        } else {
            input.SetPosition(input.Position() + static_cast<size_t>(length));
        }
    }
    // Entries that a damaged count leaves out would be lost at the next save.
    if (input.Remaining() > 0) {
        throw DataError(fmt::format("The terrain stream goes on for {} bytes after its last chunk", input.Remaining()));
    }
    std::ranges::sort(indices);
    if (const auto twice = std::ranges::adjacent_find(indices); twice != indices.end()) {
        const Vector2Int chunk = ChunkTerrain::GetChunkCoordByIndex(*twice);
        throw DataError(fmt::format("The terrain stream holds chunk {} / {} twice", chunk.x, chunk.y));
    }
}

void ChunkStore::Put(int64_t chunkIndex, Packed record) {
    if (chunkIndex != ChunkTerrain::kNoChunk) {
        mRecords[chunkIndex] = std::move(record.deflated);
        ++mRevision;
    }
}

void ChunkStore::Take(ChunkStore other) {
    mRecords = std::move(other.mRecords);
    ++mRevision;
}

void ChunkStore::Clear() {
    mRecords.Clear();
    ++mRevision;
}

} // namespace Brickvale
