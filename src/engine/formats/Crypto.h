#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Error.h"

#include <array>
#include <cstddef>

// Digests, the cipher and the secure random source. Any thread.

namespace Engine {

/// A key or vector of the wrong length, or a ciphertext that does not decrypt.
class CryptoError : public DataError {
public:
    using DataError::DataError;
};

std::array<uint8_t, 16> Md5(ByteSpan bytes);
std::array<uint8_t, 20> Sha1(ByteSpan bytes);

inline constexpr size_t kAesBlockSize = 16;

/// AES in CBC mode with PKCS#7 padding. The key has 16, 24 or 32 bytes, the initialisation vector 16.
Bytes EncryptAesCbc(ByteSpan plain, ByteSpan key, ByteSpan initialisationVector);
Bytes DecryptAesCbc(ByteSpan cipher, ByteSpan key, ByteSpan initialisationVector);

/// Unpredictable bytes, fit for keys.
Bytes SecureRandomBytes(size_t count);
void FillSecureRandom(std::span<uint8_t> target);

} // namespace Engine
