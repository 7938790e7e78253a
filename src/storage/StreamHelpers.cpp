/*
 * Moves numbers, strings, colours and arrays between memory and a Stream. Scalars pass through
 * KVBitConverter, while arrays and written vectors are copied as raw memory. A prefixed array is
 * read through ReadPrefix, which compares the count with what the stream still holds before
 * ReadElements allocates. Whole streams become Base64 or DEFLATE data through GetBytes, which
 * rewinds the stream and leaves it at its end. The state kept between calls is the scratch
 * vectors, held per thread, and an atomic counter for dump files.
 */
#include "storage/StreamHelpers.h"

#include "engine/core/Text.h"
#include "engine/core/Utf16.h"
#include "engine/formats/Deflate.h"
#include "engine/formats/Encoding.h"
#include "engine/formats/FileStream.h"
#include "storage/KVBitConverter.h"
#include "storage/KVPlatformSpecific.h"

#include <fmt/format.h>

#include <atomic>
#include <limits>

using namespace Engine;

namespace KVCommon::StreamHelpers {
namespace {

// Arrays are transferred as they lie in memory.
static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16 && sizeof(Color32) == 4);

constexpr size_t kIntegerSize = 4;
/// No bound but what the stream holds.
constexpr size_t kAnyElementCount = std::numeric_limits<size_t>::max() / kIntegerSize;

template <typename T>
T ReadNumber(Stream& stream) {
    std::array<uint8_t, sizeof(T)> bytes;
    stream.ReadExactly(bytes);
    return KVBitConverter::To<T>(bytes);
}

/// Reads a prefix that counts units of `unitSize` bytes, all of which the stream must still hold.
size_t ReadPrefix(Stream& stream, size_t unitSize) {
    const int32_t count = ReadInt32(stream);
    // The sign is tested first, since a negative count would turn into a huge size_t. Dividing
    // what remains, instead of multiplying the count, cannot overflow: with 10 bytes left and
    // units of 4, a count of 2 passes and 3 throws.
    if (count < 0 || static_cast<size_t>(count) > stream.Remaining() / unitSize) {
        throw EndOfStreamError();
    }
    return static_cast<size_t>(count);
}

// `count` is in the unit of the array's format, elements or bytes. The limit is tested before
// anything is written: 536,870,912 integers need 2,147,483,648 bytes, one more than an int32
// holds.
void WritePrefix(Stream& stream, size_t count) {
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("The array is too long for its length prefix.");
    }
    WriteInt32(stream, static_cast<int32_t>(count));
}

template <typename T>
void ReadElements(Stream& stream, std::vector<T>& elements, size_t count) {
    // The vector grows before the read, so callers must already have compared `count` with the
    // bytes that remain.
    elements.resize(count);
    stream.ReadExactly({reinterpret_cast<uint8_t*>(elements.data()), count * sizeof(T)});
}

template <typename T>
void WriteElements(Stream& stream, std::span<const T> elements) {
    stream.Write({reinterpret_cast<const uint8_t*>(elements.data()), elements.size_bytes()});
}

template <typename T>
std::vector<T> ReadCounted(Stream& stream) {
    std::vector<T> elements;
    ReadElements(stream, elements, ReadPrefix(stream, sizeof(T)));
    return elements;
}

template <typename T>
void WriteCounted(Stream& stream, std::span<const T> elements) {
    WritePrefix(stream, elements.size());
    WriteElements(stream, elements);
}

/// Arrays of 32-bit integers count their bytes rather than their elements. Bytes past the last whole element stay
/// unread.
template <typename T>
void ReadByteCounted(Stream& stream, std::vector<T>& elements, size_t maxElements = kAnyElementCount) {
    static_assert(sizeof(T) == kIntegerSize);
    const size_t byteCount = ReadPrefix(stream, 1);
    // `kAnyElementCount` is the largest size_t divided by 4, so this product cannot wrap around.
    if (byteCount > maxElements * kIntegerSize) {
        throw DataError(fmt::format("An array of {} bytes is too long.", byteCount));
    }
    // The division rounds down: a prefix of 10 gives two elements, and the next read begins at the
    // two bytes left over.
    ReadElements(stream, elements, byteCount / kIntegerSize);
}

template <typename T>
void WriteByteCounted(Stream& stream, std::span<const T> elements) {
    static_assert(sizeof(T) == kIntegerSize);
    WritePrefix(stream, elements.size_bytes());
    WriteElements(stream, elements);
}

template <typename T>
std::span<const T> ReadIntoScratch(Stream& stream) {
    // One vector exists per thread and per T, so reading signed integers leaves an earlier span of
    // unsigned ones intact. The element limit keeps its content to 1 MiB.
    thread_local std::vector<T> scratch;
    ReadByteCounted(stream, scratch, kMaxScratchElements);
    return scratch;
}

