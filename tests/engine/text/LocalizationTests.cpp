/*
 * Checks how texts are looked up and whether the translations under languages are complete.
 * Localization keeps one current language for the whole process, so the tests change shared state
 * and the fixture puts English back afterwards. The completeness test reads the JSON sheets itself
 * through ReadTexts, since a lookup would hide a gap behind the English text.
 */
#include "engine/core/Paths.h"
#include "engine/text/Localization.h"
#include "engine/text/Markup.h"
#include "engine/text/TextLayout.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

using namespace Engine;

namespace {

class LocalizationTest : public testing::Test {
protected:
    ~LocalizationTest() override { Localization::SetLanguage("EN"); }

    static std::map<std::string, std::string> ReadTexts(const std::filesystem::path& language) {
        std::map<std::string, std::string> texts;
        for (const auto& file : std::filesystem::directory_iterator(language)) {
            // The sheet needs a name: items() only refers to it, and a temporary would be gone
            // before the loop ran.
            const nlohmann::json sheet = nlohmann::json::parse(std::ifstream(file.path()));
            for (const auto& [key, text] : sheet.items()) {
                EXPECT_TRUE(texts.emplace(key, text.get<std::string>()).second) << key << " again in " << file;
            }
        }
        return texts;
    }
};

TEST_F(LocalizationTest, FollowsTheLanguageAndFallsBackToEnglish) {
    int changes = 0;
    const Subscriber listener;
    Localization::LanguageChanged().Subscribe(listener, [&] { ++changes; });

    Localization::SetLanguage("de");
    // Case does not matter, so this is no change and the listener is not called again.
    Localization::SetLanguage("DE");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Localization::Format("WORLDSAVED", "{0}"), "Welt {0} gespeichert.");
    EXPECT_EQ(Localization::Get("MENU_BACK", "menus"), "Zurück");
    // The key exists, but not in this sheet, so the key itself comes back.
    EXPECT_EQ(Localization::Get("MENU_BACK", "options"), "MENU_BACK");

    Localization::SetLanguage("NL");
    EXPECT_EQ(Localization::Get("MENU_BACK"), "Back");
    Localization::SetLanguage("..");
    EXPECT_EQ(Localization::Language(), "EN");
}

TEST_F(LocalizationTest, ReadsTheSystemLanguageFromTheLocale) {
    // A code of three letters must not be cut to two: fil would become FI, which is Finnish.
    for (const auto& [locale, code] : {std::pair{"pt_BR.UTF-8", "PT"}, {"C.UTF-8", "EN"}, {"fil_PH", "EN"}}) {
        setenv("LC_ALL", locale, 1);
        EXPECT_EQ(Localization::SystemLanguage(), code) << locale;
    }
    unsetenv("LC_ALL");
}

TEST_F(LocalizationTest, EveryLanguageIsCompleteAndCanBeDrawn) {
    const auto english = ReadTexts(AssetPath("languages/EN"));
    for (const auto& language : std::filesystem::directory_iterator(AssetPath("languages"))) {
        auto texts = ReadTexts(language);
        EXPECT_EQ(texts.size(), english.size()) << language;
        for (const auto& [key, original] : english) {
            SCOPED_TRACE(language.path().filename().string() + " " + key);
            // A missing key is added here as an empty text and fails the next check. Together with
            // the equal counts, this also rules out extra keys.
            const std::string& text = texts[key];
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(text.find("{0}") == std::string::npos, original.find("{0}") == std::string::npos);
            for (const PlacedGlyph& glyph : LayOutText(ParseMarkup(text).characters, {}).glyphs) {
                // Glyph 0 is what a font draws for a character it lacks.
                EXPECT_NE(glyph.id.index, 0u);
            }
        }
    }
}

} // namespace
