/*
 * Checks the audio device by ear and by bookkeeping. Loopback tests mix sound into memory and
 * measure its peaks, so they can test panning, volume, pitch, streams and fades; Silent tests use
 * the device's default output and look at which sounds are still held and reported. Both step
 * frames by hand, and 60 frames make a second. The microphone test feeds a recorded file through
 * SDL's disk driver instead.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Microphone.h"
#include "engine/core/Time.h"
#include "engine/formats/Files.h"
#include "support/EngineTest.h"
#include "support/TemporaryFolder.h"

namespace Engine {
namespace {

constexpr int kRate = 44'100;
constexpr float kInaudible = 1e-4f;

// A sine of 441 Hz, which at 44100 samples a second repeats every 100 samples. Its peak of 8000 is
// about a quarter of the 16-bit range.
AudioSamples Tone(float seconds) {
    AudioSamples tone{kRate, 1};
    for (int index = 0; index < RoundToInt(seconds * kRate); ++index) {
        tone.values.push_back(static_cast<int16_t>(8000.0 * std::sin(2.0 * kPi * 441.0 * index / kRate)));
    }
    return tone;
}

AudioItem ToneItem(const std::string& name, float seconds) {
    return {.name = name, .category = "Tones", .clips = {std::make_shared<AudioClip>(name, Tone(seconds))}};
}

/// The peaks of the two channels.
struct Heard {
    float left = 0.0f;
    float right = 0.0f;

    // Sums the two channels, for tests where the side does not matter.
    float Both() const { return left + right; }
};

class Loopback : public Testing::EngineTest {
protected:
    // Members are initialised in this order, so the device is there before the listener.
    AudioDevice& device = app.AddDevice<AudioDevice>(AudioOutput::Loopback);
    Node& head = root.AddChild("Head");
    AudioListener& listener = head.AddComponent<AudioListener>();

    Loopback() { device.AddItem(ToneItem("long", 20.0f)); }

    /// Runs a frame and mixes that much sound. The first half is left out, since changes are eased in.
    Heard Listen(float seconds = 0.1f) {
        Step();
        // Both halves move the sound on. Listen(0.6f) advances it by 0.6 seconds but reports the
        // peak of the last 0.3.
        device.RenderLoopback(seconds / 2);
        const std::vector<float> stereo = device.RenderLoopback(seconds / 2);
        Heard heard;
        // Samples alternate left and right. The peak starts at 0, so the positive half of the wave
        // is what counts.
        for (size_t index = 0; index < stereo.size(); index += 2) {
            heard = {std::max(heard.left, stereo[index]), std::max(heard.right, stereo[index + 1])};
        }
        return heard;
    }
};

TEST_F(Loopback, ASoundIsLouderOnTheSideItComesFrom) {
    Node& emitter = root.AddChild("Emitter");
    emitter.SetPosition({4, 0, 0});
    Audio::PlayAt("long", emitter);
    const Heard fromTheRight = Listen();
    EXPECT_GT(fromTheRight.right, 2 * fromTheRight.left);

    emitter.SetPosition({0, 0, 4});
    // A turn of 90 degrees makes the head face +x, which puts the emitter at +z on its left.
    head.SetRotation(Quaternion::FromEuler(0, 90, 0));
    const Heard afterTurningRight = Listen();
    EXPECT_GT(afterTurningRight.left, 2 * afterTurningRight.right);
}

TEST_F(Loopback, DistanceCategoryAndListenerSetTheVolume) {
    const Ref<Sound> sound = Audio::PlayAt("long", {0, 0, 8});
    const float full = Listen().Both();
    ASSERT_GT(full, 0.05f);

    // The distance grows from 8 to 16 and the volume halves. The category then halves it again, to
    // a quarter.
    head.SetPosition({0, 0, -8});
    EXPECT_NEAR(Listen().Both() / full, 0.5f, 0.05f);
    Audio::SetCategoryVolume("Tones", 0.5f);
    EXPECT_NEAR(Listen().Both() / full, 0.25f, 0.03f);

    listener.SetEnabled(false);
    EXPECT_LT(Listen().Both(), kInaudible);
    listener.SetEnabled(true);
    EXPECT_GT(Listen().Both(), 0.01f);

    // Falling off with distance alone would leave about 0.04 of the full volume at 100 units, well
    // above kInaudible, so sounds must be cut off beyond some range. A position that is not a
    // number has to be silent too.
    for (const float far : {100.0f, std::nanf("")}) {
        sound->position = Vector3(far, 0, 0);
        EXPECT_LT(Listen().Both(), kInaudible);
    }
}

TEST_F(Loopback, ASourcePausesLoopsAndChangesPitch) {
    auto& source = root.AddChild("Source").AddComponent<AudioSource>();
    source.clip = std::make_shared<AudioClip>("second", Tone(1.0f));
    source.Play();
    EXPECT_GT(Listen(0.6f).Both(), 0.05f);
    source.Pause();
    // The clip lasts 1 second and is paused at 0.6. These 2 seconds must not move it on.
    EXPECT_LT(Listen(2.0f).Both(), kInaudible);
    source.Play();
    // Resumes at 0.6 and reaches 0.8. The next call measures from 1.1 to 1.4, past the end; had
    // Play started over, it would measure from 0.5 to 0.8 and hear the tone.
    EXPECT_GT(Listen(0.2f).Both(), 0.05f);
    EXPECT_LT(Listen(0.6f).Both(), kInaudible);
    Step();
    EXPECT_FALSE(source.IsPlaying());

    source.pitch = 2.0f;
    source.Play();
    // At double pitch the clip is over after 0.5 seconds, and the measured part starts at 0.6.
    EXPECT_LT(Listen(1.2f).Both(), kInaudible);

    source.loops = true;
    source.Play();
    EXPECT_GT(Listen(4.0f).Both(), 0.05f);
    // Destroying the node must end the looping sound at once, without another frame.
    source.GetNode().DestroyNow();
    EXPECT_TRUE(device.Sounds().empty());
}

TEST_F(Loopback, AStreamPlaysEachPieceOnceAndOutlivesRunningDry) {
    Sound& stream = device.OpenStream(kRate);
    for (int burst = 0; burst < 3; ++burst) {
        stream.Queue(Tone(0.1f).values);
        stream.Queue(Tone(0.1f).values);
        // Two pieces of 0.1 seconds are queued and 0.14 are played, which leaves 0.06. The next
        // 0.2 seconds use that up, and the measured second half is silent.
        EXPECT_NEAR(stream.QueuedSeconds(), 0.2f, 0.001f);
        EXPECT_GT(Listen(0.14f).Both(), 0.05f);
        EXPECT_NEAR(stream.QueuedSeconds(), 0.06f, 0.001f);
        EXPECT_LT(Listen(0.2f).Both(), kInaudible);
        // The first dry spell is made longer, and the same stream must still play the next burst.
        if (burst == 0) {
            EXPECT_LT(Listen().Both(), kInaudible);
        }
    }
}

TEST_F(Loopback, MoreSoundsThanVoicesAllEnd) {
    device.AddItem(ToneItem("short", 0.05f));
    // They all start in one frame, and any that gets no voice must end as well. Listen mixes 0.1
    // seconds, twice the length of the sound.
    for (int count = 0; count < 400; ++count) {
        Audio::Play("short");
    }
    Listen();
    StepSeconds(0.1f);
    EXPECT_TRUE(device.Sounds().empty());
}

TEST_F(Loopback, MusicFadesOut) {
    Audio::PlayMusic("long");
    const float full = Listen().Both();
    Audio::StopMusic(1.0f);
    // The music stops being current at once, while its sound lives on to fade.
    EXPECT_FALSE(Audio::CurrentMusic());
    // With the frame inside Listen this makes 30, half of the fade. Another 32 carry it past the
    // end.
    Step(29);
    EXPECT_NEAR(Listen().Both() / full, 0.5f, 0.05f);
    Step(32);
    EXPECT_TRUE(device.Sounds().empty());
}

class Silent : public Testing::EngineTest {
protected:
    AudioDevice& device = app.AddDevice<AudioDevice>();

    Silent() {
        device.AddItem(ToneItem("first", 5.0f));
        device.AddItem(ToneItem("second", 5.0f));
    }
};

TEST_F(Silent, MusicIsReportedForItsLengthEvenAtTimeScaleZero) {
    Time::SetScale(0.0f);
    Audio::PlayMusic("first");
    // The 5 seconds take 300 frames: at 295 the music still plays, at 305 it is over, although
    // game time stands still.
    Step(295);
    EXPECT_TRUE(Audio::IsMusicPlaying("first"));
    Step(10);
    EXPECT_FALSE(Audio::CurrentMusic());
}

TEST_F(Silent, NewMusicFadesTheOldOutAndLeavesTheAmbience) {
    // The ambience plays the same item as the old music, so the fade must pick the sound by its
    // role and not by its item.
    const Ref<Sound> ambience = Audio::PlayAmbience("first");
    const Ref<Sound> old = Audio::PlayMusic("first");
    Audio::PlayMusic("second");
    EXPECT_TRUE(Audio::IsMusicPlaying("second"));
    StepSeconds(AudioDevice::kCrossFadeSeconds / 2);
    EXPECT_TRUE(old);
    StepSeconds(AudioDevice::kCrossFadeSeconds);
    EXPECT_FALSE(old);
    EXPECT_TRUE(ambience);
}

TEST_F(Silent, BurstsAreThinnedAndAnUnknownItemIsLoggedOnce) {
    AudioItem item = ToneItem("tap", 1.0f);
    item.minInterval = 0.1f;
    device.AddItem(item);
    EXPECT_TRUE(Audio::Play("tap"));
    // Refused, because it comes within 0.1 seconds of the first.
    EXPECT_FALSE(Audio::Play("tap"));
    StepSeconds(0.2f);
    EXPECT_TRUE(Audio::Play("tap"));

    EXPECT_FALSE(Audio::Play("unknown"));
    EXPECT_FALSE(Audio::PlayMusic("unknown"));
    // Two failed requests by different calls leave one entry in the log.
    EXPECT_EQ(log.Problems().size(), 1u);
}

TEST(Microphone, DeliversWhatWasRecorded) {
    const Testing::TemporaryFolder folder;
    const std::vector<int16_t> spoken = Tone(0.1f).values;
    // The size is in bytes, two for each sample: 4410 samples make 8820.
    ReplaceFile(folder / "input.raw", {reinterpret_cast<const uint8_t*>(spoken.data()), spoken.size() * 2});
    setenv("SDL_AUDIODRIVER", "disk", 1);
    // Set before the microphone is opened, since SDL takes the input file from the environment.
    setenv("SDL_DISKAUDIOFILEIN", (folder / "input.raw").c_str(), 1);

    EXPECT_TRUE(Microphone::IsAvailable());
    const std::unique_ptr<Microphone> microphone = Microphone::Open(kRate);
    ASSERT_TRUE(microphone);
    std::vector<int16_t> heard(882);
    // Read returns false until it can fill the whole buffer of 882 samples, 20 milliseconds.
    while (!microphone->Read(heard)) {
        std::this_thread::yield();
    }
    // The buffer must occur in the recording as one unbroken run, so dropped or altered samples
    // fail.
    EXPECT_FALSE(std::ranges::search(spoken, heard).empty());

    setenv("SDL_DISKAUDIOFILEIN", (folder / "missing").c_str(), 1);
    EXPECT_FALSE(Microphone::Open(kRate));
}

} // namespace
} // namespace Engine
