/*
 * Turns each score of a JSON file into a recipe that performs it. A performance follows the
 * score's form section by section: each part named there yields written notes in beats, whose
 * sounds are mixed into one stereo track at times in seconds. A running start time lays the
 * sections end to end, so they have to be played in order. Reverb, a closing fade and mastering
 * follow once the last section is in.
 */
#include "assetgen/sounds/Instruments.h"
#include "assetgen/sounds/Mixdown.h"
#include "assetgen/sounds/Notation.h"
#include "assetgen/sounds/Recipes.h"
#include "engine/core/Paths.h"
#include "engine/core/Text.h"
#include "engine/formats/Files.h"

#include <nlohmann/json.hpp>

#include <tuple>

using namespace Engine;
using nlohmann::json;

namespace Brickvale::SoundGen {
namespace {

constexpr float kReverbLevel = 0.13f;
constexpr float kFinalFadeSeconds = 1.0f;

/// No player is exact: notes come up to this late, and vary by this fraction in strength.
constexpr float kLatestSeconds = 0.012f;
constexpr float kUnevenness = 0.08f;

/// Plays one score from its first section to its last.
class Performance {
public:
    // Keeps references to the score and the generator, so both must outlive the performance. A
    // tempo of 120 gives 0.5 seconds a beat.
    Performance(const json& score, Random& random)
        : mScore(score), mRandom(random), mBeatsPerBar(score.at("beats")),
          mSecondsPerBeat(60.0f / score.at("tempo").get<float>()), mSwing(score.value("swing", 0.0f)) {}

    // Works once for each object, since it moves the track out at the end.
    AudioSamples Record() {
        // The first word names the section, the others the parts that play in it: the same section
        // can return with other parts.
        for (const std::string entry : mScore.at("form")) {
            const std::vector<std::string> words = Text::Split(entry, ' ');
            PlaySection(mScore.at("sections").at(words.front()), std::span(words).subspan(1));
        }
        // The reverb lengthens the track, so the fade must come after it to reach the new end.
        mTrack.AddReverb(mScore.at("reverb"), kReverbLevel);
        return MasterTrack({Faded(std::move(mTrack.left), 0.0f, kFinalFadeSeconds),
                            Faded(std::move(mTrack.right), 0.0f, kFinalFadeSeconds)});
    }

private:
    void PlaySection(const json& section, std::span<const std::string> partNames) {
        const Harmony harmony(section.at("chords").get<std::string>(), mBeatsPerBar);
        for (const std::string& name : partNames) {
            const json& part = mScore.at("parts").at(name);
            const std::vector<WrittenNote> notes =
                part.contains("pattern") ? harmony.Accompany(part.at("pattern").get<std::string>(),
                                                             ReadPitch(part.at("from").get<std::string>()))
                                         : ReadMelody(section.at("melody").get<std::string>(), mBeatsPerBar);
            for (const WrittenNote& note : notes) {
                Play(part, note, note.start / harmony.Beats());
            }
        }
        // Advances by the length of the chords, not of the sounds, so the last notes may ring on
        // into the next section.
        mSectionStart += harmony.Beats() * mSecondsPerBeat;
    }

    void Play(const json& part, const WrittenNote& note, float progress) {
        const float start = Swung(note.start);
        // Start and end are swung separately. With a swing of 0.1, a note from beat 0 to 0.5 lasts
        // 0.6 beats, and one from 0.5 to 1 lasts 0.4.
        const Signal& sound = NoteSound(part.at("instrument"), note.pitch + part.value("transpose", 0),
                                        Swung(note.start + note.length) - start);
        const float gain = part.at("level").get<float>() * Emphasis(note.start, progress);
        const double time = mSectionStart + start * mSecondsPerBeat + mRandom.Range(0.0f, kLatestSeconds);
        mTrack.Add(sound, time, gain, part.value("pan", 0.0f));
    }

    /// Delays what falls between two beats.
    float Swung(float beat) const { return beat == std::floor(beat) ? beat : beat + mSwing; }

    /// Leans on the first beat of each bar, and swells towards the middle of the section.
    float Emphasis(float beat, float progress) {
        // With four beats to a bar, beat 4 gets 1, beat 5 gets 0.88 and beat 5.5 gets 0.76. This
        // needs the written beat, before any swing.
        const float accent = std::fmod(beat, mBeatsPerBar) == 0.0f ? 1.0f : (beat == std::floor(beat) ? 0.88f : 0.76f);
        return accent * (0.82f + 0.18f * std::sin(kPi * progress)) * (1.0f + mRandom.Range(-kUnevenness, kUnevenness));
    }

    const Signal& NoteSound(const std::string& instrument, int pitch, float beats) {
        // A new key starts with an empty signal, which marks a sound still to be made. Entries of
        // a map stay in place, so the returned reference outlasts later insertions.
        Signal& sound = mNoteSounds[{instrument, pitch, beats}];
        if (sound.empty()) {
            sound = PlayNote(instrument, pitch, beats * mSecondsPerBeat);
        }
        return sound;
    }

    const json& mScore;
    Random& mRandom;
    float mBeatsPerBar;
    float mSecondsPerBeat;
    float mSwing;
    double mSectionStart = 0.0;
    Stereo mTrack;
    std::map<std::tuple<std::string, int, float>, Signal> mNoteSounds;
};

} // namespace

Recipes MusicRecipes() {
    const json scores = json::parse(ReadTextFile(AssetPath("audio/scores.json")));
    Recipes recipes;
    for (const auto& entry : scores.items()) {
        // The recipe holds its own copy of the score, because `scores` is gone by the time it
        // runs.
        recipes[entry.key()] = [score = entry.value()](Random& random) { return Performance(score, random).Record(); };
    }
    return recipes;
}

} // namespace Brickvale::SoundGen
