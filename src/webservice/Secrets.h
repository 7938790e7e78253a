#pragma once

#include <string>
#include <string_view>

/// What the service hands out, and the forms in which it stores them. Any thread.
namespace Brickvale::Web::Secrets {

/// Digits only, and few enough for the game's keyboard.
std::string NewCode();
/// Capitals and digits, as many as the game's keyboard takes.
std::string NewPassword();
std::string NewSessionToken();

/// For looking up a code or a session token without storing it.
std::string Digest(std::string_view secret);

/// Argon2id with a salt of its own.
std::string HashPassword(std::string_view password);
bool MatchesPassword(const std::string& hash, std::string_view password);

} // namespace Brickvale::Web::Secrets
