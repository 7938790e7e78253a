/*
 * Changes options through the menu or the settings file, then checks what the running game and the
 * file make of them. RestartWith covers the way in: it puts bytes in place of the settings and
 * starts a game that reads them. Stored covers the way out by reading the file again after a save.
 * Between them the tests follow values through clicking, saving, loading and correction, including
 * files that can't be parsed or written.
 */
#include "MenuTest.h"
#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/RenderSettings.h"
#include "storage/ApplicationStorage.h"
#include "ui/OptionsMenu.h"
#include "world/terrain/ChunkTerrain.h"

#include <fmt/format.h>

using namespace Brickvale;
using namespace Engine;
using namespace KVCommon;
using namespace Testing;
using TemplatesDatabase::ValuesDictionary;

namespace {

class OptionsTest : public MenuTest {
protected:
    static std::string Path() { return ApplicationStorage::PersistentDataPath() + "/ttsettings/settings.cfg"; }

    // Parses the file afresh at each call, so it shows what was really written and not what the
    // menu holds in memory.
    static ValuesDictionary Stored() {
        ValuesDictionary options;
        options.LoadFromBytes(ApplicationStorage::ReadAllBytes(Path()));
        return options;
    }

    // The file is replaced while no game runs, so the old one can't write over it and the new one
    // finds it on starting. Clearing the log after Quit leaves only the messages of the new start.
    void RestartWith(ByteSpan settings) {
        Quit();
        ApplicationStorage::WriteAllBytes(Path(), settings);
        log.Clear();
        Start();
    }

