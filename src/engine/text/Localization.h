#pragma once

#include "engine/core/Event.h"

#include <optional>
#include <string>
#include <string_view>

/// Texts by key in the player's language. Main thread only.
///
/// A language is the folder `assets/languages/<CODE>/`. Each file `<sheet>.json` in it is one object of keys and texts
/// on one topic, and a key is unique across the sheets. A text that a language lacks comes from English.
namespace Engine::Localization {

inline constexpr std::string_view kFallbackLanguage = "EN";

/// The text of a key, from any sheet or from the named one only. An unknown key is logged once and is its own text.
std::string Get(std::string_view key, std::string_view sheet = {});

/// The text of a key in a language other than the current one, as a language's own name is shown to everyone.
std::string GetIn(std::string_view language, std::string_view key);

/// The text of a key with `argument` in place of each "{0}".
std::string Format(std::string_view key, std::string_view argument);

/// The two-letter code of the current language, in upper case. English at first.
const std::string& Language();

/// Switches to a language and raises `LanguageChanged` if it is another one. A code without tables reads as English.
void SetLanguage(std::string_view code);

Event<>& LanguageChanged();

/// The code of the language that the user's locale asks for; English if it names none.
std::string SystemLanguage();

/// Two letters in either case as a language code.
std::optional<std::string> ParseLanguageCode(std::string_view text);

} // namespace Engine::Localization
