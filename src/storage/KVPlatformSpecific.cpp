/*
 * Forwards random data and AES to the engine and moves bytes between streams and memory.
 */
#include "storage/KVPlatformSpecific.h"

#include "engine/formats/Crypto.h"

#include <array>
#include <stdexcept>

using namespace Engine;

namespace KVCommon::KVPlatformSpecific {

Guid GetRandomGuid() {
    return Guid::Random();
}

Bytes GetRandomBytes(size_t length) {
    return SecureRandomBytes(length);
}

void EncodeMD5(std::string_view) {
    throw std::logic_error("Conversion to WP8 missing");
}

Bytes Encrypt(ByteSpan nonce, ByteSpan data, ByteSpan key) {
    // The engine takes the key before the nonce, so the arguments change places.
    return EncryptAesCbc(data, key, nonce);
}

Bytes Decrypt(ByteSpan nonce, ByteSpan cipherData, ByteSpan key) {
    return DecryptAesCbc(cipherData, key, nonce);
}

void CopyStream(Stream& input, Stream& output) {
    std::array<uint8_t, 65536> piece;
    // A short read does not end the copy; only a read of zero bytes does.
    while (const size_t count = input.Read(piece)) {
        output.Write(std::span(piece).first(count));
    }
}

ByteSpan GetBuffer(const MemoryStream& stream) {
    return stream.Data();
}

Bytes GetBytes(Stream& stream, int64_t offset, int64_t length) {
    if (offset < 0 || length < kWholeLength) {
        throw std::invalid_argument("The offset and length of a slice must not be negative.");
    }
    // With kWholeLength the size ignores the offset: a 10-byte stream read from offset 4 gives 6
    // bytes and then 4 zeros. The stream's position is moved and not restored.
    Bytes bytes(length == kWholeLength ? stream.Length() : static_cast<size_t>(length));
    stream.SetPosition(static_cast<size_t>(offset));
    stream.Read(bytes);
    return bytes;
}

} // namespace KVCommon::KVPlatformSpecific
