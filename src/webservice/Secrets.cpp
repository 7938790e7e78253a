/*
 * Makes random codes, passwords and tokens with libsodium, and turns secrets into forms for
 * storage. Digest is fast and gives equal output for equal input, so it can serve as a lookup key.
 * HashPassword is slow and salted, so its result has to be checked with MatchesPassword. Both
 * kinds of work run Initialise before they call libsodium.
 */
#include "webservice/Secrets.h"

#include "engine/core/Bytes.h"
#include "engine/core/Error.h"
#include "engine/formats/Encoding.h"

#include <sodium.h>

#include <array>
#include <mutex>

using namespace Engine;

namespace Brickvale::Web::Secrets {
namespace {

constexpr size_t kCodeLength = 16;
constexpr size_t kPasswordLength = 20;
// The alphabet below has 32 characters, worth 5 bits each, so 52 of them carry 260 random bits.
constexpr size_t kTokenLength = 52;
/// Without the characters that are mistaken for each other.
constexpr std::string_view kCapitalsAndDigits = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

constexpr uint64_t kHashPasses = 2;
constexpr size_t kHashMemory = size_t{19} << 20;

/// One hash at a time, so that a flood of logins cannot use up the memory.
std::mutex hashing;

void Initialise() {
    // A static local is set once, even when several threads arrive together.
    static const bool ready = sodium_init() >= 0;
    BV_ASSERT(ready);
}

std::string RandomText(std::string_view alphabet, size_t length) {
    Initialise();
    std::string text(length, ' ');
    for (char& character : text) {
        // Each character is equally likely, which a plain remainder would not ensure for an
        // alphabet of 10.
        character = alphabet[randombytes_uniform(static_cast<uint32_t>(alphabet.size()))];
    }
    return text;
}

} // namespace

std::string NewCode() {
    return RandomText("0123456789", kCodeLength);
}

std::string NewPassword() {
    return RandomText(kCapitalsAndDigits, kPasswordLength);
}

std::string NewSessionToken() {
    return RandomText(kCapitalsAndDigits, kTokenLength);
}

std::string Digest(std::string_view secret) {
    Initialise();
    std::array<uint8_t, crypto_generichash_BYTES> digest{};
    crypto_generichash(digest.data(), digest.size(), AsBytes(secret).data(), secret.size(), nullptr, 0);
    return ToHex(digest);
}

std::string HashPassword(std::string_view password) {
    Initialise();
    const std::scoped_lock lock(hashing);
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    if (crypto_pwhash_str_alg(hash.data(), password.data(), password.size(), kHashPasses, kHashMemory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw SystemError("There is not enough memory to hash a password");
    }
    // The text carries its algorithm, salt and cost, so older hashes can still be checked after
    // the constants change.
    return hash.data();
}

bool MatchesPassword(const std::string& hash, std::string_view password) {
    Initialise();
    const std::scoped_lock lock(hashing);
    return !password.empty() && crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

} // namespace Brickvale::Web::Secrets
