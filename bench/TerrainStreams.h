#pragma once

#include "engine/formats/Deflate.h"
#include "engine/formats/MemoryStream.h"
#include "storage/StreamHelpers.h"
#include "world/chunk/ChunkCells.h"

#include <functional>

/// A terrain stream of `records` chunks in a square round the origin; `deflatedRecord` gives each entry's data.
inline Engine::Bytes SquareOfRecords(int records, const std::function<Engine::Bytes(int entry)>& deflatedRecord) {
    using namespace KVCommon::StreamHelpers;
    Engine::MemoryStream stream;
    WriteByte(stream, 0);
    for (const int32_t size :
         {Brickvale::ChunkCells::xdimS, Brickvale::ChunkCells::ydimS, Brickvale::ChunkCells::zdimS}) {
        WriteInt32(stream, size);
    }
    WriteInt32(stream, records);
    int side = 1;
    while (side * side < records) {
        ++side;
    }
    for (int entry = 0; entry < records; ++entry) {
        WriteInt32(stream, entry % side - side / 2);
        WriteInt32(stream, entry / side - side / 2);
        WriteByteArray(stream, deflatedRecord(entry));
    }
    return stream.TakeData();
}

/// A terrain stream of `records` chunks in a square round the origin, each with the largest record there is: every
/// cell differs from the one above it.
inline Engine::Bytes LargestRecordsStream(int records) {
    using namespace KVCommon::StreamHelpers;
    constexpr uint32_t kStone = 1;
    constexpr uint32_t kDirt = 2;
    Engine::MemoryStream record;
    for (int column = 0; column < Brickvale::ChunkCells::kColumnCount; ++column) {
        for (int row = 0; row < Brickvale::ChunkCells::ydim; ++row) {
            WriteInt16(record, 1);
            WriteUInt32(record, row % 2 == 0 ? kStone : kDirt);
        }
    }
    const Engine::Bytes deflated = Engine::Deflate(record.Data());
    return SquareOfRecords(records, [&deflated](int) { return deflated; });
}