    static std::string ValueOf(std::string_view entry) { return Menu::TextOf(entry, "Value"); }
};

TEST_F(OptionsTest, EachEntryCyclesThroughItsValues) {
    struct Case {
        const char* tab;
        const char* entry;
        std::vector<std::string> values;
    };
    // Values are listed in the order the clicks produce them. The field of view, for example,
    // starts at its default of 75, goes to 85, wraps round to 65 and comes back to 75.
    const Case cases[] = {
        {"GeneralTab", "OPTION_MUSIC", {"50%", "Off", "100%"}},
        {"GeneralTab", "OPTION_FOV", {"85", "65", "75"}},
        {"GeneralTab", "OPTION_VISIBILITY", {"6", "8", "10", "12", "14", "16", "18", "4"}},
        {"GraphicsTab", "OPTION_DETAIL", {"2", "3", "4", "1"}},
        {"GraphicsTab", "OPTION_FRAMERATE", {"60 FPS", "120 FPS", "30 FPS"}},
        {"GraphicsTab", "OPTION_SHADOWS", {"Disabled", "Enabled"}},
        {"EffectsTab", "OPTION_MOTIONBLUR", {"On", "Off"}},
        {"EffectsTab",
         "OPTION_ANTIALIASING",
         {"FastApproximateAntialiasing", "SubpixelMorphologicalAntiAliasing", "TemporalAntiAliasing", "None"}},
    };
    Menu::Click("Options");
    for (const Case& c : cases) {
        Menu::Click(c.tab);
        for (const std::string& value : c.values) {
            Menu::Click(c.entry);
            EXPECT_EQ(ValueOf(c.entry), value) << c.entry;
        }
    }
}

TEST_F(OptionsTest, ChangesTakeEffectAndSurviveARestart) {
    Menu::Click("Options");
    Menu::Click("OPTION_LANGUAGE");
    Menu::ClickOnPlane("ES");
    for (const char* button :
         {"OPTION_MUSIC", "OPTION_MICROPHONE", "OPTION_VISIBILITY", "OPTION_FOV", "GraphicsTab", "OPTION_DETAIL",
          "OPTION_RESOLUTION", "EffectsTab", "OPTION_BLOOM", "OPTION_DEPTHOFFIELD", "Back"}) {
        Menu::Click(button);
    }
    // Read before the restart, to show that leaving the menu by Back has already saved.
    EXPECT_EQ(Stored().GetValue("Language", ""), "ES");
    // One click moves the resolution from -1, the value for no choice, to the first entry, 0.
    EXPECT_EQ(Stored().GetValue("DisplayRes", -1), 0);
    const int width = Screen::Width();

    Start();
    // Nothing may count as changed right after loading, or the stored values did not survive the
    // round trip.
    EXPECT_FALSE(Hub().optionsMenu->UpdateValuesAndCheckDirty());
    EXPECT_EQ(Menu::TextOf("Play", "Label"), "Jugar");
    EXPECT_EQ(Screen::Width(), width);
    EXPECT_EQ(Audio::CategoryVolume("Music"), 0.5f);
    EXPECT_TRUE(Hub().microphoneEnabled);
    EXPECT_EQ(Hub().terrain->visibilityRange, 8);
    EXPECT_EQ(Hub().terrain->lodBias, 2.0f);
    EXPECT_FALSE(RenderSettings::Current().postProfile->bloom.active);
    EXPECT_TRUE(RenderSettings::Current().postProfile->depthOfField.active);
    // The field of view is checked on the main camera once a world has been entered.
    EnterNewWorld();
    EXPECT_EQ(Camera::Main()->fieldOfView, 85.0f);
}

TEST_F(OptionsTest, ACorruptFileGivesTheDefaults) {
    // The text breaks off inside its second element. The complete entry before the break must not
    // be used either, so the result is 75 and not 85.
    RestartWith(AsBytes(R"(<Root><Element Name="FieldOfView" Type="float" Value="85"/><Elem)"));
    EXPECT_THAT(log.Problems(), testing::Contains("Config file not exist or corrupt."));
    EXPECT_EQ(Hub().optionsMenu->FOV(), 75.0f);
}

// Tries both sides of the limit. Saving adds 17 new keys, the dictionary's own entry and its 4
// values, 22 in all. With 22 places free the file is accepted and ends up exactly full; with 21 it
// is refused on loading, before a save could fail.
TEST_F(OptionsTest, AFileIsReadOnlyIfItCanBeSavedAgain) {
    // Saving stores 18 keys, one of which is there already, and a dictionary of 4.
    for (const size_t entries : {ValuesDictionary::kMaxEntries - 22, ValuesDictionary::kMaxEntries - 21}) {
        SCOPED_TRACE(entries);
        ValuesDictionary crowded;
        // This is the one key that saving would store anyway. Its value also tells whether the
        // file was used: 85 if so, the default 75 if not.
        crowded.SetValue("FieldOfView", 85.0f);
        // Starts at 1 because FieldOfView is already the first entry.
        for (size_t key = 1; key < entries; ++key) {
            crowded.SetValue(fmt::format("Unknown{}", key), 1);
        }
        RestartWith(crowded.SaveToBytes());
        const bool accepted = entries == ValuesDictionary::kMaxEntries - 22;
        EXPECT_EQ(Hub().optionsMenu->FOV(), accepted ? 85.0f : 75.0f);
        EXPECT_EQ(log.Contains("Config file not exist or corrupt."), !accepted);
        if (accepted) {
            Hub().optionsMenu->customConnectIP = "10.0.0.7";
            Hub().optionsMenu->Save();
            EXPECT_EQ(Stored().TotalCount(), ValuesDictionary::kMaxEntries)
                << "every key that saving adds was allowed for";
            EXPECT_FALSE(log.Contains("Config file could not be written."));
        }
    }
}

// Values outside their range are treated in two ways. The volume is cut to its upper limit, 9 to
// 1, while others return to a default: a visibility of -40 becomes 6, not the smallest choice.
// Saving afterwards writes the corrected values, which are then read from the file.
TEST_F(OptionsTest, StoredValuesAreBroughtIntoRange) {
    ValuesDictionary wild;
    wild.SetValue("ChunkVisibility", -40);
    wild.SetValue("MusicVolume", 9.0f);
    // A NaN compares false with both limits, so simple clamping would let it through.
    wild.SetValue("FieldOfView", std::numeric_limits<float>::quiet_NaN());
    wild.SetValue("ChunkLODBias", 0.0f);
    wild.SetValue("DisplayRes", std::numeric_limits<int>::max());
    // Stored as an integer although it is read as a bool. It ends up true, so the 0 is not taken
    // for "off".
    wild.SetValue("Shadows", 0);
    wild.SetValue("ShowTutorials", 2);
    wild.SetValue("Language", std::string("NL"));
    RestartWith(wild.SaveToBytes());
    Hub().optionsMenu->Save();

    const ValuesDictionary tame = Stored();
    EXPECT_EQ(tame.GetValue<int>("ChunkVisibility"), 6);
    EXPECT_EQ(tame.GetValue<float>("MusicVolume"), 1.0f);
    EXPECT_EQ(tame.GetValue<float>("FieldOfView"), 75.0f);
    EXPECT_EQ(tame.GetValue<float>("ChunkLODBias"), 1.0f);
    EXPECT_EQ(tame.GetValue<int>("DisplayRes"), -1);
    EXPECT_TRUE(tame.GetValue<bool>("Shadows"));
    EXPECT_EQ(tame.GetValue<int>("ShowTutorials"), 0);
    EXPECT_EQ(tame.GetValue<std::string>("Language"), "EN");
}

TEST_F(OptionsTest, SettingsThatCouldNotBeWrittenAreWrittenNextTime) {
    // Puts a directory where the file belongs. It has something in it, so it can't simply be
    // replaced by a file and the save has to fail.
    std::filesystem::create_directories(Path() + "/in the way");
    Hub().optionsMenu->customConnectIP = "10.0.0.7";
    Hub().optionsMenu->Save();
    EXPECT_TRUE(log.Contains("Config file could not be written."));

    std::filesystem::remove_all(Path());
    // Nothing has changed since the failed save. The value reaches the file only if that failure
    // did not mark it as saved.
    Hub().optionsMenu->Save();
    EXPECT_EQ(Stored().GetValue("CustomConnectIP", ""), "10.0.0.7");
}

TEST_F(OptionsTest, AChangeOfLanguageInAGameAnnouncesNoHeadsetSetting) {
    EnterNewWorld();
    // Waits twice as long as a notice lasts, so that one shown on entering the world can't be
    // mistaken for one caused by the change of language.
    StepSeconds(2.0f * GameLogic::kNoticeSeconds);
    ASSERT_FALSE(Hub().IsNotificationShown());
    Tap(Key::Escape);
    Menu::Settle();
    Menu::Click("Options");
    Menu::Click("OPTION_LANGUAGE");
    Menu::ClickOnPlane("ES");
    Step(3);
    // LastNotice steps a frame, but it is evaluated only if the expectation fails.
    EXPECT_FALSE(Hub().IsNotificationShown()) << LastNotice();
}

TEST_F(OptionsTest, TemporaryModeNeitherWritesNorTakesTheStoredRange) {
    ValuesDictionary far;
    far.SetValue("ChunkVisibility", 14);
    // Must be set before RestartWith, which launches the game with it.
    setup.startMode = GameLogic::StartModeEnum::Test;
    RestartWith(far.SaveToBytes());
    EXPECT_EQ(Hub().terrain->visibilityRange, 6);
    // Quits first, so that anything written on the way out would be in the file too. A single key
    // means that it still holds just what the test put there, since a save would have added many
    // more.
    Quit();
    EXPECT_EQ(Stored().Count(), 1);
}

} // namespace