Color ColorOfBytes(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    constexpr float kFull = 255.0f;
    return {red / kFull, green / kFull, blue / kFull, alpha / kFull};
}

} // namespace

// A result of 255 can be a real byte or the end; a caller that must tell them apart has to look at
// Remaining first.
uint8_t ReadByte(Stream& stream) {
    return static_cast<uint8_t>(stream.ReadByte());
}

int16_t ReadInt16(Stream& stream) {
    return ReadNumber<int16_t>(stream);
}

int32_t ReadInt32(Stream& stream) {
    return ReadNumber<int32_t>(stream);
}

uint32_t ReadUInt32(Stream& stream) {
    return ReadNumber<uint32_t>(stream);
}

int64_t ReadInt64(Stream& stream) {
    return ReadNumber<int64_t>(stream);
}

float ReadFloat(Stream& stream) {
    return ReadNumber<float>(stream);
}

double ReadDouble(Stream& stream) {
    return ReadNumber<double>(stream);
}

std::string ReadString(Stream& stream) {
    return Text::Sanitize(AsText(ReadByteArray(stream)));
}

// Braces make the calls run from left to right, so x is read before y; in parentheses the order
// would be unspecified. The larger vectors rely on this too.
Vector2 ReadVector2(Stream& stream) {
    return Vector2{ReadFloat(stream), ReadFloat(stream)};
}

Vector3 ReadVector3(Stream& stream) {
    return Vector3{ReadFloat(stream), ReadFloat(stream), ReadFloat(stream)};
}

Vector4 ReadVector4(Stream& stream) {
    return Vector4{ReadFloat(stream), ReadFloat(stream), ReadFloat(stream), ReadFloat(stream)};
}

Quaternion ReadQuaternion(Stream& stream) {
    const Vector4 parts = ReadVector4(stream);
    return {parts.x, parts.y, parts.z, parts.w};
}

void WriteByte(Stream& stream, uint8_t value) {
    stream.WriteByte(value);
}

void WriteInt16(Stream& stream, int16_t value) {
    stream.Write(KVBitConverter::GetBytes(value));
}

void WriteInt32(Stream& stream, int32_t value) {
    stream.Write(KVBitConverter::GetBytes(value));
}

void WriteUInt32(Stream& stream, uint32_t value) {
    stream.Write(KVBitConverter::GetBytes(value));
}

void WriteInt64(Stream& stream, int64_t value) {
    stream.Write(KVBitConverter::GetBytes(value));
}

void WriteFloat(Stream& stream, float value) {
    stream.Write(KVBitConverter::GetBytes(value));
}

void WriteDouble(Stream& stream, double value) {
    stream.Write(KVBitConverter::GetBytes(value));
}

void WriteString(Stream& stream, std::string_view value) {
    WriteByteArray(stream, AsBytes(value));
}

// A span of one element writes the struct's 8 bytes without a prefix. ReadVector2 can fetch them
// float by float because the size assertion rules out padding.
void WriteVector2(Stream& stream, const Vector2& value) {
    WriteElements<Vector2>(stream, {&value, 1});
}

void WriteVector3(Stream& stream, const Vector3& value) {
    WriteElements<Vector3>(stream, {&value, 1});
}

void WriteVector4(Stream& stream, const Vector4& value) {
    WriteElements<Vector4>(stream, {&value, 1});
}

void WriteQuaternion(Stream& stream, const Quaternion& value) {
    WriteVector4(stream, {value.x, value.y, value.z, value.w});
}

// The bytes 255, 51, 0, 0 give an opaque colour with red 0.2. Alpha comes first here but last in
// ReadColorArray, so the two formats cannot be exchanged.
Color ReadColor(Stream& stream) {
    std::array<uint8_t, 4> bytes;
    stream.ReadExactly(bytes);
    const auto [alpha, red, green, blue] = bytes;
    return ColorOfBytes(red, green, blue, alpha);
}

std::vector<Color> ReadColorArray(Stream& stream, size_t length) {
    // The length comes from the caller and not from a prefix, so the check that ReadPrefix makes
    // is needed here, before memory is allocated.
    if (length > stream.Remaining() / sizeof(Color32)) {
        throw EndOfStreamError();
    }
    std::vector<Color32> packed;
    ReadElements(stream, packed, length);

    std::vector<Color> colors;
    colors.reserve(length);
    for (const Color32 color : packed) {
        colors.push_back(ColorOfBytes(color.r, color.g, color.b, color.a));
    }
    return colors;
}

Bytes ReadByteArray(Stream& stream) {
    return ReadCounted<uint8_t>(stream);
}

std::vector<int32_t> ReadInt32Array(Stream& stream) {
    std::vector<int32_t> values;
    ReadByteCounted(stream, values);
    return values;
}

std::vector<float> ReadFloatArray(Stream& stream) {
    return ReadCounted<float>(stream);
}

