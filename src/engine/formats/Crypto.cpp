/*
 * Wraps OpenSSL's digests and AES-CBC and the kernel's random source in functions that give a
 * complete result or throw. Both cipher directions share one routine and differ by a flag, and the
 * key's length picks the AES variant. Each cipher run makes and frees its own context, so no key
 * or vector carries over from one call to the next.
 */
#include "engine/formats/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <limits>
#include <memory>

namespace Engine {
namespace {

// The numbers are what EVP_CipherInit_ex expects as its last argument, so they must stay 0 and 1.
enum class Direction { Decrypt = 0, Encrypt = 1 };

// `Size` must be the algorithm's own digest length, because EVP_Digest gets only the start of the
// buffer: 16 for MD5, 20 for SHA-1.
template <size_t Size>
std::array<uint8_t, Size> Digest(ByteSpan bytes, const EVP_MD* algorithm) {
    std::array<uint8_t, Size> digest{};
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, algorithm, nullptr) != 1) {
        throw SystemError("The system does not offer this digest.");
    }
    return digest;
}

const EVP_CIPHER* CipherFor(ByteSpan key) {
    switch (key.size()) {
    case 16:
        return EVP_aes_128_cbc();
    case 24:
        return EVP_aes_192_cbc();
    case 32:
        return EVP_aes_256_cbc();
    default:
        throw CryptoError("An AES key has 16, 24 or 32 bytes.");
    }
}

Bytes RunAesCbc(Direction direction, ByteSpan input, ByteSpan key, ByteSpan initialisationVector) {
    if (initialisationVector.size() != kAesBlockSize) {
        throw CryptoError("An AES initialisation vector has 16 bytes.");
    }
    // OpenSSL takes the input length as an int. Leaving a block spare keeps the padded output size
    // within an int as well.
    if (input.size() > std::numeric_limits<int>::max() - kAesBlockSize) {
        throw CryptoError("The data is too long for the cipher.");
    }

    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes: 15 plain bytes encrypt to 16, and 16 encrypt to 32. One spare
    // block is therefore enough.
    Bytes output(input.size() + kAesBlockSize);
    int bodySize = 0;
    int tailSize = 0;
    // The chain stops at the first step that fails. The final step writes right behind the body;
    // when decrypting, it also checks and removes the padding, so a bad one shows up only there.
    const bool done =
        EVP_CipherInit_ex(context.get(), CipherFor(key), nullptr, key.data(), initialisationVector.data(),
                          static_cast<int>(direction)) == 1 &&
        EVP_CipherUpdate(context.get(), output.data(), &bodySize, input.data(), static_cast<int>(input.size())) == 1 &&
        EVP_CipherFinal_ex(context.get(), output.data() + bodySize, &tailSize) == 1;
    if (!done) {
        // A stale entry in the thread's error queue would confuse its next TLS call.
        ERR_clear_error();
        throw CryptoError("The data is damaged, or the key is wrong.");
    }
    output.resize(static_cast<size_t>(bodySize + tailSize));
    return output;
}

} // namespace

std::array<uint8_t, 16> Md5(ByteSpan bytes) {
    return Digest<16>(bytes, EVP_md5());
}

std::array<uint8_t, 20> Sha1(ByteSpan bytes) {
    return Digest<20>(bytes, EVP_sha1());
}

Bytes EncryptAesCbc(ByteSpan plain, ByteSpan key, ByteSpan initialisationVector) {
    return RunAesCbc(Direction::Encrypt, plain, key, initialisationVector);
}

Bytes DecryptAesCbc(ByteSpan cipher, ByteSpan key, ByteSpan initialisationVector) {
    return RunAesCbc(Direction::Decrypt, cipher, key, initialisationVector);
}

Bytes SecureRandomBytes(size_t count) {
    Bytes bytes(count);
    FillSecureRandom(bytes);
    return bytes;
}

// Straight from the kernel: the library's own generator keeps state for each thread that asks it, which a pool
// thread that lives until the program ends would never give back.
void FillSecureRandom(std::span<uint8_t> target) {
    size_t filled = 0;
    while (filled < target.size()) {
        // The kernel may deliver fewer bytes than asked for, so each round goes on behind what is
        // already filled. A call interrupted by a signal returns -1, adds nothing and is repeated.
        const ssize_t got = getrandom(target.data() + filled, target.size() - filled, 0);
        if (got < 0 && errno != EINTR) {
            throw SystemError("The system's random source failed.");
        }
        filled += got > 0 ? static_cast<size_t>(got) : 0;
    }
}

} // namespace Engine
