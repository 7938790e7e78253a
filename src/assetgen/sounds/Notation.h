#pragma once

#include <string_view>
#include <vector>

// The texts in which scores are written (docs/audio.md). A text that is faulty throws Engine::DataError.

namespace Brickvale::SoundGen {

/// Times are beats from the start of the section, and pitches semitones with middle C at 60.
struct WrittenNote {
    int pitch;
    float start;
    float length;
};

/// A name such as "f#4".
int ReadPitch(std::string_view name);

/// Bars of notes, such as "e5:1.5 g5:.5 c6:1 r | c5:4". A length holds until the next is given.
std::vector<WrittenNote> ReadMelody(std::string_view text, float beatsPerBar);

/// The harmony of a section, such as "C G/B Am7 F,G": a word for each bar, which commas divide evenly.
class Harmony {
public:
    Harmony(std::string_view text, float beatsPerBar);

    float Beats() const { return mBeatsPerBar * static_cast<float>(mBars.size()); }

    /// Plays `pattern` in every bar. Its characters divide the bar evenly: "B" is the chord's bass note, a digit counts
    /// the chord's notes upwards from `lowest`, "*" is the whole chord, "-" holds and "." rests.
    /// What is held while the chord changes is played anew.
    std::vector<WrittenNote> Accompany(std::string_view pattern, int lowest) const;

private:
    struct Chord {
        /// Both as semitones above C.
        std::vector<int> notes;
        int bass;

        static Chord Read(std::string_view name);
        int NoteAbove(int lowest, int count) const;
        std::vector<int> Pitches(char symbol, int lowest) const;
    };

    float mBeatsPerBar;
    std::vector<std::vector<Chord>> mBars;
};

} // namespace Brickvale::SoundGen
