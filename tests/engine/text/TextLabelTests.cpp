/*
 * Draws a text label through an orthographic camera and judges the picture by counting or sampling
 * pixels. Each test sets the label's fields and calls Capture, so a change has to show in the very
 * next picture. Expected counts follow from the scale of one unit to a pixel, with some tolerance
 * for soft edges.
 */
#include "engine/core/Text.h"
#include "engine/render/Camera.h"
#include "engine/text/TextLabel.h"
#include "support/render/RenderTest.h"

using namespace Engine;

namespace {

/// One unit is one pixel, and the label starts in the middle of the picture.
class TextLabelTest : public Testing::RenderTest {
protected:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 240;

    TextLabelTest() : RenderTest(kWidth, kHeight) {
        Camera& camera = root.AddChild("Camera").AddComponent<Camera>();
        camera.orthographic = true;
        // The size is half the height: 120 units above the centre and 120 below fill the 240
        // pixels.
        camera.orthographicSize = kHeight / 2.0f;
        camera.clearMode = ClearMode::Color;
        // Moved ahead of the camera, which stands at the origin and would not see a label at its
        // own depth.
        label.GetNode().SetLocalPosition({0.0f, 0.0f, 1.0f});
    }

    static int Count(const Image& picture, bool (*matches)(Color32)) {
        return static_cast<int>(std::ranges::count_if(picture.Pixels(), matches));
    }

    // Counts by the red channel alone, so white and red text count as ink, but pure green text
    // does not.
    static int Ink(const Image& picture) {
        return Count(picture, [](Color32 pixel) { return pixel.r > 128; });
    }

    // Made after the base class has set up root and before the constructor's body, which already
    // moves it.
    TextLabel& label = root.AddChild("Label").AddComponent<TextLabel>("", TextStyle{.size = 32.0f});
};

TEST_F(TextLabelTest, DrawsEachScriptInItsOwnGlyphs) {
    const std::pair<const char*, const char*> words[] = {{"Größe", "Çağrı"},   {"Блоки", "Игрок"}, {"积木世", "游戏方"},
                                                         {"ゲーム", "ひろい"}, {"שלום", "עולם"},   {"مرحبا", "عالم"}};
    std::string all;
    for (const auto& [first, second] : words) {
        label.text = first;
        const Image picture = Capture();
        label.text = second;
        EXPECT_GT(Ink(picture), 200) << first;
        // Missing glyphs would all be the same box.
        EXPECT_GT(Testing::CountDifferences(picture, Capture()), 200) << first;
        all += fmt::format("{} {}<br>", first, second);
    }
    label.text = all;
    label.style.size = 24.0f;
    Capture("text-scripts");
}

TEST_F(TextLabelTest, EdgesStayOnePixelWideWhenMagnified) {
    label.text = "l";
    label.style.size = 1000.0f;
    // A single row through the middle of the letter crosses its stem once, so the ink in it is the
    // stem's width.
    const Image row = Capture().Cropped(0, kHeight / 2, kWidth, 1);
    EXPECT_NEAR(Ink(row), 90, 4);
    // Two edges with up to two soft pixels each. A glyph magnified from a small bitmap would have
    // far wider ones.
    EXPECT_LE(Count(row, [](Color32 pixel) { return pixel.r > 10 && pixel.r < 245; }), 4);
}

TEST_F(TextLabelTest, TagsColorTheirPartAndAlphaFadesAll) {
    label.text = "█<color=#00FF00>█</color>";
    label.color = {1.0f, 0.0f, 0.0f, 0.5f};
    const Image picture = Capture();
    // The text is centred, so the two blocks meet in the middle column and 12 pixels to either
    // side lie inside one of them. The tag replaces the label's red, yet the label's alpha of 0.5
    // still halves the green.
    EXPECT_TRUE(Testing::IsColor(picture.At(kWidth / 2 - 12, kHeight / 2), {0.5f, 0.0f, 0.0f}));
    EXPECT_TRUE(Testing::IsColor(picture.At(kWidth / 2 + 12, kHeight / 2), {0.0f, 0.5f, 0.0f}));
}

TEST_F(TextLabelTest, HidesWhatIsMaskedOrBeyondTheCharacterLimit) {
    label.text = "████████";
    label.style.box = {100.0f, 10.0f};
    label.style.overflow = TextOverflow::Masked;
    // The blocks are larger than the box, so the ink is the box itself: 100 x 10.
    EXPECT_NEAR(Ink(Capture()), 1000, 40);

    label.style.maxVisibleCharacters = 4;
    const Image picture = Capture();
    EXPECT_NEAR(Ink(picture), 500, 30);
    // Hidden characters keep their place in the layout. Were the four visible ones centred anew,
    // some ink would lie on the right.
    EXPECT_EQ(Ink(picture.Cropped(kWidth / 2 + 2, 0, kWidth, kHeight)), 0);

    label.text.clear();
    EXPECT_EQ(Ink(Capture()), 0);
}

TEST_F(TextLabelTest, SurvivesMoreGlyphsThanTheAtlasHolds) {
    label.text = "Still here";
    const Image before = Capture();

    // Starts with an invalid UTF-8 byte and unfinished tags, which have to be survived as well.
    std::string flood = "\xFF<color=<color=#>";
    for (char32_t character = U'一'; character < U'一' + 1500; ++character) {
        flood += Text::Encode(character);
    }
    Node& other = root.AddChild("Flood");
    other.AddComponent<TextLabel>(flood);
    Capture();
    other.SetActive(false);
    // The flood may have pushed the label's glyphs out of the atlas. An exact match shows that it
    // does not draw from places that now hold other glyphs.
    EXPECT_EQ(Capture(), before);
}

} // namespace
