#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/OrderedMap.h"

#include <cstdint>
#include <functional>

namespace Engine {
class Stream;
}

namespace Brickvale {

class ChunkCells;

/// The run-length records of all chunks that are loaded rather than generated, by chunk index. They are kept deflated,
/// as in the terrain stream, so a stream from outside takes no more memory than its own length.
/// Any number of threads may read it while none changes it.
class ChunkStore {
public:
    /// A record, ready to be stored.
    struct Packed {
        Engine::Bytes deflated;
        size_t recordLength = 0;
    };

    /// Any thread.
    static Packed Pack(const ChunkCells& cells);

    /// Changes whenever a record is put in or the store is cleared.
    uint64_t Revision() const { return mRevision; }

    size_t Count() const { return mRecords.Count(); }
    bool Contains(int64_t chunkIndex) const { return mRecords.Contains(chunkIndex); }

    /// The record must exist.
    Engine::Bytes Record(int64_t chunkIndex) const;
    /// The record as it is kept, or null; until the store changes.
    const Engine::Bytes* Deflated(int64_t chunkIndex) const { return mRecords.Find(chunkIndex); }
    /// A record from its deflated form. Any thread.
    static Engine::Bytes Inflated(Engine::ByteSpan deflated);

    /// A record for a place beyond the edge of the world is dropped.
    void Put(int64_t chunkIndex, Packed record);
    void Clear();
    /// Replaces the content by `other`'s.
    void Take(ChunkStore other);

    /// Writes the terrain stream (docs/formats.md).
    void Write(Engine::Stream& output) const;

    /// Replaces the content by a terrain stream's, checking its framing only: a record is inflated when it is needed.
    /// Throws `DataError`, and then keeps the records before the fault.
    void Read(Engine::Stream& input);
    /// Throws `DataError` where `Read` would, and reads nothing into memory.
    static void Check(Engine::Stream& input);

private:
    /// Calls `take`, if given, with each entry's chunk coordinates and deflated record.
    static void ReadEntries(Engine::Stream& input, const std::function<void(int32_t, int32_t, Engine::Bytes)>& take);

    Engine::OrderedMap<int64_t, Engine::Bytes> mRecords;
    uint64_t mRevision = 0;
};

} // namespace Brickvale
