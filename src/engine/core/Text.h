#pragma once

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Helpers for UTF-8 text. None of them depends on the locale.
namespace Engine::Text {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

/// Replaces "{0}", "{1}" and so on by the values; "{{" and "}}" stand for braces. Anything else stays as it is.
std::string SubstituteList(std::string_view pattern, std::span<const std::string> values);

template <class... Args>
std::string Substitute(std::string_view pattern, const Args&... values) {
    return SubstituteList(pattern, std::vector<std::string>{fmt::to_string(values)...});
}

/// "True" or "False".
std::string FromBool(bool value);
/// "True" or "False" in any case, with any white space around it.
std::optional<bool> ParseBool(std::string_view text);
/// With exactly that many decimals, and no sign on a zero.
std::string Fixed(double value, int decimals);

/// Keeps empty fields: n separators always give n + 1 fields.
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(std::span<const std::string> fields, std::string_view separator);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
/// Without ASCII white space at either end.
std::string_view Trim(std::string_view text);

/// These change and compare ASCII letters only.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

/// The whole text as an integer or a real number, with an optional sign and white space around it; else nothing.
template <class Number>
std::optional<Number> Parse(std::string_view text) {
    text = Trim(text);
    if (text.starts_with('+') && !text.starts_with("+-")) {
        text.remove_prefix(1);
    }
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(value) : std::nullopt;
}

/// Removes the first character from a text that is not empty. A bad byte reads as `kReplacementCharacter`.
char32_t TakeCharacter(std::string_view& text);
std::u32string Decode(std::string_view text);
/// A value that is no character is written as `kReplacementCharacter`.
std::string Encode(std::u32string_view characters);
std::string Encode(char32_t character);
/// The text with each bad byte replaced.
std::string Sanitize(std::string_view text);
size_t CharacterCount(std::string_view text);
/// The first `count` characters.
std::string_view Prefix(std::string_view text, size_t count);
/// Text from outside made fit for one log line: a control character, a line or paragraph separator and a backslash
/// become escapes such as `\n` and `\x1b`, and a bad byte becomes `kReplacementCharacter`.
std::string Escaped(std::string_view text);

} // namespace Engine::Text
