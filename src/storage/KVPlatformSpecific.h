#pragma once

#include "engine/formats/Guid.h"
#include "engine/formats/MemoryStream.h"
#include "storage/EnumType.h"

#include <string>
#include <string_view>

/// The few services whose implementation depends on the platform. Any thread.
namespace KVCommon::KVPlatformSpecific {

Engine::Guid GetRandomGuid();
Engine::Bytes GetRandomBytes(size_t length);

/// Offered on no platform: it always throws std::logic_error. For a digest, see Engine::Md5.
[[noreturn]] void EncodeMD5(std::string_view text);

/// AES-CBC with PKCS#7 padding; `nonce` is the 16-byte initialisation vector. Both throw Engine::CryptoError.
Engine::Bytes Encrypt(Engine::ByteSpan nonce, Engine::ByteSpan data, Engine::ByteSpan key);
Engine::Bytes Decrypt(Engine::ByteSpan nonce, Engine::ByteSpan cipherData, Engine::ByteSpan key);

/// Copies from `input`'s position to its end. Neither stream is rewound, flushed or closed.
void CopyStream(Engine::Stream& input, Engine::Stream& output);

/// The stream's own storage, valid until it is written again.
Engine::ByteSpan GetBuffer(const Engine::MemoryStream& stream);

/// As the `length` of `GetBytes`: as many bytes as the whole stream has.
inline constexpr int64_t kWholeLength = -1;

/// `length` bytes from `offset` on; what the stream lacks of them is zero. The caller vouches for `length`.
Engine::Bytes GetBytes(Engine::Stream& stream, int64_t offset = 0, int64_t length = kWholeLength);

/// The number of an enumeration's named values.
template <TypeUtilities::DescribedEnum Enum>
int GetEnumCount() {
    return static_cast<int>(DescribeEnum(Enum{}).members.size());
}

} // namespace KVCommon::KVPlatformSpecific
