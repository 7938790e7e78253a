/*
 * Turns UTF-8 text with a few tags into characters and a colour for each. The reader walks through
 * the text once: where a known tag stands, TakeTag() consumes it and changes the open colours or
 * adds a line break; otherwise one character is decoded and appended. Open colours form a stack,
 * so closing one brings back the one around it.
 */
#include "engine/text/Markup.h"

#include "engine/core/Text.h"

#include <array>
#include <charconv>

namespace Engine {
namespace {

// Counts both brackets. It bounds the search for '>', so a text full of '<' does not lead to a
// scan of the whole rest at each one.
constexpr size_t kMaxTagLength = 24;

constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kNamedColors = {{{"black", "#000000"},
                                                                                        {"blue", "#0000ff"},
                                                                                        {"green", "#00ff00"},
                                                                                        {"grey", "#808080"},
                                                                                        {"orange", "#ff8000"},
                                                                                        {"purple", "#a020f0"},
                                                                                        {"red", "#ff0000"},
                                                                                        {"white", "#ffffff"},
                                                                                        {"yellow", "#ffeb04"}}};

std::optional<Color32> ParseHexColor(std::string_view digits) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // Refuses empty input, stray characters and values beyond 32 bits. Other lengths that parse,
    // such as 4 digits, are refused by the switch.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }

    const auto byte = [&](int index) { return static_cast<uint8_t>(value >> (8 * index)); };
    // "f80" reads as "ff8800": the digit 8 becomes 8 * 0x11 = 0x88.
    const auto doubledDigit = [&](int index) { return static_cast<uint8_t>(((value >> (4 * index)) & 0xF) * 0x11); };
    switch (digits.size()) {
    case 3:
        return Color32{doubledDigit(2), doubledDigit(1), doubledDigit(0), 255};
    case 6:
        return Color32{byte(2), byte(1), byte(0), 255};
    case 8:
        return Color32{byte(3), byte(2), byte(1), byte(0)};
    default:
        return std::nullopt;
    }
}

std::optional<Color32> ParseColor(std::string_view value) {
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.starts_with('"') && value.ends_with('"')) {
        value = value.substr(1, value.size() - 2);
    }
    for (const auto& [name, hex] : kNamedColors) {
        if (value == name) {
            value = hex;
        }
    }
    return value.starts_with('#') ? ParseHexColor(value.substr(1)) : std::nullopt;
}

class MarkupReader {
public:
    StyledText Read(std::string_view text, bool richText) {
        // A turn appends at most one character, so the limit is met exactly. Colour tags do not
        // count towards it.
        while (!text.empty() && mResult.characters.size() < StyledText::kMaxLength) {
            if (!richText || !TakeTag(text)) {
                Append(Text::TakeCharacter(text));
            }
        }
        return std::move(mResult);
    }

private:
    bool TakeTag(std::string_view& text) {
        const size_t close = text.starts_with('<') ? text.substr(0, kMaxTagLength).find('>') : std::string_view::npos;
        // The tag is passed on without brackets and in lower case, which the names and prefixes
        // compared later expect. On false the text is untouched, so Read() takes the '<' as an
        // ordinary character.
        if (close == std::string_view::npos || !ApplyTag(Text::ToLower(text.substr(1, close - 1)))) {
            return false;
        }
        text.remove_prefix(close + 1);
        return true;
    }

    bool ApplyTag(std::string_view tag) {
        constexpr std::string_view kColorTag = "color=";
        if (tag == "br") {
            Append(U'\n');
            return true;
        }
        if (tag == "/color") {
            // A closing tag with nothing open is still consumed and does not show.
            if (!mOpenColors.empty()) {
                mOpenColors.pop_back();
            }
            return true;
        }
        const auto color = tag.starts_with(kColorTag) ? ParseColor(tag.substr(kColorTag.size())) : std::nullopt;
        if (color) {
            mOpenColors.push_back(*color);
        }
        // A colour that cannot be read leaves the whole tag standing as text.
        return color.has_value();
    }

    // Both lists grow here and together, which keeps one colour per character. Tabs become spaces,
    // and other control characters except '\n' are dropped, a carriage return among them.
    void Append(char32_t character) {
        const bool isControl = character < U' ' || (character >= 0x7F && character <= 0x9F);
        if (isControl && character != U'\n' && character != U'\t') {
            return;
        }
        mResult.characters.push_back(character == U'\t' ? U' ' : character);
        mResult.colors.push_back(mOpenColors.empty() ? std::nullopt : std::optional(mOpenColors.back()));
    }

    StyledText mResult;
    std::vector<Color32> mOpenColors;
};

} // namespace

StyledText ParseMarkup(std::string_view text, bool richText) {
    // Read() moves its result out, so each text gets a reader of its own.
    return MarkupReader().Read(text, richText);
}

std::string WithoutTags(std::string_view text) {
    // TakeTag() starts at '<' alone, so replacing that character is enough and '>' can stay.
    return Text::ReplaceAll(text, "<", "‹");
}

} // namespace Engine
