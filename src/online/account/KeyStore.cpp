// The protected form:  "protected:" + Base64(16 bytes of initialisation vector, AES-256-CBC of the secret)

#include "online/account/KeyStore.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/formats/Crypto.h"
#include "engine/formats/Encoding.h"
#include "engine/formats/Files.h"
#include "engine/secrets/SecretStore.h"

using namespace Engine;

namespace Brickvale::KeyStore {
namespace {

// Separates protected values from plain ones. If it changed, values stored before would pass for
// plain text and Unprotect would return them undecrypted.
constexpr std::string_view kPrefix = "protected:";
constexpr size_t kKeySize = 32;

constexpr const char* kKeyLabel = "Brickvale: the key of the stored account password";

// A file of another length, say 31 bytes, counts as no key.
Bytes KeyFromFile(const std::filesystem::path& file) {
    Bytes key = std::filesystem::exists(file) ? ReadFile(file) : Bytes();
    return key.size() == kKeySize ? key : Bytes();
}

/// Empty when no secret service runs or it fails; then the file holds the key.
Bytes KeyFromSecretService(const std::filesystem::path& folder, const std::filesystem::path& file) {
    const std::unique_ptr<SecretStore> store = SecretStore::Desktop();
    if (!store) {
        Log::Info("No secret service runs, so the account password's key is kept in {}", file.native());
        return {};
    }
    // Each data folder is an installation of its own.
    const std::string name = "account password key " + folder.native();
    try {
        if (const std::optional<std::string> stored = store->Lookup(name)) {
            // An entry of the wrong length is passed over, and the key from the file or a new one
            // replaces it.
            if (Bytes key = FromBase64(*stored); key.size() == kKeySize) {
                return key;
            }
        }
        Bytes key = KeyFromFile(file);
        if (key.empty()) {
            key = SecureRandomBytes(kKeySize);
        }
        // The file goes only after the service has taken the key, so a failure in Store leaves the
        // file's key for KeyFromFile.
        store->Store(name, kKeyLabel, ToBase64(key));
        std::filesystem::remove(file);
        Log::Info("The account password's key is kept in the desktop's secret service");
        return key;
    } catch (const std::exception& error) {
        Log::Warning("{}; the account password's key is kept in {}", error.what(), file.native());
        return {};
    }
}

/// Asked each time, as a secret service may have come or gone meanwhile.
Bytes Key() {
    const std::filesystem::path folder = DataFolder();
    const std::filesystem::path file = folder / kKeyFileName;
    Bytes key = KeyFromSecretService(folder, file);
    if (key.empty()) {
        key = KeyFromFile(file);
    }
    if (key.empty()) {
        key = SecureRandomBytes(kKeySize);
        // Written before the key is returned, so that nothing is encrypted under a key that could
        // not be kept.
        ReplaceFile(file, key, kOwnerOnly);
    }
    return key;
}

std::string Decrypt(ByteSpan sealed) {
    // The first block is the initialisation vector, so 48 bytes split into 16 of vector and 32 of
    // cipher text. Both first and subspan need at least that block.
    if (sealed.size() < kAesBlockSize) {
        throw CryptoError("The value is cut short");
    }
    return std::string(AsText(DecryptAesCbc(sealed.subspan(kAesBlockSize), Key(), sealed.first(kAesBlockSize))));
}

} // namespace

std::string Protect(std::string_view secret) {
    Bytes sealed = SecureRandomBytes(kAesBlockSize);
    // At this point sealed holds just the random vector; the cipher text is appended afterwards. A
    // fresh vector each time makes equal secrets come out different.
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

// Empty counts as not plain, so callers do not rewrite an account that has no stored password.
bool IsPlain(std::string_view stored) {
    return !stored.empty() && !stored.starts_with(kPrefix);
}

} // namespace Brickvale::KeyStore
