/*
 * Tests sound at two levels. AudioFacade plays short clips through KVAudioController's static
 * calls and lists what the device leaves unpaused. WorldClock runs the game's clock frame by frame
 * and records which music and ambience begin at which time of day. Time is fully controlled: the
 * tests set the frame length and the clock's scale, so the exact minute of a start can be
 * compared.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "presentation/KVAudioController.h"
#include "presentation/KVEnvironment.h"
#include "presentation/WorldSimulation.h"
#include "support/EngineTest.h"
#include "support/game/GameTest.h"

#include <gmock/gmock.h>

using namespace Engine;
using testing::ElementsAre;
using testing::IsEmpty;

namespace Brickvale {
namespace {

// A hundred zero samples: silent, and short enough that two seconds outlast a sound that does not
// loop.
AudioClip::Shared Clip(const std::string& name) {
    return std::make_shared<AudioClip>(name, AudioSamples{100, 1, std::vector<int16_t>(100)});
}

class AudioFacade : public Testing::EngineTest {
protected:
    AudioDevice& device = app.AddDevice<AudioDevice>();
    Ref<KVAudioController> controller;

    AudioFacade() {
        device.AddItem({.name = "boom", .clips = {Clip("boom")}});
        root.AddChild("Audio", [&](Node& node) {
            controller = node.AddComponent<KVAudioController>();
            controller->music = {Clip("tune"), Clip("both")};
            controller->sounds = {Clip("both")};
        });
    }

    // Names in the device's order, without the paused sounds, which the device still holds.
    std::vector<std::string> Audible() const {
        std::vector<std::string> names;
        for (const Sound* sound : device.Sounds()) {
            if (!sound->paused) {
                names.push_back(sound->Name());
            }
        }
        return names;
    }
};

TEST_F(AudioFacade, TheNearestListenerTurnsAPlaceIntoAVolume) {
    // With no listeners the sound keeps its place in the world.
    EXPECT_EQ(KVAudioController::PlaySoundAt("boom", {99, 0, 0})->position, Vector3(99, 0, 0));

    controller->listeners = {root.AddChild("Far"), root.AddChild("Near")};
    controller->listeners[1]->SetPosition({6, 0, 0});
    const Ref<Sound> sound = KVAudioController::PlaySoundAt("boom", {10, 0, 0});
    // The near listener at 6 is 4 away, and 1 - 4 / 16 = 0.75; the far one at the origin would
    // give 0.375. The place has become a volume, so the sound has no position left. At 22 the
    // distance is 16, the volume would be 0, and no sound is made.
    EXPECT_FLOAT_EQ(sound->volume, 0.75f);
    EXPECT_FALSE(sound->position);
    EXPECT_FALSE(KVAudioController::PlaySoundAt("boom", {22, 0, 0}));
}

TEST_F(AudioFacade, MusicLoopsAndPausesBesideTheSounds) {
    KVAudioController::PlayMusic("tune", true);
    KVAudioController::Play("both");
    EXPECT_TRUE(KVAudioController::IsPlaying("tune"));
    EXPECT_THAT(Audible(), ElementsAre("tune", "both"));
    // Outlasts the one-shot "both", while "tune" loops on.
    StepSeconds(2.0f);
    EXPECT_THAT(Audible(), ElementsAre("tune"));

    KVAudioController::PauseMusic();
    EXPECT_THAT(Audible(), IsEmpty());
    KVAudioController::UnpauseMusic();
    // With true the music no longer counts as playing but can still be heard; without it, as
    // below, it ends at once.
    KVAudioController::StopMusic(true);
    EXPECT_FALSE(KVAudioController::IsPlaying("tune"));
    EXPECT_THAT(Audible(), ElementsAre("tune"));

    KVAudioController::StopMusic();
    controller->mute = true;
    KVAudioController::Play("both");
    EXPECT_THAT(Audible(), IsEmpty());
}

class WorldClock : public Testing::GameTest {
protected:
    static constexpr float kMinutesPerDay = 1440.0f;

    /// Each piece and ambience that has begun, with the hour, such as "04:42 dawntheme".
    std::vector<std::string> started;

    static WorldSimulation& Clock() { return *Hub().worldSimulation; }
    static float TimeOfDay() { return Clock().environment->timeOfDay; }

    void StepAndListen(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            // Ambience comes first, so it precedes music that begins in the same frame. Sounds are
            // compared by identity, so the same piece started anew counts again, while one that
            // merely ends is not recorded.
            const std::array before = {Audio::CurrentAmbience(), Audio::CurrentMusic()};
            Step();
            const std::array after = {Audio::CurrentAmbience(), Audio::CurrentMusic()};
            const int minute = FloorToInt(TimeOfDay());
            for (size_t channel = 0; channel < after.size(); ++channel) {
                if (after[channel] && after[channel].Get() != before[channel].Get()) {
                    started.push_back(fmt::format("{:02}:{:02} {}", minute / 60, minute % 60, after[channel]->Name()));
                }
            }
        }
    }
};

TEST_F(WorldClock, ADayStartsEachPieceAndAmbienceOnceAtItsHour) {
    LaunchIntoFlatWorld();
    log.Clear();
    // One frame is 1/32 second at a scale of 32, so it moves the clock by exactly one minute, and
    // 1440 frames make one day. Both factors are powers of two, so no rounding builds up.
    frameSeconds = 1.0f / 32.0f;
    Clock().timeScale = 32.0f;
    // Half a minute before midnight puts the frames at 00:00.5, 00:01.5 and so on, clear of the
    // minute borders where rounding could change the recorded time.
    Clock().worldTime = -Clock().timeOfDayStart - 0.5;
    Clock().Reset();
    StepAndListen(1440);

    EXPECT_THAT(started,
                ElementsAre("00:00 Ambience_Meadow_Night", "00:00 nighttheme2", "04:00 Ambience_Meadow_Day",
                            "04:00 shortmorning", "04:42 dawntheme", "12:00 maintheme2", "15:00 afternoontheme",
                            "16:30 eveningtheme", "20:00 nighttheme", "22:00 Ambience_Meadow_Night"));
    EXPECT_TRUE(Audio::IsMusicPlaying("nighttheme"));
    EXPECT_THAT(log.Problems(), IsEmpty());
}

TEST_F(WorldClock, APieceStartsAgainAfterSilenceUnlessTheClockStands) {
    LaunchIntoFlatWorld();
    frameSeconds = 0.1f;
    ASSERT_TRUE(Audio::IsMusicPlaying("maintheme2"));
    Audio::StopMusic();
    // 14.5 seconds of silence are not enough; the next ten frames go to 15.5, and the piece
    // returns in between.
    StepAndListen(145);
    EXPECT_THAT(started, IsEmpty());
    StepAndListen(10);
    EXPECT_THAT(started, ElementsAre(testing::EndsWith("maintheme2")));

    started.clear();
    Clock().timeScale = 0.0f;
    Clock().worldTime = 0.0;
    // The day starts at 750 minutes, so 750 - 1440 - 660 = -1350, which wraps to 90, or 01:30. The
    // standing clock still brings the night's ambience but no music.
    Clock().ChangeWorldTime(-kMinutesPerDay - 660.0f);
    StepAndListen(1);
    EXPECT_THAT(started, ElementsAre("01:30 Ambience_Meadow_Night"));
}

TEST_F(WorldClock, RunsInTheMenuWithoutChoosingMusicAndSurvivesAnyNumber) {
    Launch();
    StepSeconds(2.0f);
    EXPECT_GT(Clock().WorldTime(), 1.9);
    EXPECT_TRUE(Audio::IsMusicPlaying("maintheme1"));
    EXPECT_FALSE(Audio::CurrentAmbience());

    Clock().timeScale = 0.0f;
    // The first lies a hair before midnight: adding a day to -1e-9 rounds to 1440 in a float,
    // which must not come out as a time of day. The others are too large for a float and not a
    // number; the latter would fail both comparisons below.
    for (const double time : {-750.0 - 1e-9, 1e300, std::nan("")}) {
        Clock().worldTime = time;
        Step();
        EXPECT_TRUE(TimeOfDay() >= 0.0f && TimeOfDay() < kMinutesPerDay) << time;
    }
}

} // namespace
} // namespace Brickvale
