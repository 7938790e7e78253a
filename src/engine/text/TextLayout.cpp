/*
 * Breaks a text into lines, shrinks or shortens it to suit its box, and works out where each glyph
 * goes. The `Typesetter` constructor shapes each paragraph once and sums the advances, so that the
 * width of any stretch of text is one subtraction. `Set` then tries sizes through `BreakLines` and
 * `Fits`, lets `Shorten` cut what still does not fit, and calls `Place` for each line.
 * `BreakLines` sets `mSize`, on which the limits in `MaxWidth` and `MaxLines` depend, so it has to
 * run first.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>

namespace Engine {
namespace {

constexpr char32_t kEllipsis = U'…';
// Room kept free for the ellipsis while shortening, in ems. The width of the placed line comes
// from shaping it.
constexpr float kEllipsisWidth = 1.0f;
constexpr float kShrinkStep = 0.96f;
constexpr float kUnlimited = std::numeric_limits<float>::infinity();

/// From the middle of a line down to its baseline, in ems. It centres capital letters.
constexpr float kBaselineDrop = 0.36f;

// One stretch between line breaks, as the range from `begin` up to but not including `end` in the
// whole text. The `character` of its glyphs counts from `begin`.
struct Paragraph {
    size_t begin = 0;
    size_t end = 0;
    bool rightToLeft = false;
    std::vector<ShapedGlyph> glyphs;
};

// A range of the whole text. It points into `mParagraphs`, which therefore must not change once
// lines exist.
struct Line {
    const Paragraph* paragraph = nullptr;
    size_t begin = 0;
    size_t end = 0;
    /// Ends in the middle of a word.
    bool splitsWord = false;
    bool ellipsis = false;
};

/// Chinese and Japanese are written without spaces and may break between any two characters.
bool IsIdeographic(char32_t character) {
    return (character >= 0x2E80 && character <= 0x9FFF) || (character >= 0xF900 && character <= 0xFAFF) ||
           (character >= 0xFF00 && character <= 0xFFEF);
}

// The forbidden characters win over the permitted places. A space may not begin a line, so a run
// of spaces stays on the line before.
bool MayBreakBetween(char32_t before, char32_t after) {
    constexpr std::u32string_view kNeverFirst =
        U" .,:;!?)'、。，．：；！？）」』”…ーぁぃぅぇぉっゃゅょァィゥェォッャュョ";
    constexpr std::u32string_view kNeverLast = U"(（「『“";
    if (kNeverFirst.find(after) != std::u32string_view::npos || kNeverLast.find(before) != std::u32string_view::npos) {
        // After a space an apostrophe can open a quotation and may begin a line; inside a word, as
        // in "don't", it may not.
        return before == U' ' && after == U'\'';
    }
    return before == U' ' || before == U'-' || IsIdeographic(before) || IsIdeographic(after);
}

/// Breaks a text into lines and places their glyphs. Widths are in ems, so one shaping serves every size.
class Typesetter {
public:
    Typesetter(std::u32string_view text, const TextStyle& style)
        : mText(text), mStyle(style), mOffsets(text.size() + 1, 0.0f) {
        // Runs once more when the text ends in a line break: "a\n" gives the paragraph "a" and an
        // empty one.
        for (size_t begin = 0; begin <= text.size();) {
            const size_t end = std::min(text.find(U'\n', begin), text.size());
            AddParagraph(begin, end);
            begin = end + 1;
        }
        // Turns single advances into running totals: advances of 0.5 and 0.6 become the offsets 0,
        // 0.5 and 1.1.
        std::partial_sum(mOffsets.begin(), mOffsets.end(), mOffsets.begin());
    }

    TextLayout Set() {
        BreakLines(mStyle.size);
        while (!Fits() && mStyle.minSize > 0.0f && mSize > mStyle.minSize) {
            // The last try is at exactly `minSize`: from 1 with a minimum of 0.9 the sizes are 1,
            // 0.96, 0.9216 and 0.9.
            BreakLines(std::max(mSize * kShrinkStep, mStyle.minSize));
        }

        // Noted before `Shorten`, so a shortened text still reports that it did not fit.
        TextLayout layout{.size = mSize, .fits = Fits()};
        if (!layout.fits && mStyle.overflow == TextOverflow::Ellipsis) {
            Shorten();
        }
        layout.lineCount = static_cast<int>(mLines.size());
        layout.extent.y = static_cast<float>(mLines.size()) * mStyle.lineSpacing * mSize;

        // The middle of the first line lies half a line spacing below the top. One line of size 1
        // and spacing 1.25, centred vertically, has its top at 0.625 and its baseline at -0.36.
        float baseline = Top(layout.extent.y) - (mStyle.lineSpacing / 2.0f + kBaselineDrop) * mSize;
        for (const Line& line : mLines) {
            Place(line, baseline, layout);
            baseline -= mStyle.lineSpacing * mSize;
        }
        return layout;
    }

private:
    void AddParagraph(size_t begin, size_t end) {
        const std::u32string_view text = mText.substr(begin, end - begin);
        const bool rightToLeft = Fonts::IsRightToLeft(text);
        mParagraphs.push_back({begin, end, rightToLeft, Fonts::Shape(text, mStyle.weight, rightToLeft)});
        for (const ShapedGlyph& glyph : mParagraphs.back().glyphs) {
            // Stored one place after its character, so that the running total at an index covers
            // only what comes before it.
            mOffsets[begin + glyph.character + 1] += glyph.advance;
        }
    }

    float Width(size_t begin, size_t end) const { return mOffsets[end] - mOffsets[begin]; }
    float MaxWidth() const { return mStyle.box.x > 0.0f ? mStyle.box.x / mSize : kUnlimited; }

    /// The first line needs only the height of its letters, not the space to a next line.
    size_t MaxLines() const {
        if (mStyle.box.y <= 0.0f) {
            return mLines.size();
        }
        // A box 2.25 high at size 1 and spacing 1.25 holds (2.25 - 1) / 1.25 + 1 = 2 lines.
        const float lines = (mStyle.box.y / mSize - 1.0f) / mStyle.lineSpacing + 1.0f;
        // Capped at the line count before the conversion, which keeps a huge box within the range
        // of `size_t`. A box lower than one em holds no line, so nothing fits it.
        return lines >= 1.0f ? static_cast<size_t>(std::min(lines, static_cast<float>(mLines.size()))) : 0;
    }

    bool Fits() const {
        // A split word counts as not fitting, so the text is shrunk before a word stays broken.
        return mLines.size() <= MaxLines() && std::ranges::none_of(mLines, [&](const Line& line) {
                   return line.splitsWord || Width(line.begin, line.end) > MaxWidth();
               });
    }

    void BreakLines(float size) {
        mSize = size;
        mLines.clear();
        for (const Paragraph& paragraph : mParagraphs) {
            size_t begin = paragraph.begin;
            // Runs at least once, so that an empty paragraph still takes up a line.
            do {
                Line line = TakeLine(paragraph, begin);
                // Taken before the trimming below, so the next line does not begin with the spaces
                // dropped from this one.
                begin = line.end;
                while (line.end < paragraph.end && line.end > line.begin && mText[line.end - 1] == U' ') {
                    --line.end;
                }
                mLines.push_back(line);
            } while (begin < paragraph.end);
        }
    }

    /// As much as fits, but at least one character. Spaces at the end of the line take no room.
    Line TakeLine(const Paragraph& paragraph, size_t begin) const {
        size_t lastBreak = begin;
        // Starts at the second character, so that each line takes at least one and `BreakLines`
        // moves on even in a very narrow box.
        for (size_t i = begin + 1; mStyle.wrap && i < paragraph.end; ++i) {
            if (MayBreakBetween(mText[i - 1], mText[i])) {
                lastBreak = i;
            }
            // With characters 1 em wide and room for 3, "ab cd" overflows at "c"; the last break
            // lies before it, and the line becomes "ab" once trimmed.
            if (mText[i] != U' ' && Width(begin, i + 1) > MaxWidth()) {
                return lastBreak > begin ? Line{&paragraph, begin, lastBreak} : Line{&paragraph, begin, i, true};
            }
        }
        return {&paragraph, begin, paragraph.end};
    }

    void Shorten() {
        // One line stays even if the box is too low for any.
        const size_t kept = std::max<size_t>(MaxLines(), 1);
        if (kept < mLines.size()) {
            mLines.resize(kept);
            // Marks that lines below were dropped, even if this line itself has room.
            mLines.back().ellipsis = true;
        }
        for (Line& line : mLines) {
            line.ellipsis = line.ellipsis || Width(line.begin, line.end) > MaxWidth();
            // Drops characters from the end until the ellipsis fits too. In a very narrow box only
            // the ellipsis is left.
            while (line.ellipsis && line.end > line.begin &&
                   Width(line.begin, line.end) + kEllipsisWidth > MaxWidth()) {
                --line.end;
            }
        }
    }

    std::vector<ShapedGlyph> GlyphsOf(const Line& line) const {
        const Paragraph& paragraph = *line.paragraph;
        // A whole paragraph reuses its first shaping. A part is shaped anew, since the form and
        // order of glyphs can depend on their neighbours.
        if (line.begin == paragraph.begin && line.end == paragraph.end && !line.ellipsis) {
            return paragraph.glyphs;
        }
        std::u32string text(mText.substr(line.begin, line.end - line.begin));
        if (line.ellipsis) {
            text += kEllipsis;
        }
        return Fonts::Shape(text, mStyle.weight, paragraph.rightToLeft);
    }

    void Place(const Line& line, float baseline, TextLayout& layout) const {
        const std::vector<ShapedGlyph> glyphs = GlyphsOf(line);
        float width = 0.0f;
        for (const ShapedGlyph& glyph : glyphs) {
            width += glyph.advance * mSize;
        }
        layout.extent.x = std::max(layout.extent.x, width);

        Vector2 pen(Left(width), baseline);
        for (const ShapedGlyph& glyph : glyphs) {
            // The ellipsis stands one past the line's last character, which may be past the text.
            // It is held to the last index, because the label looks up a colour with it.
            const size_t character = std::min(line.begin + glyph.character, mText.size() - 1);
            layout.glyphs.push_back({glyph.id, static_cast<uint32_t>(character), pen + glyph.offset * mSize});
            pen.x += glyph.advance * mSize;
        }
    }

    float Left(float width) const {
        if (mStyle.alignment == TextAlignment::Center) {
            return -width / 2.0f;
        }
        return mStyle.alignment == TextAlignment::Left ? -mStyle.box.x / 2.0f : mStyle.box.x / 2.0f - width;
    }

    float Top(float height) const {
        if (mStyle.verticalAlignment == VerticalAlignment::Middle) {
            return height / 2.0f;
        }
        // At the bottom, text 4 high in a box 10 high starts at 4 - 5 = -1 and ends at the lower
        // edge, -5.
        return mStyle.verticalAlignment == VerticalAlignment::Top ? mStyle.box.y / 2.0f : height - mStyle.box.y / 2.0f;
    }

    std::u32string_view mText;
    // Only a reference, so the style has to outlive the typesetter.
    const TextStyle& mStyle;
    /// The width of everything before each character.
    std::vector<float> mOffsets;
    std::vector<Paragraph> mParagraphs;
    std::vector<Line> mLines;
    float mSize = 0.0f;
};

} // namespace

TextLayout LayOutText(std::u32string_view text, const TextStyle& style) {
    // Written as a negation so that a size that is not a number is refused too. A size of zero
    // would be divided by later.
    if (text.empty() || !(style.size > 0.0f)) {
        return {.size = style.size};
    }
    return Typesetter(text, style).Set();
}

} // namespace Engine
