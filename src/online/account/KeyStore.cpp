// The protected form:  "protected:" + Base64(16 bytes of initialisation vector, AES-256-CBC of the secret)

#include "online/account/KeyStore.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/formats/Crypto.h"
#include "engine/formats/Encoding.h"
#include "engine/formats/Files.h"

using namespace Engine;

namespace Brickvale::KeyStore {
namespace {

constexpr std::string_view kPrefix = "protected:";
constexpr size_t kKeySize = 32;

Bytes Key() {
    const std::filesystem::path file = DataFolder() / "keystore.key";
    Bytes key = std::filesystem::exists(file) ? ReadFile(file) : Bytes();
    if (key.size() != kKeySize) {
        key = SecureRandomBytes(kKeySize);
        ReplaceFile(file, key, kOwnerOnly);
    }
    return key;
}

std::string Decrypt(ByteSpan sealed) {
    if (sealed.size() < kAesBlockSize) {
        throw CryptoError("The value is cut short");
    }
    return std::string(AsText(DecryptAesCbc(sealed.subspan(kAesBlockSize), Key(), sealed.first(kAesBlockSize))));
}

} // namespace

std::string Protect(std::string_view secret) {
    Bytes sealed = SecureRandomBytes(kAesBlockSize);
    const Bytes cipher = EncryptAesCbc(AsBytes(secret), Key(), sealed);
    sealed.insert(sealed.end(), cipher.begin(), cipher.end());
    return std::string(kPrefix) + ToBase64(sealed);
}

std::string Unprotect(std::string_view stored) {
    if (!stored.starts_with(kPrefix)) {
        return std::string(stored);
    }
    std::string secret;
    Guarded("Stored password", [&] { secret = Decrypt(FromBase64(stored.substr(kPrefix.size()))); });
    return secret;
}

bool IsPlain(std::string_view stored) {
    return !stored.empty() && !stored.starts_with(kPrefix);
}

} // namespace Brickvale::KeyStore
