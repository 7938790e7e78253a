#pragma once

#include "engine/math/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Text with its tags resolved.
struct StyledText {
    /// Longer texts are cut off, so that no text from outside can stall a frame.
    static constexpr size_t kMaxLength = 8192;

    /// Free of control characters, except '\n' between paragraphs.
    std::u32string characters;
    /// One for each character; empty where the label's own colour applies.
    std::vector<std::optional<Color32>> colors;
};

/// Decodes UTF-8 and, with `richText`, resolves `<br>`, `</color>` and `<color=VALUE>`, where the value is `#RGB`,
/// `#RRGGBB`, `#RRGGBBAA` or a common colour name. Anything else stays as it stands; bad bytes become U+FFFD.
StyledText ParseMarkup(std::string_view text, bool richText = true);

/// Makes somebody else's text safe to put into markup: it reads much the same, but cannot open a tag.
std::string WithoutTags(std::string_view text);

} // namespace Engine
