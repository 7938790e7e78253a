/*
 * Formats, splits and compares text, and converts between UTF-8 and characters. Decoding rests on
 * `TakeCharacter`, which takes one character off the front and answers malformed bytes with the
 * replacement character, so the functions built on it accept any bytes. Letter case and white
 * space are those of ASCII, whatever the locale.
 */
#include "engine/core/Text.h"

#include "engine/core/Error.h"

#include <algorithm>
#include <bit>

namespace Engine::Text {

namespace {

char LowerCase(char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

char UpperCase(char letter) {
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

/// The lowest character that needs an encoding of 1, 2, 3 and 4 bytes.
constexpr char32_t kLowestOfLength[] = {0, 0x80, 0x800, 0x10000};

// Leaves out the surrogates, 0xD800 to 0xDFFF, which UTF-8 may not encode.
bool IsCharacter(char32_t value) {
    return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

} // namespace

std::string SubstituteList(std::string_view pattern, std::span<const std::string> values) {
    std::string result;
    while (!pattern.empty()) {
        const size_t close = pattern.starts_with('{') ? pattern.find('}') : std::string_view::npos;
        const auto index = close == std::string_view::npos ? std::nullopt : Parse<size_t>(pattern.substr(1, close - 1));
        // An index out of range is no error: with two values "{1}" gives the second, while "{2}"
        // is copied as it stands. Inserted values are not searched for further placeholders.
        if (index && *index < values.size()) {
            result += values[*index];
            pattern.remove_prefix(close + 1);
        } else {
            result += pattern.front();
            // A doubled brace stands for a single one, so "{{0}}" comes out as "{0}".
            pattern.remove_prefix(pattern.starts_with("{{") || pattern.starts_with("}}") ? 2 : 1);
        }
    }
    return result;
}

std::string FromBool(bool value) {
    return value ? "True" : "False";
}

std::optional<bool> ParseBool(std::string_view text) {
    for (const bool value : {true, false}) {
        // Case and surrounding white space do not matter: " TRUE " is true, and "1" is neither.
        if (EqualsIgnoringCase(Trim(text), FromBool(value))) {
            return value;
        }
    }
    return std::nullopt;
}

std::string Fixed(double value, int decimals) {
    const std::string text = fmt::format("{:.{}f}", value, decimals);
    // Finds a minus sign before nothing but zeros: -0.004 with 2 decimals is formatted as "-0.00"
    // and returned as "0.00".
    const bool negativeZero = text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos;
    return text.substr(negativeZero ? 1 : 0);
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> fields;
    // `text` shrinks to what follows each separator, and the rest becomes the last field. There is
    // thus one field more than separators: ",a" gives "" and "a", and empty text gives one empty
    // field.
    for (size_t end = 0; (end = text.find(separator)) != std::string_view::npos; text.remove_prefix(end + 1)) {
        fields.emplace_back(text.substr(0, end));
    }
    fields.emplace_back(text);
    return fields;
}

std::string Join(std::span<const std::string> fields, std::string_view separator) {
    return fmt::to_string(fmt::join(fields, separator));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty `from` would match at 0 and remove nothing, and the loop would never end.
    BV_ASSERT(!from.empty());
    std::string result;
    // The search goes on behind each match and not in the replacement, so "a" can become "aa".
    for (size_t at = 0; (at = text.find(from)) != std::string_view::npos; text.remove_prefix(at + from.size())) {
        result.append(text.substr(0, at)).append(to);
    }
    return result.append(text);
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
    // For blank text the search gives `npos`, which `min` turns into the full size. Below, `npos`
    // + 1 wraps to 0, so the result is empty.
    text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
    return text.substr(0, text.find_last_not_of(kWhiteSpace) + 1);
}

std::string ToLower(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), LowerCase);
    return result;
}

std::string ToUpper(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), UpperCase);
    return result;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Lowers the letters while comparing, without copying either text.
    return std::ranges::equal(a, b, {}, LowerCase, LowerCase);
}

