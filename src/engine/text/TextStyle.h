#pragma once

#include "engine/math/Vector.h"

#include <cstdint>

namespace Engine {

enum class TextAlignment : uint8_t { Left, Center, Right };
enum class VerticalAlignment : uint8_t { Top, Middle, Bottom };
enum class FontWeight : uint8_t { Regular, Bold };

/// What becomes of text that does not fit its box, even at its smallest size.
enum class TextOverflow : uint8_t {
    Visible,
    /// Cut off at the edge of the box.
    Masked,
    /// Shortened to the characters that fit, followed by an ellipsis.
    Ellipsis,
};

/// How a text is set. Lengths are in the local units of its node.
struct TextStyle {
    /// Height of the em square; a capital letter is about three quarters of it.
    float size = 1.0f;
    /// When above zero, the text shrinks as far as this size to fit its box.
    float minSize = 0.0f;
    /// Centred on the node. An extent of zero sets no limit, and the text is then aligned to the node itself.
    Vector2 box;
    TextAlignment alignment = TextAlignment::Center;
    VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
    FontWeight weight = FontWeight::Regular;
    /// Breaks lines at the width of the box.
    bool wrap = false;
    TextOverflow overflow = TextOverflow::Visible;
    /// From one baseline to the next, in ems.
    float lineSpacing = 1.25f;
    /// Interprets `<color=...>` and `<br>`. Switch it off for text that a player typed.
    bool richText = true;
    /// Characters beyond this count keep their place but are not drawn. Zero or less draws all.
    int maxVisibleCharacters = 0;

    bool operator==(const TextStyle&) const = default;
};

} // namespace Engine
