/*
 * Checks the way from marked-up text to placed glyphs without drawing: ParseMarkup yields
 * characters with their colors, LayOutText places a glyph for them line by line, and GlyphAtlas
 * finds room for the glyphs in a texture. Lengths are in units of the font size, which is 1 by
 * default, so a box of 4.5 holds four full-width characters. The box is centred on the origin and
 * y points up.
 */
#include "engine/core/Text.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Markup.h"
#include "engine/text/TextLayout.h"

#include <gmock/gmock.h>

using namespace Engine;
using testing::ElementsAre;

namespace {

/// The characters of each line, as they stand from left to right.
std::vector<std::string> LinesOf(std::u32string_view text, const TextStyle& style) {
    // Higher baselines come first, as y points up. The glyphs of one line share exactly the same
    // y, so a float can serve as the key.
    std::map<float, std::u32string, std::greater<>> byBaseline;
    for (const PlacedGlyph& glyph : LayOutText(text, style).glyphs) {
        // The glyph only knows its character's index in the source. Characters without a glyph,
        // such as a line break, are therefore missing from the result.
        byBaseline[glyph.position.y] += text[glyph.character];
    }
    std::vector<std::string> lines;
    for (const auto& [baseline, line] : byBaseline) {
        lines.push_back(Text::Encode(line));
    }
    return lines;
}

TEST(Markup, ResolvesKnownTagsAndLeavesTheRest) {
    // A malformed or unknown tag stays as text, while a closing tag without an opening one
    // vanishes. Control characters are dropped, except that a tab becomes a space. In the last
    // case 0xC3 announces a second byte that "(" cannot be, so it alone is replaced and the
    // bracket is kept.
    const std::pair<std::string_view, std::u32string_view> cases[] = {
        {"a<br>b<BR>c", U"a\nb\nc"},
        {"<color=orange>a</color></color>b", U"ab"},
        {"<color=\"#F00\">a", U"a"},
        {"<color=#12345>a", U"<color=#12345>a"},
        {"<color=#-12>a", U"<color=#-12>a"},
        {"<size=900>1 < 2 <<br>", U"<size=900>1 < 2 <\n"},
        {"<color=", U"<color="},
        {"a\r\x1b\tb", U"a b"},
        {"a\xC3(\xFF", U"a\uFFFD(\uFFFD"},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(ParseMarkup(source).characters, expected) << source;
    }
    EXPECT_EQ(ParseMarkup("<br>", false).characters, U"<br>");
    // Each of the million brackets could open a tag, and the result is cut to the longest text
    // allowed.
    EXPECT_EQ(ParseMarkup(std::string(1'000'000, '<')).characters.size(), StyledText::kMaxLength);
}

TEST(Markup, ColorsNest) {
    const Color32 red{255, 0, 0, 255};
    // There is one entry for each character, empty where no tag applies. Closing the inner tag
    // brings back red, not the default.
    EXPECT_THAT(ParseMarkup("a<color=red>b<color=#10203040>c</color>d</color>e").colors,
                ElementsAre(std::nullopt, red, Color32{0x10, 0x20, 0x30, 0x40}, red, std::nullopt));
}

TEST(TextLayout, BreaksLinesWhereEachScriptAllows) {
    const TextStyle narrow{.box = {4.5f, 0.0f}, .wrap = true};
    EXPECT_THAT(LinesOf(U"one two three\nfour", narrow), ElementsAre("one two", "three", "four"));
    // Chinese may break between any two characters, but a full stop must not begin a line. Four
    // characters would fit, so the fourth moves down to stay with its stop.
    EXPECT_THAT(LinesOf(U"积木世界。你好", narrow), ElementsAre("积木世", "界。你好"));
    EXPECT_THAT(LinesOf(U"WWWWWW", narrow), ElementsAre("WWWW", "WW"));
    // A word had to be broken inside, which counts as not fitting even though the lines are narrow
    // enough.
    EXPECT_FALSE(LayOutText(U"WWWWWW", narrow).fits);
    // Each line takes at least one character, however narrow the box, or the breaking would not
    // end.
    EXPECT_THAT(LinesOf(U"ab", {.box = {0.01f, 0.0f}, .wrap = true}), ElementsAre("a", "b"));
}

TEST(TextLayout, OrdersAndJoinsRightToLeftScripts) {
    // The text starts with Hebrew, so it runs from the right: read from the left, abc comes first
    // and the Hebrew letters are reversed.
    EXPECT_THAT(LinesOf(U"אבג abc", {}), ElementsAre("abc גבא"));
    const TextLayout joined = LayOutText(U"ببب", {});
    ASSERT_EQ(joined.glyphs.size(), 3u);
    // The same letter takes its initial, middle and final form, which are three different glyphs.
    EXPECT_EQ(std::set({joined.glyphs[0].id, joined.glyphs[1].id, joined.glyphs[2].id}).size(), 3u);
}

TEST(TextLayout, FallsBackToAFontThatHasTheCharacter) {
    const TextLayout layout = LayOutText(U"Aя积ゲ", {});
    ASSERT_EQ(layout.glyphs.size(), 4u);
    for (const PlacedGlyph& glyph : layout.glyphs) {
        EXPECT_NE(glyph.id.index, 0u) << glyph.character;
    }
    EXPECT_NE(layout.glyphs[0].id.font, layout.glyphs[2].id.font);
}

TEST(TextLayout, AlignsInItsBox) {
    TextStyle style{
        .box = {10.0f, 4.0f}, .alignment = TextAlignment::Left, .verticalAlignment = VerticalAlignment::Top};
    const TextLayout topLeft = LayOutText(U"Hi", style);
    EXPECT_FLOAT_EQ(topLeft.glyphs[0].position.x, -5.0f);
    // The top is at 2 and the baseline about 1 below it; at the bottom, -2, the baseline stands
    // about 0.25 above the edge.
    EXPECT_NEAR(topLeft.glyphs[0].position.y, 1.0f, 0.1f);

    style.alignment = TextAlignment::Right;
    style.verticalAlignment = VerticalAlignment::Bottom;
    const TextLayout bottomRight = LayOutText(U"Hi", style);
    EXPECT_FLOAT_EQ(bottomRight.glyphs[0].position.x + bottomRight.extent.x, 5.0f);
    EXPECT_NEAR(bottomRight.glyphs[0].position.y, -1.75f, 0.1f);
}

TEST(TextLayout, ShrinksNoMoreThanItMustAndThenShortens) {
    TextStyle style{.minSize = 0.5f, .box = {4.0f, 1.0f}, .overflow = TextOverflow::Ellipsis};
    EXPECT_EQ(LayOutText(U"Play", style).size, 1.0f);

    const TextLayout shrunk = LayOutText(U"Einstellungen", style);
    EXPECT_TRUE(shrunk.fits);
    // The largest size that fits nearly fills the width of 4. A smaller one would fit too, but
    // fail here.
    EXPECT_NEAR(shrunk.extent.x, 3.9f, 0.1f);

    for (bool wrap : {false, true}) {
        style.wrap = wrap;
        const TextLayout shortened = LayOutText(U"A text that is far too long for its box", style);
        EXPECT_FALSE(shortened.fits);
        EXPECT_EQ(shortened.size, 0.5f);
        EXPECT_LE(shortened.extent.x, 4.0f);
        // The id names a font and a glyph but no size, so an ellipsis laid out at size 1 can be
        // compared with this one at 0.5.
        EXPECT_EQ(shortened.glyphs.back().id, LayOutText(U"…", {}).glyphs[0].id);
    }
}

TEST(GlyphAtlas, ReportsWhenItIsFullAndStartsAfresh) {
    GlyphAtlas atlas(128);
    // Holding on to the first texture keeps its address from being used again, so the comparison
    // at the end means something.
    const std::shared_ptr<Texture> first = atlas.GetTexture();
    const std::vector<PlacedGlyph> glyphs = LayOutText(U"积木世界游戏", {}).glyphs;
    // Find adds a glyph that is not there yet and returns null when there is no room, here for two
    // of the six.
    EXPECT_EQ(std::ranges::count_if(glyphs, [&](const PlacedGlyph& glyph) { return atlas.Find(glyph.id); }), 4);
    EXPECT_NE(atlas.Find(glyphs.front().id), nullptr);

    atlas.Clear();
    EXPECT_NE(atlas.Find(glyphs.back().id), nullptr);
    EXPECT_NE(atlas.GetTexture(), first);
}

} // namespace
