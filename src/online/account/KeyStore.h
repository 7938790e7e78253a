#pragma once

#include <string>
#include <string_view>

/// Encrypts secrets under a key of this installation. The key is kept in the desktop's secret service where one runs,
/// and else in a file of the data folder that only its owner can read. Main thread.
namespace Brickvale::KeyStore {

/// The key's file, used where no secret service runs. A key found there is moved into the service once one runs.
inline constexpr const char* kKeyFileName = "keystore.key";

/// Makes the key on first use. Throws `Engine::SystemError`.
std::string Protect(std::string_view secret);
/// Any text that is not in the protected form comes back as it is. One that the key does not open is logged, and empty.
std::string Unprotect(std::string_view stored);
/// Whether a stored value is a secret in the clear.
bool IsPlain(std::string_view stored);

} // namespace Brickvale::KeyStore
