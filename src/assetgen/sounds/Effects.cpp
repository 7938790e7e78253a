/*
 * Synthesises the short sound effects and footsteps. Small building blocks such as Rustle, Thud
 * and Grains make single layers, Sum and MixInto stack them, and each effect function returns one
 * raw signal. Once and Footstep wrap these functions into recipes that also master the result, and
 * EffectRecipes lists them by name. Randomness comes from the generator passed in, so repeated
 * runs of a recipe with the same generator can give variations of a sound.
 */
#include "assetgen/sounds/Instruments.h"
#include "assetgen/sounds/Mixdown.h"
#include "assetgen/sounds/Recipes.h"

#include <cmath>

namespace Brickvale::SoundGen {
namespace {

/// Many tiny impacts: crumbs, grit, sparks.
struct Scatter {
    int count;
    // The span in which grains start; the last one may sound for up to `grainSeconds` beyond it.
    float seconds;
    // Must be above zero, because Grains takes the ratio of the two limits.
    float lowHertz;
    float highHertz;
    /// How long each one sounds.
    float grainSeconds;
};

/// No two things are the same size.
float Tuning(Random& random) {
    // At most 8% either way, which is a little over a semitone.
    return random.Range(0.92f, 1.08f);
}

/// A puff of noise around one pitch.
Signal Rustle(Random& random, float hertz, float attack, float seconds) {
    // The second filter removes the hiss that the band-pass still lets through far above `hertz`.
    return Struck(LowPass(BandPass(Noise(seconds, random), hertz, 1.0f), 2.5f * hertz), attack);
}

/// The weight behind an impact.
Signal Thud(float hertz, float seconds) {
    // The pitch starts 60% too high and drops within a few hundredths of a second, which gives the
    // blow its punch: 130 hertz begins at 208 and is at about 159 after 15 milliseconds.
    return Struck(Glide(seconds, [=](float time) { return hertz * (1.0f + 0.6f * std::exp(-time / 0.015f)); }), 0.003f);
}

/// The grains grow fewer and fainter towards the end.
Signal Grains(Random& random, const Scatter& scatter) {
    Signal signal;
    for (int index = 0; index < scatter.count; ++index) {
        // The exponent crowds the grains towards the start: a draw of 0.5 becomes 0.35.
        const float when = std::pow(random.Range(0.0f, 1.0f), 1.5f);
        // Spreads the pitches evenly by ear, not by hertz. Between 450 and 2800, a middle draw
        // gives about 1122 and not 1625.
        const float hertz = scatter.lowHertz * std::pow(scatter.highHertz / scatter.lowHertz, random.Range(0.0f, 1.0f));
        // A grain at the very end has 15% of the level it would have at the start.
        const float level = random.Range(0.4f, 1.0f) * (1.0f - 0.85f * when);
        MixInto(signal, Struck(BandPass(Noise(scatter.grainSeconds, random), hertz, 3.0f), 0.001f),
                when * scatter.seconds, level);
    }
    return signal;
}

/// A bubble rises in pitch as it nears the surface.
Signal Bubbles(Random& random, int count, float seconds) {
    Signal signal;
    for (int index = 0; index < count; ++index) {
        const float hertz = random.Range(380.0f, 1300.0f);
        const float when = random.Range(0.05f, 1.0f);
        // Over its 0.1 seconds the pitch climbs to 1.9 times where it began.
        const Signal bubble = Glide(0.1f, [=](float time) { return hertz * (1.0f + 9.0f * time); });
        MixInto(signal, Struck(bubble, 0.004f), when * seconds, 1.0f - 0.8f * when);
    }
    return signal;
}

// All layers start together. A braced list is evaluated from left to right, so swapping layers
// that draw from `random` changes the noise each of them gets.
Signal Sum(std::initializer_list<std::pair<Signal, float>> layers) {
    Signal signal;
    for (const auto& [layer, gain] : layers) {
        MixInto(signal, layer, 0.0, gain);
    }
    return signal;
}

// The modes are given in hertz here, so `tuning` is a factor around 1. Callers use it to make one
// latch sound smaller or larger.
Signal Latch(Random& random, float tuning) {
    return Sum({{Ring({{1250, 0.6f, 0.05f}, {2340, 0.5f, 0.07f}, {3900, 0.25f, 0.04f}}, tuning), 1.0f},
                {Rustle(random, 2600, 0.001f, 0.03f), 0.8f}});
}

Signal PlaceBlock(Random& random) {
    return Sum(
        {{Ring({{310, 0.7f, 0.13f}, {545, 0.6f, 0.1f}, {930, 0.4f, 0.07f}, {1620, 0.2f, 0.04f}}, Tuning(random)), 1.0f},
         {Thud(130, 0.16f), 0.7f},
         {Rustle(random, 1900, 0.001f, 0.07f), 1.0f}});
}

// Takes a generator just to fit the Effect type. Without random parts it sounds the same each
// time.
Signal WoodBlock(Random&) {
    return Ring({{660, 1.0f, 0.17f}, {1090, 0.4f, 0.09f}, {1830, 0.2f, 0.05f}, {2950, 0.07f, 0.025f}});
}

Signal Dig(Random& random) {
    return Sum({{Thud(120 * Tuning(random), 0.18f), 0.3f},
                {Rustle(random, 650, 0.004f, 0.3f), 1.6f},
                {Grains(random, {34, 0.26f, 450, 2800, 0.045f}), 1.8f}});
}

Signal Explosion(Random& random) {
    // The cutoff falls from 2760 hertz towards 160 and is at about 1116 after 0.16 seconds, so the
    // blast begins bright and ends as a rumble.
    const auto closing = [](float time) { return 160.0f + 2600.0f * std::exp(-time / 0.16f); };
    Signal blast = Sum({{Struck(LowPass(Noise(3.2f, random), closing), 0.006f), 5.0f}, {Thud(52, 1.3f), 1.0f}});
    for (float& sample : blast) {
        // Squeezes the loud sum into the range from -1 to 1, which thickens it. The debris is
        // mixed in afterwards to stay undistorted.
        sample = std::tanh(sample);
    }
    MixInto(blast, Grains(random, {60, 1.5f, 350, 2400, 0.06f}), 0.3, 0.7f);
    return blast;
}

Signal Fuse(Random& random) {
    constexpr float kSeconds = 2.4f;
    const auto sputter = [](float time) {
        // Swings between 0.5 and 1 at two unrelated rates, so the hiss flickers without dying
        // away.
        return 0.75f + 0.15f * std::sin(83.0f * time) + 0.1f * std::sin(31.0f * time);
    };
    const Signal hiss = Shaped(LowPass(BandPass(Noise(kSeconds, random), 4300, 1.2f), 7500), sputter);
    // Grains start within the first 2.2 seconds, so the last of them is over before the hiss ends
    // at 2.4.
    return Sum({{Faded(hiss, 0.04f, 0.9f), 0.5f}, {Grains(random, {110, kSeconds - 0.2f, 1500, 6000, 0.012f}), 1.5f}});
}

// `interval` lies between the starts of two notes, while `seconds` is both the length asked of
// each note and that of the whole signal.
Signal Arpeggio(std::string_view instrument, std::initializer_list<int> pitches, double interval, float seconds) {
    Signal signal;
    double start = 0.0;
    for (const int pitch : pitches) {
        MixInto(signal, PlayNote(instrument, pitch, seconds), start);
        start += interval;
    }
    // Cuts off what later notes ring beyond the total length. The fade over the last 70% hides the
    // cut.
    signal.resize(SampleCount(seconds));
    return Faded(std::move(signal), 0.0f, seconds * 0.7f);
}

Signal Chime(Random&) {
    return Arpeggio("musicBox", {79, 84}, 0.1, 0.8f);
}

Signal Teleport(Random& random) {
    // Climbs one octave every seventh of a second, from 350 hertz to about 3960 at the end of the
    // noise.
    const auto rising = [](float time) { return 350.0f * std::exp2(7.0f * time); };
    return Sum({{Faded(BandPass(Noise(0.5f, random), rising, 3.0f), 0.2f, 0.3f), 3.0f},
                {Arpeggio("vibraphone", {67, 72, 76, 79, 84, 88}, 0.045, 0.7f), 0.3f}});
}

Signal Splash(Random& random) {
    // The layers start together, but their attacks grow from 3 to 70 milliseconds, so the blow is
    // heard first and the spray opens up after it.
    return Sum({{Thud(110, 0.2f), 0.25f},
                {Rustle(random, 900, 0.015f, 0.55f), 1.6f},
                {Rustle(random, 3000, 0.07f, 0.95f), 0.7f},
                {Bubbles(random, 18, 0.7f), 0.16f}});
}

Signal MenuClick(Random&) {
    // The pitch jumps from 550 up to 880 hertz within a few hundredths of a second, and the short
    // ring lies an octave above that.
    return Sum(
        {{Struck(Glide(0.12f, [](float time) { return 880.0f - 330.0f * std::exp(-time / 0.012f); }), 0.002f), 1.0f},
         {Ring({{1760, 0.2f, 0.04f}}), 1.0f}});
}

Signal EmptyClick(Random& random) {
    Signal signal = Latch(random, 1.2f);
    // A lower, half as loud second latch 45 milliseconds later makes this a double click.
    MixInto(signal, Latch(random, 0.95f), 0.045, 0.5f);
    return signal;
}

Signal ClipIn(Random& random) {
    Signal signal =
        Sum({{Latch(random, 1.05f), 0.5f}, {Faded(BandPass(Noise(0.2f, random), 1700, 2.5f), 0.12f, 0.05f), 0.4f}});
    MixInto(signal, Sum({{Latch(random, 0.75f), 1.0f}, {Thud(170, 0.1f), 0.6f}}), 0.2);
    return signal;
}

// Like the other surfaces below, this is a single contact of the foot; Footstep calls it twice to
// make a step.
Signal OnGrass(Random& random) {
    return Sum({{Thud(95 * Tuning(random), 0.1f), 0.22f},
                {Rustle(random, 1900, 0.025f, 0.24f), 0.7f},
                {Grains(random, {16, 0.12f, 1800, 5000, 0.015f}), 0.5f}});
}

Signal OnStone(Random& random) {
    return Sum({{Ring({{190, 0.5f, 0.07f}, {470, 0.35f, 0.05f}, {1130, 0.2f, 0.03f}}, Tuning(random)), 1.0f},
                {Rustle(random, 1700, 0.002f, 0.09f), 1.0f}});
}

Signal OnWood(Random& random) {
    return Sum(
        {{Ring({{155, 0.8f, 0.16f}, {262, 0.7f, 0.13f}, {440, 0.4f, 0.09f}, {790, 0.2f, 0.05f}}, Tuning(random)), 1.0f},
         {Rustle(random, 1100, 0.002f, 0.05f), 0.8f}});
}

Signal OnSand(Random& random) {
    return Sum(
        {{Rustle(random, 1000 * Tuning(random), 0.045f, 0.3f), 1.0f}, {Rustle(random, 3600, 0.06f, 0.26f), 0.22f}});
}

Signal OnSnow(Random& random) {
    // The low rustle is the snow giving way, and the dense, very short grains on top are its
    // crunch.
    return Sum({{Rustle(random, 380, 0.03f, 0.22f), 0.9f},
                {Faded(Grains(random, {70, 0.17f, 700, 1900, 0.014f}), 0.04f, 0.0f), 1.5f}});
}

Signal OnGravel(Random& random) {
    return Sum({{Thud(105, 0.09f), 0.16f}, {Grains(random, {36, 0.16f, 800, 4200, 0.03f}), 1.2f}});
}

Signal OnCloth(Random& random) {
    return Sum({{Thud(115 * Tuning(random), 0.13f), 0.3f}, {Rustle(random, 420, 0.015f, 0.18f), 1.6f}});
}

Signal OnMetal(Random& random) {
    // The modes are no whole multiples of the lowest (693 / 287 is about 2.4), and they ring for
    // up to 0.33 seconds, longer than on the other surfaces. Both make it sound like metal.
    return Sum(
        {{Ring({{287, 0.5f, 0.25f}, {693, 0.4f, 0.33f}, {1171, 0.3f, 0.26f}, {1937, 0.16f, 0.2f}, {3110, 0.07f, 0.12f}},
               Tuning(random)),
          1.0f},
         {Rustle(random, 2000, 0.001f, 0.04f), 0.7f}});
}

Signal OnGlass(Random& random) {
    return Sum({{Ring({{1480, 0.35f, 0.14f}, {2610, 0.25f, 0.17f}, {4190, 0.12f, 0.1f}}, Tuning(random)), 1.0f},
                {Thud(180, 0.07f), 0.55f}});
}

Signal InWater(Random& random) {
    // A smaller relative of Splash: softer attacks, shorter noise and five bubbles in place of 18,
    // with no thud.
    return Sum({{Rustle(random, 800 * Tuning(random), 0.05f, 0.36f), 1.2f},
                {Rustle(random, 2600, 0.06f, 0.3f), 0.25f},
                {Bubbles(random, 5, 0.25f), 0.12f}});
}

using Effect = Signal (*)(Random&);

// `boost` is passed on to the mastering; the explosion is the one effect that raises it.
Recipe Once(Effect effect, float boost = 1.0f) {
    return [=](Random& random) { return MasterEffect(effect(random), boost); };
}

/// The heel, and a moment later the toe.
Recipe Footstep(Effect contact) {
    return [=](Random& random) {
        Signal step = contact(random);
        const float delay = random.Range(0.05f, 0.075f);
        // The contact is made anew and not copied, so the toe differs from the heel in its random
        // parts. It comes 50 to 75 milliseconds later at 40% of the level.
        MixInto(step, contact(random), delay, 0.4f);
        return MasterEffect(std::move(step));
    };
}

} // namespace

Recipes EffectRecipes() {
    return {
        {"stone1", Once(PlaceBlock)},
        {"wood1", Once(WoodBlock)},
        {"dig", Once(Dig)},
        {"bomb_explosion", Once(Explosion, 2.5f)},
        {"fizz", Once(Fuse)},
        {"bling2", Once(Chime)},
        {"teleport", Once(Teleport)},
        {"splash", Once(Splash)},
        {"menuclick", Once(MenuClick)},
        {"empty", Once(EmptyClick)},
        {"clipin", Once(ClipIn)},
        {"step_grass", Footstep(OnGrass)},
        {"step_stone", Footstep(OnStone)},
        {"step_wood", Footstep(OnWood)},
        {"step_sand", Footstep(OnSand)},
        {"step_snow", Footstep(OnSnow)},
        {"step_gravel", Footstep(OnGravel)},
        {"step_cloth", Footstep(OnCloth)},
        {"step_metal", Footstep(OnMetal)},
        {"step_glass", Footstep(OnGlass)},
        {"step_water", Footstep(InWater)},
    };
}

} // namespace Brickvale::SoundGen
