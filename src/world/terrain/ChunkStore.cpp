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

namespace Brickvale {

using namespace Engine;
using namespace KVCommon::StreamHelpers;

namespace {

constexpr uint8_t kVersion = 0;

/// The version and the three dimensions, which readers skip.
constexpr size_t kHeaderSize = 1 + 3 * sizeof(int32_t);

} // namespace

ChunkStore::Packed ChunkStore::Pack(const ChunkCells& cells) {
    MemoryStream record;
    Chunk3D::CompressRLE(record, cells);
    return {Deflate(record.Data()), record.Length()};
}

Bytes ChunkStore::Record(int64_t chunkIndex) const {
    const Bytes* deflated = mRecords.Find(chunkIndex);
    BV_ASSERT(deflated);
    return Inflate(*deflated, Chunk3D::kMaxRecordSize);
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
    input.ReadBytes(kHeaderSize);
    for (int32_t remaining = ReadInt32(input); remaining > 0; --remaining) {
        const int32_t chunkX = ReadInt32(input);
        const int32_t chunkZ = ReadInt32(input);
        Bytes deflated = ReadByteArray(input);
        if (deflated.empty()) {
            throw DataError(fmt::format("The terrain stream has no data for chunk {} / {}", chunkX, chunkZ));
        }
        // Damage is to show now, while the load can still be refused.
        const size_t recordLength = Inflate(deflated, Chunk3D::kMaxRecordSize).size();
        Put(ChunkTerrain::GetIndexByChunkCoord(chunkX, chunkZ), {std::move(deflated), recordLength});
    }
}

void ChunkStore::Put(int64_t chunkIndex, Packed record) {
    if (chunkIndex != ChunkTerrain::kNoChunk) {
        mRecords[chunkIndex] = std::move(record.deflated);
        ++mRevision;
    }
}

void ChunkStore::Clear() {
    mRecords.Clear();
    ++mRevision;
}

} // namespace Brickvale
