/*
 * Reads the compact texts of a score: pitch names, melodies in bars, and chords with the patterns
 * that accompany them. Chords are parsed once, when a `Harmony` is built, into semitones within
 * one octave. `Accompany` then steps a pattern through the bars and places those semitones at or
 * above a lowest pitch. Melodies and accompaniments both come out as notes timed in beats, and a
 * text found faulty is quoted in the error thrown.
 */
#include "assetgen/sounds/Notation.h"

#include "engine/core/Error.h"
#include "engine/core/Text.h"

#include <algorithm>
#include <map>

using namespace Engine;

namespace Brickvale::SoundGen {
namespace {

constexpr int kOctave = 12;

[[noreturn]] void Refuse(std::string_view what, std::string_view text) {
    throw DataError(fmt::format("\"{}\" is no {}.", text, what));
}

/// Takes a letter and its accidental off the front of `text`, as semitones above C.
int TakeNoteName(std::string_view& text) {
    // The position in this string is the semitone, with dots for the black keys: "f" is found at
    // 5. An empty text is found at 0, so it needs its own check.
    const size_t letter = std::string_view("c.d.ef.g.a.b").find(Text::ToLower(text.substr(0, 1)));
    if (text.empty() || letter == std::string_view::npos) {
        Refuse("note", text);
    }
    text.remove_prefix(1);
    const int accidental = text.starts_with('#') ? 1 : (text.starts_with('b') ? -1 : 0);
    text.remove_prefix(accidental == 0 ? 0 : 1);
    // Runs from -1 for "cb" to 12 for "b#", so callers that need a place within the octave must
    // wrap it.
    return static_cast<int>(letter) + accidental;
}

template <typename Number>
Number ReadNumber(std::string_view text) {
    const std::optional<Number> number = Text::Parse<Number>(text);
    if (!number) {
        Refuse("number", text);
    }
    return *number;
}

} // namespace

int ReadPitch(std::string_view name) {
    // Has to come first, as it leaves only the octave number in `name`: "f#4" gives 6 + 12 * 5 =
    // 66.
    const int semitone = TakeNoteName(name);
    return semitone + kOctave * (ReadNumber<int>(name) + 1);
}

std::vector<WrittenNote> ReadMelody(std::string_view text, float beatsPerBar) {
    std::vector<WrittenNote> notes;
    float beat = 0.0f;
    // Declared outside the loop, so a length carries over bar lines. A rest sets it too.
    float length = 1.0f;
    for (const std::string& bar : Text::Split(text, '|')) {
        const float barEnd = beat + beatsPerBar;
        for (const std::string& word : Text::Split(Text::Trim(bar), ' ')) {
            const std::vector<std::string> fields = Text::Split(word, ':');
            length = fields.size() > 1 ? ReadNumber<float>(fields[1]) : length;
            if (fields[0] != "r") {
                notes.push_back({ReadPitch(fields[0]), beat, length});
            }
            beat += length;
        }
        // Bars that are too short or too long are both refused. The comparison is exact, which
        // suits lengths such as .5 and .25 that add up without rounding.
        if (beat != barEnd) {
            Refuse("whole bar", bar);
        }
    }
    return notes;
}

Harmony::Harmony(std::string_view text, float beatsPerBar) : mBeatsPerBar(beatsPerBar) {
    for (const std::string& bar : Text::Split(text, ' ')) {
        std::ranges::transform(Text::Split(bar, ','), std::back_inserter(mBars.emplace_back()), Chord::Read);
    }
}

std::vector<WrittenNote> Harmony::Accompany(std::string_view pattern, int lowest) const {
    const float stepBeats = mBeatsPerBar / static_cast<float>(pattern.size());
    std::vector<WrittenNote> notes;
    size_t firstSounding = 0;
    const Chord* previous = nullptr;
    char symbol = '.';
    for (size_t step = 0; step < mBars.size() * pattern.size(); ++step) {
        const std::vector<Chord>& bar = mBars[step / pattern.size()];
        const size_t stepInBar = step % pattern.size();
        // Two chords under eight steps get four steps each: step 3 gives 3 * 2 / 8 = 0, step 4
        // gives 1.
        const Chord& chord = bar[stepInBar * bar.size() / pattern.size()];
        const bool holds = pattern[stepInBar] == '-';
        // Chords are told apart by address, so a hold into the next bar strikes again even if that
        // bar repeats the chord. `symbol` remembers what was held.
        if (!holds || &chord != previous) {
            symbol = holds ? symbol : pattern[stepInBar];
            firstSounding = notes.size();
            for (const int pitch : chord.Pitches(symbol, lowest)) {
                notes.push_back({pitch, stepBeats * static_cast<float>(step), 0.0f});
            }
        }
        // Notes begin with no length and gain a step here, first in the step that starts them and
        // then for each hold. After a rest the span is empty, so nothing grows.
        for (WrittenNote& note : std::span(notes).subspan(firstSounding)) {
            note.length += stepBeats;
        }
        previous = &chord;
    }
    return notes;
}

Harmony::Chord Harmony::Chord::Read(std::string_view name) {
    static const std::map<std::string_view, std::vector<int>> kKinds = {
        {"", {0, 4, 7}},      {"m", {0, 3, 7}},      {"sus4", {0, 5, 7}},
        {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}}, {"maj7", {0, 4, 7, 11}},
    };
    const std::vector<std::string> overBass = Text::Split(name, '/');
    // Without a slash both are the same word, and the bass is the root. `TakeNoteName` shortens
    // `kind` to the key of the table: "Am7" leaves "m7".
    std::string_view kind = overBass.front();
    std::string_view bass = overBass.back();
    const int root = TakeNoteName(kind);
    if (!kKinds.contains(kind)) {
        Refuse("chord", name);
    }

    Chord chord{kKinds.at(kind), (TakeNoteName(bass) + kOctave) % kOctave};
    for (int& note : chord.notes) {
        // The added octave keeps a root of -1 from giving a negative remainder. The notes need not
        // be in order, since `NoteAbove` only asks whether a semitone is among them.
        note = (note + root + kOctave) % kOctave;
    }
    return chord;
}

/// Keeping every chord just above one pitch picks the inversions that move least from chord to chord.
int Harmony::Chord::NoteAbove(int lowest, int count) const {
    // `lowest` itself counts, and counting runs on into higher octaves: for a C chord from 55 the
    // notes are 55, 60, 64, then 67. `count` must be at least 1 for the loop to end.
    for (int pitch = lowest;; ++pitch) {
        if (std::ranges::count(notes, pitch % kOctave) > 0 && --count == 0) {
            return pitch;
        }
    }
}

std::vector<int> Harmony::Chord::Pitches(char symbol, int lowest) const {
    std::vector<int> pitches;
    if (symbol == 'B') {
        // The nearest bass note at or above `lowest`: for a C above 43 this adds (0 + 12 - 7) % 12
        // = 5, which gives 48.
        pitches.push_back(lowest + (bass + kOctave - lowest % kOctave) % kOctave);
    } else if (symbol >= '1' && symbol <= '9') {
        pitches.push_back(NoteAbove(lowest, symbol - '0'));
    } else if (symbol == '*') {
        for (int count = 1; count <= std::ssize(notes); ++count) {
            pitches.push_back(NoteAbove(lowest, count));
        }
    } else if (symbol != '.') {
        Refuse("step of a pattern", {&symbol, 1});
    }
    return pitches;
}

} // namespace Brickvale::SoundGen
