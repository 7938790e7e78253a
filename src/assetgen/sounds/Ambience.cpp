/*
 * Synthesises two meadow backgrounds, one for day and one for night, that can be played in an
 * endless loop. Each recipe places its animal calls on a stereo track at partly random times, then
 * Finish adds reverb and wind, folds what runs past the loop's end back onto its start and masters
 * the result. All random choices come from one generator in turn, so an extra draw anywhere
 * changes all that follows it.
 */
#include "assetgen/sounds/Mixdown.h"
#include "assetgen/sounds/Recipes.h"

#include <cmath>

using Engine::kPi;

namespace Brickvale::SoundGen {
namespace {

constexpr float kLoopSeconds = 48.0f;
/// Steady sounds run on for this long past the loop's end, fading out as their own beginning fades in.
constexpr float kOverlapSeconds = 3.0f;

/// Swells between 0 and 1 without an obvious beat, and repeats with the loop.
float Gust(float time, float offset) {
    // One full turn for each loop. Because Gust uses whole multiples of it (3, 7 and 11), the
    // value at 48 seconds equals that at 0. The three weights add up to 0.5, which keeps the
    // result between 0 and 1.
    const float turn = 2.0f * kPi * time / kLoopSeconds + offset;
    return 0.5f + 0.25f * std::sin(3.0f * turn) + 0.15f * std::sin(7.0f * turn + 1.0f) + 0.1f * std::sin(11.0f * turn);
}

void AddBreeze(Stereo& track, Random& random, float windLevel, float leafLevel) {
    constexpr float kLength = kLoopSeconds + kOverlapSeconds;
    // Each side gets noise of its own, which makes the wind sound wide. The offsets of -0.064 and
    // 0.064 let the same gust reach the right side about a second before the left.
    for (const float side : {-0.8f, 0.8f}) {
        const auto gust = [=](float time) { return Gust(time, 0.08f * side); };
        Signal air = BandPass(
            Noise(kLength, random), [&](float time) { return 200.0f + 260.0f * gust(time); }, 0.9f);
        air =
            Shaped(LowPass(std::move(air), 900.0f), [&](float time) { return windLevel * (0.4f + 0.6f * gust(time)); });
        const Signal leaves = LowPass(BandPass(Noise(kLength, random), 3200.0f, 0.8f), 5500.0f);
        // Squaring keeps the leaves quiet until the wind is strong: a gust of 0.5 gives a quarter
        // of `leafLevel`, a full one all of it.
        MixInto(air, Shaped(leaves, [&](float time) { return leafLevel * gust(time) * gust(time); }));
        track.Add(Faded(std::move(air), kOverlapSeconds, kOverlapSeconds), 0.0, 1.0f, side);
    }
}

/// A whistle that slides from one pitch to another, arching by `bend` hertz on the way.
Signal Whistle(float seconds, float from, float to, float bend) {
    // The arch is highest halfway. From 400 to 375 hertz with a bend of 28, the middle is at 387.5
    // + 28 = 415.5 hertz.
    const auto hertz = [=](float time) {
        return Engine::Lerp(from, to, time / seconds) + bend * std::sin(kPi * time / seconds);
    };
    // The fades scale with the length, so even the shortest whistle starts and ends without a
    // click.
    return Faded(Glide(seconds, hertz), seconds * 0.3f, seconds * 0.5f);
}

Signal TwoNoteCall(Random& random) {
    const float pitch = random.Range(3000.0f, 3500.0f);
    Signal song;
    // Counts down, so the last call is mixed in first; this makes no difference, as each is placed
    // by its own time. The second note follows the first, which lasts 0.13 seconds, after a gap of
    // 0.04.
    for (int call = random.Range(2, 4); call-- > 0;) {
        MixInto(song, Whistle(0.13f, pitch * 1.25f, pitch * 1.2f, 150.0f), call * 0.42);
        MixInto(song, Whistle(0.16f, pitch, pitch * 0.95f, 0.0f), call * 0.42 + 0.17, 0.8f);
    }
    return song;
}

Signal FallingTrill(Random& random) {
    const int count = random.Range(8, 14);
    Signal song;
    for (int index = 0; index < count; ++index) {
        const float progress = static_cast<float>(index) / static_cast<float>(count);
        const float pitch = Engine::Lerp(4600.0f, 3300.0f, progress);
        // Notes of 0.05 seconds start every 0.078, which keeps them apart. Their level swells from
        // 0.3 to 0.9 in the middle and sinks again.
        MixInto(song, Whistle(0.05f, pitch, pitch * 0.75f, 0.0f), index * 0.078,
                0.3f + 0.6f * std::sin(kPi * progress));
    }
    return song;
}

Signal Warble(Random& random) {
    Signal song;
    for (int left = random.Range(4, 8); left > 0; --left) {
        const float seconds = random.Range(0.08f, 0.22f);
        const float from = random.Range(1700.0f, 2700.0f);
        const float to = from * random.Range(0.85f, 1.25f);
        const float bend = random.Range(-250.0f, 400.0f);
        // Starts 0.04 seconds after the current end of the song, so phrases of random length
        // follow each other without overlapping.
        MixInto(song, Whistle(seconds, from, to, bend), TimeOf(song.size()) + 0.04);
    }
    return song;
}

Signal CricketChirp(float hertz, int pulses) {
    Signal chirp;
    for (int pulse = 0; pulse < pulses; ++pulse) {
        // Pulses of 0.024 seconds every 0.036 leave short gaps, which give the chirp its rasp.
        MixInto(chirp, Whistle(0.024f, hertz * 1.02f, hertz * 0.98f, 0.0f), pulse * 0.036);
    }
    return chirp;
}

Signal OwlCall() {
    Signal call = Whistle(0.42f, 400.0f, 375.0f, 28.0f);
    MixInto(call, Whistle(0.13f, 385.0f, 395.0f, 12.0f), 0.95, 0.6f);
    MixInto(call, Whistle(0.7f, 405.0f, 360.0f, 22.0f), 1.2, 0.9f);
    return call;
}

Engine::AudioSamples Finish(Stereo& creatures, Random& random, float windLevel, float leafLevel) {
    // Reverb comes before the breeze, so only the creatures get it. Wrapping has to follow both,
    // since the echoes and the wind run past the loop's end, and mastering comes last to work on
    // the final sum.
    creatures.AddReverb(1.3f, 0.12f);
    AddBreeze(creatures, random, windLevel, leafLevel);
    creatures.WrapAround(kLoopSeconds);
    return MasterTrack(creatures);
}

Engine::AudioSamples MeadowByDay(Random& random) {
    struct Bird {
        Signal (*sing)(Random&);
        float level;
        float pan;
        // The average time from the start of one song to the start of the next: 9 seconds vary
        // between 5.4 and 12.6.
        float pauseSeconds;
    };
    Stereo track;
    for (const Bird& bird : {Bird{Warble, 0.16f, -0.5f, 9.0f}, Bird{TwoNoteCall, 0.09f, 0.7f, 12.0f},
                             Bird{FallingTrill, 0.1f, 0.2f, 14.0f}, Bird{Warble, 0.05f, 0.9f, 7.0f}}) {
        // No song starts in the last two seconds. Whatever still sounds beyond the end is wrapped
        // round by Finish.
        for (float time = random.Range(0.0f, bird.pauseSeconds); time < kLoopSeconds - 2.0f;
             time += bird.pauseSeconds * random.Range(0.6f, 1.4f)) {
            track.Add(bird.sing(random), time, bird.level, bird.pan);
        }
    }
    return Finish(track, random, 0.5f, 0.1f);
}

Engine::AudioSamples MeadowByNight(Random& random) {
    struct Cricket {
        float hertz;
        int pulses;
        // A whole number keeps the rhythm going across the loop's seam. 67, 53 and 97 share no
        // divisor, so the crickets do not fall into a common beat.
        int chirpsPerLoop;
        float level;
        float pan;
    };
    Stereo track;
    for (const Cricket& cricket :
         {Cricket{3900, 3, 67, 0.05f, -0.6f}, Cricket{4350, 4, 53, 0.035f, 0.7f}, Cricket{3500, 2, 97, 0.018f, 0.1f}}) {
        const Signal chirp = CricketChirp(cricket.hertz, cricket.pulses);
        for (int index = 0; index < cricket.chirpsPerLoop; ++index) {
            // Each chirp comes late by up to 12% of its slot, which is about 0.72 seconds long for
            // 67 chirps.
            const float time = (static_cast<float>(index) + random.Range(0.0f, 0.12f)) * kLoopSeconds /
                               static_cast<float>(cricket.chirpsPerLoop);
            // The added 0.15 keeps a cricket from falling silent in a lull. Using its pan as the
            // offset lets each one swell at a different time.
            track.Add(chirp, time, cricket.level * (0.15f + Gust(time, 2.0f * cricket.pan)), cricket.pan);
        }
    }
    track.Add(OwlCall(), 13.0, 0.06f, 0.5f);
    track.Add(OwlCall(), 35.5, 0.03f, -0.7f);
    return Finish(track, random, 0.25f, 0.015f);
}

} // namespace

Recipes AmbienceRecipes() {
    return {{"Ambience_Meadow_Day", MeadowByDay}, {"Ambience_Meadow_Night", MeadowByNight}};
}

} // namespace Brickvale::SoundGen
