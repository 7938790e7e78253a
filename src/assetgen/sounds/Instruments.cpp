/*
 * Plays single notes on a small set of synthetic instruments. PlayNote looks the instrument up by
 * name, turns the pitch number into hertz and calls the matching function. Struck and plucked
 * instruments are sums of decaying modes from Ring, flute and strings are steady tones from
 * HeldTone, and the shaker is filtered noise. Nothing is drawn from outside, so equal arguments
 * give equal notes.
 */
#include "assetgen/sounds/Instruments.h"

#include "engine/core/Error.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

using Engine::kPi;

namespace Brickvale::SoundGen {
namespace {

// The pitch number that sounds at 440 hertz. Twelve numbers make an octave, so 81 gives 880.
constexpr int kConcertPitch = 69;
constexpr float kConcertHertz = 440.0f;

struct Note {
    // Must be above zero, since Sustain divides by it.
    float hertz;
    // How long the note is held. Most instruments sound on a little after that.
    float seconds;

    /// Low notes ring for longer than high ones.
    float Sustain(float atConcertPitch) const { return atConcertPitch * std::pow(kConcertHertz / hertz, 0.35f); }
};

/// Lets go of a ringing note once it has been held.
Signal Damped(Signal signal, const Note& note, float attack, float release) {
    // Keeps the held time plus the release, over which the note then fades. A signal that is
    // already shorter is not padded, so the fade falls on its own end.
    signal.resize(std::min(signal.size(), SampleCount(note.seconds + release)));
    return Faded(std::move(signal), attack, release);
}

/// The partials of a string that is set going at `place` along its length; stiffness pulls the upper ones sharp.
std::vector<Mode> StringModes(float sustain, float place, float stiffness, float darkness) {
    std::vector<Mode> modes;
    for (float partial = 1.0f; partial <= 10.0f; ++partial) {
        // Divided by the value for the first partial, which therefore has strength 1. A partial
        // with a node at `place` stays silent: at 0.125 that is the eighth. A place at either end
        // of the string would divide by zero.
        const float excitation = std::sin(kPi * partial * place) / std::sin(kPi * place);
        // The first partial keeps its exact pitch. With a stiffness of 0.0003 the tenth lands at
        // about 10.15 times the base instead of 10.
        modes.push_back({partial * std::sqrt(1.0f + stiffness * (partial * partial - 1.0f)),
                         excitation / std::pow(partial, darkness), sustain / std::pow(partial, 0.75f)});
    }
    return modes;
}

/// A steady tone with the given harmonics, whose pitch wavers by the fraction `depth` once it has settled.
Signal HeldTone(float hertz, float seconds, std::span<const float> harmonics, float vibratoHertz, float depth) {
    constexpr size_t kTableSize = 1024;
    constexpr float kSettleSeconds = 0.6f;
    // One entry more than a cycle needs, holding the start of the next cycle, so that blending
    // with `entry + 1` works at the last place too.
    std::array<float, kTableSize + 1> cycle{};
    for (size_t index = 0; index < cycle.size(); ++index) {
        for (size_t harmonic = 0; harmonic < harmonics.size(); ++harmonic) {
            cycle[index] +=
                harmonics[harmonic] * std::sin(2.0f * kPi * static_cast<float>((harmonic + 1) * index) / kTableSize);
        }
    }

    Signal signal(SampleCount(seconds));
    float place = 0.0f;
    for (size_t index = 0; index < signal.size(); ++index) {
        const auto entry = static_cast<size_t>(place);
        signal[index] = Engine::LerpUnclamped(cycle[entry], cycle[entry + 1], place - static_cast<float>(entry));
        const float time = TimeOf(index);
        // The wavering grows from nothing over the first 0.6 seconds, as a player would let it.
        const float waver = depth * std::min(time / kSettleSeconds, 1.0f) * std::sin(2.0f * kPi * vibratoHertz * time);
        // Advancing by the current pitch, and not computing the place from the time, keeps the
        // wave free of jumps while the pitch wavers. One subtraction is enough to wrap as long as
        // the step stays below a whole table.
        place += hertz * (1.0f + waver) * kTableSize / kSampleRate;
        place -= place >= kTableSize ? kTableSize : 0.0f;
    }
    return signal;
}

Signal Piano(const Note& note) {
    // An A at 110 hertz sustains for 5 * 4^0.35, about 8.1 seconds, against 5 at concert pitch.
    const std::vector<Mode> modes = StringModes(note.Sustain(5.0f), 0.125f, 0.0003f, 2.25f);
    Signal strings = Ring(modes, note.hertz);
    // A second, slightly sharp string beats slowly against the first: at 440 hertz they differ by
    // about 0.5.
    MixInto(strings, Ring(modes, note.hertz * 1.0012f), 0.0, 0.35f);
    return Damped(std::move(strings), note, 0.005f, 0.5f);
}

Signal Harp(const Note& note) {
    return Damped(Ring(StringModes(note.Sustain(2.6f), 0.3f, 0.0f, 1.6f), note.hertz), note, 0.003f, 1.0f);
}

Signal Bass(const Note& note) {
    // The decay times are fixed, so unlike the other ringing instruments this one does not depend
    // on Sustain.
    const Signal string = Ring({{1, 1, 4.0f}, {2, 0.55f, 2.4f}, {3, 0.22f, 1.2f}, {4, 0.08f, 0.6f}}, note.hertz);
    return Damped(string, note, 0.012f, 0.15f);
}

Signal Marimba(const Note& note) {
    const float sustain = note.Sustain(1.9f);
    // Not damped: a bar rings out by itself, however short the note was held.
    return Faded(Ring({{1, 1.3f, sustain}, {3.99f, 0.28f, sustain / 5}, {9.9f, 0.05f, sustain / 20}}, note.hertz),
                 0.002f, 0.05f);
}

Signal MusicBox(const Note& note) {
    const float sustain = note.Sustain(4.0f);
    const Signal tine = Ring({{1, 1, sustain}, {2, 0.12f, sustain / 2}, {6.27f, 0.09f, sustain / 10}}, note.hertz);
    return Damped(tine, note, 0.002f, 1.4f);
}

Signal Vibraphone(const Note& note) {
    const float sustain = note.Sustain(7.0f);
    const Signal bar = Ring({{1, 1, sustain}, {4, 0.17f, sustain / 5}, {10, 0.025f, sustain / 25}}, note.hertz);
    // The level swings between 0.7 and 1 about four times a second, like the turning discs of the
    // real instrument.
    return Shaped(Damped(bar, note, 0.003f, 0.6f),
                  [](float time) { return 0.85f + 0.15f * std::cos(2.0f * kPi * 4.2f * time); });
}

Signal Flute(const Note& note) {
    constexpr float kHarmonics[] = {0.55f, 0.15f, 0.07f, 0.02f, 0.008f};
    constexpr float kRelease = 0.14f;
    const float length = note.seconds + kRelease / 4.0f;
    // Seeded by the pitch, so the same note has the same breath noise each time.
    Random random(static_cast<int32_t>(note.hertz));
    Signal tone = HeldTone(note.hertz, length, kHarmonics, 5.0f, 0.004f);
    MixInto(tone, BandPass(Noise(length, random), 2.0f * note.hertz, 4.0f), 0.0, 0.06f);
    // The square root moves the peak to a quarter of the note: breath goes from 0.75 up to 1 there
    // and back to 0.75 at the end.
    const auto breath = [=](float time) { return 0.75f + 0.25f * std::sin(kPi * std::sqrt(time / length)); };
    return Faded(Shaped(std::move(tone), breath), 0.07f, kRelease);
}

Signal Strings(const Note& note) {
    constexpr float kHarmonics[] = {0.4f, 0.19f, 0.1f, 0.05f, 0.025f, 0.012f, 0.006f};
    constexpr float kSwell = 0.6f;
    // The extra time equals the swell, so a note fades out while one that follows directly is
    // still fading in.
    const float length = note.seconds + kSwell;
    Signal section = HeldTone(note.hertz, length, kHarmonics, 4.6f, 0.0015f);
    // Two quieter tones, about 0.3% sharp and 0.2% flat and each with its own vibrato rate, make
    // one player sound like a section.
    MixInto(section, HeldTone(note.hertz * 1.0031f, length, kHarmonics, 5.3f, 0.002f), 0.0, 0.4f);
    MixInto(section, HeldTone(note.hertz * 0.9976f, length, kHarmonics, 3.9f, 0.002f), 0.0, 0.4f);
    return Faded(std::move(section), kSwell, kSwell);
}

Signal Shaker(const Note& note) {
    // The pitch merely picks the noise here, and the held time is ignored: a shake lasts 0.16
    // seconds.
    Random random(static_cast<int32_t>(note.hertz));
    return Struck(BandPass(Noise(0.16f, random), 6500.0f, 1.5f), 0.018f);
}

} // namespace

Signal PlayNote(std::string_view instrument, int pitch, float seconds) {
    static const std::map<std::string_view, Signal (*)(const Note&)> kInstruments = {
        {"piano", Piano},     {"harp", Harp},         {"bass", Bass},
        {"marimba", Marimba}, {"musicBox", MusicBox}, {"vibraphone", Vibraphone},
        {"flute", Flute},     {"strings", Strings},   {"shaker", Shaker},
    };
    const auto found = kInstruments.find(instrument);
    if (found == kInstruments.end()) {
        // An unknown name is treated as bad data in the caller's score, and no silent note is
        // returned in its place.
        throw Engine::DataError(fmt::format("There is no instrument \"{}\".", instrument));
    }
    // Each step multiplies the frequency by the twelfth root of two: pitch 60 is nine steps below
    // 69 and gives about 261.6 hertz.
    return found->second({kConcertHertz * std::exp2(static_cast<float>(pitch - kConcertPitch) / 12.0f), seconds});
}

} // namespace Brickvale::SoundGen
