#pragma once

#include <string>
#include <string_view>

/// Encrypts secrets under a key of this installation, which lies in a file that only its owner can read.
namespace Brickvale::KeyStore {

/// Makes the key on first use. Throws `Engine::SystemError`.
std::string Protect(std::string_view secret);
/// Any text that is not in the protected form comes back as it is. One that the key does not open is logged, and empty.
std::string Unprotect(std::string_view stored);
/// Whether a stored value is a secret in the clear.
bool IsPlain(std::string_view stored);

} // namespace Brickvale::KeyStore