std::vector<Vector2> ReadVector2Array(Stream& stream) {
    return ReadCounted<Vector2>(stream);
}

std::vector<Vector3> ReadVector3Array(Stream& stream) {
    return ReadCounted<Vector3>(stream);
}

std::vector<Vector4> ReadVector4Array(Stream& stream) {
    return ReadCounted<Vector4>(stream);
}

std::span<const int32_t> ReadInt32ArrayShared(Stream& stream) {
    return ReadIntoScratch<int32_t>(stream);
}

std::span<const uint32_t> ReadUInt32Array(Stream& stream) {
    return ReadIntoScratch<uint32_t>(stream);
}

void WriteByteArray(Stream& stream, ByteSpan values) {
    WriteCounted(stream, values);
}

void WriteInt32Array(Stream& stream, std::span<const int32_t> values) {
    WriteByteCounted(stream, values);
}

void WriteUInt32Array(Stream& stream, std::span<const uint32_t> values) {
    if (values.size() > kMaxScratchElements) {
        throw std::length_error(fmt::format("An array of {} elements is too long.", values.size()));
    }
    WriteByteCounted(stream, values);
}

void WriteFloatArray(Stream& stream, std::span<const float> values) {
    WriteCounted(stream, values);
}

void WriteVector2Array(Stream& stream, std::span<const Vector2> values) {
    WriteCounted(stream, values);
}

void WriteVector3Array(Stream& stream, std::span<const Vector3> values) {
    WriteCounted(stream, values);
}

void WriteVector4Array(Stream& stream, std::span<const Vector4> values) {
    WriteCounted(stream, values);
}

Bytes GetBytes(Stream& stream) {
    stream.SetPosition(0);
    return stream.ReadToEnd();
}

std::string GetString(Stream& stream) {
    return ToBase64(GetBytes(stream));
}

MemoryStream GetStream(std::string_view base64) {
    return MemoryStream(FromBase64(base64));
}

// No length prefix is written: "A" gives the bytes 65 and 0, and a character beyond the basic
// plane gives four bytes.
Bytes GetBytes(std::string_view text) {
    MemoryStream stream;
    WriteElements<char16_t>(stream, Engine::Text::ToUtf16(text));
    return stream.TakeData();
}

std::string GetString(ByteSpan bytes) {
    // Checked before the loop, which takes two bytes at a time: with 3 bytes the second step would
    // need one past the end.
    if (bytes.size() % sizeof(char16_t) != 0) {
        throw DataError("UTF-16 text has an even number of bytes.");
    }
    std::u16string units;
    for (size_t offset = 0; offset < bytes.size(); offset += sizeof(char16_t)) {
        units += KVBitConverter::ToChar(bytes, offset);
    }
    return Engine::Text::FromUtf16(units);
}

MemoryStream Compress(Stream& source) {
    MemoryStream compressed(Deflate(GetBytes(source)));
    // A reader of the result must rewind it first. Decompress does so itself through GetBytes, so
    // it can take this stream directly.
    compressed.SetPosition(compressed.Length());
    return compressed;
}

Bytes CompressBuffer(ByteSpan buffer) {
    return Deflate(buffer);
}

MemoryStream Decompress(Stream& zippedStream, size_t maxSize) {
    const Bytes compressed = GetBytes(zippedStream);
    // The compressed bytes are already copied out, so the stream can be closed before inflating.
    // It is therefore closed even if the data turns out to be damaged.
    zippedStream.Close();
    return DecompressBuffer(compressed, maxSize);
}

MemoryStream DecompressBuffer(ByteSpan compressed, size_t maxSize) {
    return MemoryStream(Inflate(compressed, maxSize));
}

void AttachStream(Stream& input, Stream& output, size_t byteCount) {
    std::array<uint8_t, 32768> piece;
    // Copying 70,000 bytes asks for 32,768, 32,768 and 4,464 if each request is filled; the next
    // request is empty, reads 0 and ends the loop. A short read lowers `byteCount` only by what
    // came, and an input that runs out ends the copy without an error.
    while (const size_t count = input.Read(std::span(piece).first(std::min(byteCount, piece.size())))) {
        output.Write(std::span(piece).first(count));
        byteCount -= count;
    }
}

void WriteStreamToFileStream(std::string_view filename, std::string_view extension, Stream& source) {
    // Shared by calls with any name: "a" and then "b" with the extension "bin" give a0.bin and
    // b1.bin. Being atomic, it hands two threads different numbers. It starts at 0 again in the
    // next process, so names recur.
    static std::atomic<int> fileID = 0;
    FileStream file(fmt::format("{}{}.{}", filename, fileID++, extension), FileMode::Create);
    const size_t position = source.Position();
    source.SetPosition(0);
    KVPlatformSpecific::CopyStream(source, file);
    source.SetPosition(position);
    file.Close();
}

} // namespace KVCommon::StreamHelpers
