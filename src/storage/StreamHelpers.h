#pragma once

#include "engine/formats/MemoryStream.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <string>
#include <string_view>
#include <vector>

/// The binary encoding of all our files and messages (docs/formats.md). Numbers are little-endian.
///
///     string                int32 byte count, UTF-8
///     byte array            int32 byte count, bytes
///     int32, uint32 array   int32 BYTE count, elements
///     float, vector array   int32 ELEMENT count, elements
///
/// A reader throws Engine::EndOfStreamError if the stream ends early or a prefix is negative or promises more than the
/// stream holds. Any thread may call these functions, one thread per stream.
namespace KVCommon::StreamHelpers {

/// The most elements in an array that is read into scratch memory or written with `WriteUInt32Array`.
inline constexpr size_t kMaxScratchElements = 262'144;

/// The most that is inflated unless the caller knows a tighter limit.
inline constexpr size_t kDefaultDecompressLimit = size_t{256} << 20;

/// Alone among the readers it never fails: at the end of the stream it gives 255.
uint8_t ReadByte(Engine::Stream& stream);
int16_t ReadInt16(Engine::Stream& stream);
int32_t ReadInt32(Engine::Stream& stream);
uint32_t ReadUInt32(Engine::Stream& stream);
int64_t ReadInt64(Engine::Stream& stream);
float ReadFloat(Engine::Stream& stream);
double ReadDouble(Engine::Stream& stream);
/// Malformed UTF-8 becomes U+FFFD.
std::string ReadString(Engine::Stream& stream);
Engine::Vector2 ReadVector2(Engine::Stream& stream);
Engine::Vector3 ReadVector3(Engine::Stream& stream);
Engine::Vector4 ReadVector4(Engine::Stream& stream);
Engine::Quaternion ReadQuaternion(Engine::Stream& stream);

void WriteByte(Engine::Stream& stream, uint8_t value);
void WriteInt16(Engine::Stream& stream, int16_t value);
void WriteInt32(Engine::Stream& stream, int32_t value);
void WriteUInt32(Engine::Stream& stream, uint32_t value);
void WriteInt64(Engine::Stream& stream, int64_t value);
void WriteFloat(Engine::Stream& stream, float value);
void WriteDouble(Engine::Stream& stream, double value);
void WriteString(Engine::Stream& stream, std::string_view value);
void WriteVector2(Engine::Stream& stream, const Engine::Vector2& value);
void WriteVector3(Engine::Stream& stream, const Engine::Vector3& value);
void WriteVector4(Engine::Stream& stream, const Engine::Vector4& value);
void WriteQuaternion(Engine::Stream& stream, const Engine::Quaternion& value);

/// Four bytes: alpha, red, green, blue.
Engine::Color ReadColor(Engine::Stream& stream);
/// `length` colours without a prefix, each red, green, blue, alpha.
std::vector<Engine::Color> ReadColorArray(Engine::Stream& stream, size_t length);

/// The encoding does not tell "no array" from an empty one: both are an empty result.
Engine::Bytes ReadByteArray(Engine::Stream& stream);
/// Bytes beyond the last whole element stay unread.
std::vector<int32_t> ReadInt32Array(Engine::Stream& stream);
std::vector<float> ReadFloatArray(Engine::Stream& stream);
std::vector<Engine::Vector2> ReadVector2Array(Engine::Stream& stream);
std::vector<Engine::Vector3> ReadVector3Array(Engine::Stream& stream);
std::vector<Engine::Vector4> ReadVector4Array(Engine::Stream& stream);

/// These two read into scratch memory, which is valid until the same thread calls the same function again.
/// They throw Engine::DataError for more than `kMaxScratchElements`.
std::span<const int32_t> ReadInt32ArrayShared(Engine::Stream& stream);
std::span<const uint32_t> ReadUInt32Array(Engine::Stream& stream);

void WriteByteArray(Engine::Stream& stream, Engine::ByteSpan values);
void WriteInt32Array(Engine::Stream& stream, std::span<const int32_t> values);
/// Throws std::length_error for more than `kMaxScratchElements`, which could not be read back.
void WriteUInt32Array(Engine::Stream& stream, std::span<const uint32_t> values);
void WriteFloatArray(Engine::Stream& stream, std::span<const float> values);
void WriteVector2Array(Engine::Stream& stream, std::span<const Engine::Vector2> values);
void WriteVector3Array(Engine::Stream& stream, std::span<const Engine::Vector3> values);
void WriteVector4Array(Engine::Stream& stream, std::span<const Engine::Vector4> values);

/// The whole stream, from its start.
Engine::Bytes GetBytes(Engine::Stream& stream);
/// The whole stream as Base64, and back.
std::string GetString(Engine::Stream& stream);
Engine::MemoryStream GetStream(std::string_view base64);

/// A text as little-endian UTF-16 code units, and back. An odd byte count throws Engine::DataError.
Engine::Bytes GetBytes(std::string_view text);
std::string GetString(Engine::ByteSpan bytes);

/// The whole of `source` as raw DEFLATE. The result is positioned at its END.
Engine::MemoryStream Compress(Engine::Stream& source);
Engine::Bytes CompressBuffer(Engine::ByteSpan buffer);

/// Inflates the whole of `zippedStream` and closes it. The result is positioned at its start.
/// Throws Engine::DataError for damaged data, or as soon as it yields more than `maxSize` bytes.
Engine::MemoryStream Decompress(Engine::Stream& zippedStream, size_t maxSize = kDefaultDecompressLimit);
Engine::MemoryStream DecompressBuffer(Engine::ByteSpan compressed, size_t maxSize = kDefaultDecompressLimit);

/// Copies `byteCount` bytes, or as many as `input` still holds.
void AttachStream(Engine::Stream& input, Engine::Stream& output, size_t byteCount);

/// Dumps all of `source` into the file `filename` + a running number + "." + `extension`, and keeps its position.
void WriteStreamToFileStream(std::string_view filename, std::string_view extension, Engine::Stream& source);

} // namespace KVCommon::StreamHelpers