// `text` must not be empty. Of a malformed sequence only the first byte is taken, so reading
// resumes right behind it: the byte 0xE2 followed by "A" gives the replacement character and then
// "A".
char32_t TakeCharacter(std::string_view& text) {
    const auto lead = static_cast<uint8_t>(text.front());
    text.remove_prefix(1);
    const int leadingOnes = std::countl_one(lead);
    if (leadingOnes == 0) {
        return lead;
    }
    // The leading ones of the first byte count the bytes of the sequence. A stray continuation
    // byte has one, which gives 0 here and is refused below.
    const size_t following = leadingOnes - 1;
    if (following < 1 || following > 3 || following > text.size()) {
        return kReplacementCharacter;
    }

    // Keeps the bits behind the length marker. For E2 82 AC the mask is 0x7F >> 3 = 0x0F, which
    // leaves 2; the next bytes add six bits each, making 0x82 and then 0x20AC.
    char32_t character = lead & (0x7F >> leadingOnes);
    for (const char byte : text.substr(0, following)) {
        if ((byte & 0xC0) != 0x80) {
            return kReplacementCharacter;
        }
        character = character << 6 | (byte & 0x3F);
    }
    // Refuses characters encoded in more bytes than they need: C0 80 yields 0, but two bytes begin
    // at 0x80.
    if (character < kLowestOfLength[following] || !IsCharacter(character)) {
        return kReplacementCharacter;
    }
    text.remove_prefix(following);
    return character;
}

std::u32string Decode(std::string_view text) {
    std::u32string characters;
    while (!text.empty()) {
        characters += TakeCharacter(text);
    }
    return characters;
}

std::string Encode(std::u32string_view characters) {
    std::string text;
    for (const char32_t character : characters) {
        text += Encode(character);
    }
    return text;
}

std::string Encode(char32_t character) {
    if (!IsCharacter(character)) {
        character = kReplacementCharacter;
    }
    // Counts the lengths whose lowest character is not above this one: 0x20AC has reached 0, 0x80
    // and 0x800, so it takes 3 bytes.
    const auto length = std::ranges::upper_bound(kLowestOfLength, character) - std::begin(kLowestOfLength);
    std::string text(length, '\0');
    // Fills the bytes from the last to the second, six bits each, and leaves the highest bits for
    // the first.
    for (auto i = length - 1; i > 0; --i, character >>= 6) {
        text[i] = static_cast<char>(0x80 | (character & 0x3F));
    }
    // For 3 bytes 0xFF00 >> 3 is 0x1FE0, of which the cast keeps the marker 0xE0; with the
    // remaining 2 of 0x20AC it makes 0xE2.
    text[0] = static_cast<char>(length == 1 ? character : (0xFF00 >> length) | character);
    return text;
}

std::string Sanitize(std::string_view text) {
    // Valid text comes back unchanged, as encoding reverses decoding.
    return Encode(Decode(text));
}

size_t CharacterCount(std::string_view text) {
    return Decode(text).size();
}

std::string_view Prefix(std::string_view text, size_t count) {
    std::string_view rest = text;
    // Counts characters and not bytes, so the cut never falls inside a valid sequence. Text with
    // fewer than `count` characters is returned whole.
    for (; count > 0 && !rest.empty(); --count) {
        TakeCharacter(rest);
    }
    return text.substr(0, text.size() - rest.size());
}

std::string Escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    // Decoded first, as the controls from 0x80 to 0x9F and the two separators below take several
    // bytes in UTF-8 and could not be told by a single one.
    for (const char32_t character : Decode(text)) {
        switch (character) {
        case U'\\':
            escaped += "\\\\";
            break;
        case U'\n':
            escaped += "\\n";
            break;
        case U'\r':
            escaped += "\\r";
            break;
        case U'\t':
            escaped += "\\t";
            break;
        default:
            // Control characters without a short form get two hex digits, which suffice up to
            // 0x9F.
            if (character < U' ' || (character >= U'\x7F' && character <= U'\x9F')) {
                escaped += fmt::format("\\x{:02x}", static_cast<uint32_t>(character));
            } else if (character == U'\u2028' || character == U'\u2029') {
                escaped += fmt::format("\\u{:04x}", static_cast<uint32_t>(character));
            } else {
                escaped += Encode(character);
            }
        }
    }
    return escaped;
}

} // namespace Engine::Text
