#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Error.h"

#include <cstddef>

namespace Engine {

/// A stream ended before it had delivered what its format promised.
class EndOfStreamError : public DataError {
public:
    EndOfStreamError() : DataError("Unable to read beyond the end of the stream.") {}
};

/// A sequence of bytes with one position for reading and writing. One thread at a time.
/// The position may lie beyond the end: reads there deliver nothing, and a write fills the gap with zeros.
class Stream {
public:
    virtual ~Stream() = default;

    /// Returns the number of bytes delivered, which is less than asked for only at the end.
    virtual size_t Read(std::span<uint8_t> target) = 0;
    /// Throws SystemError if the stream is read-only or the disk is full.
    virtual void Write(ByteSpan bytes) = 0;

    virtual size_t Position() const = 0;
    virtual void SetPosition(size_t position) = 0;
    virtual size_t Length() const = 0;

    virtual bool CanWrite() const = 0;
    virtual bool IsFile() const { return false; }

    virtual void Flush() {}
    /// Flushes and gives up what the stream holds of the system. Unlike the destructor, it reports a failure.
    virtual void Close() {}

    /// The number of bytes between the position and the end.
    size_t Remaining() const;

    /// The next byte, or -1 at the end.
    int ReadByte();
    void WriteByte(uint8_t byte) { Write({&byte, 1}); }

    /// Fills `target` or throws EndOfStreamError.
    void ReadExactly(std::span<uint8_t> target);
    /// Throws EndOfStreamError before allocating if fewer remain, so `count` may come from outside.
    Bytes ReadBytes(size_t count);
    Bytes ReadToEnd() { return ReadBytes(Remaining()); }

protected:
    Stream() = default;
    Stream(const Stream&) = default;
    Stream& operator=(const Stream&) = default;
};

} // namespace Engine
