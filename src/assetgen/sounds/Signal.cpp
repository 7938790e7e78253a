/*
 * Makes and shapes single channels of sound: ringing tones, gliding sines and noise as sources,
 * then filters, envelopes and fades, and a mixer that adds one signal into another. The public
 * filters share one routine that is told which of its outputs to keep, and fixed frequencies reach
 * it as constant curves. Filters and envelopes take their signal by value and return it, so steps
 * can be chained by moving the signal along.
 */
#include "assetgen/sounds/Signal.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace Brickvale::SoundGen {
namespace {

constexpr double kRadiansPerHertz = 2.0 * std::numbers::pi / kSampleRate;
constexpr double kDiedAway = 0.001;
constexpr float kHighestAudibleHertz = 16'000.0f;
// One over the square root of two, the highest resonance that raises no peak near the cutoff.
constexpr float kFlatResonance = 0.7071f;

/// A filter's curve is followed once in this many samples.
constexpr size_t kControlStep = 32;

enum class Pass { Low, Band, High };

/// A state-variable filter with trapezoidal integrators, which stays stable while its frequency moves.
Signal Filtered(Signal signal, Pass pass, const Curve& hertz, float resonance) {
    const float damping = 1.0f / resonance;
    float bandState = 0.0f;
    float lowState = 0.0f;
    float slope = 0.0f;
    float scale = 0.0f;
    for (size_t index = 0; index < signal.size(); ++index) {
        // Index 0 always comes here, so the zeros above are never used as coefficients.
        if (index % kControlStep == 0) {
            // The tangent offsets the warping of trapezoidal integration, so the cutoff lands on
            // the wanted frequency. That frequency must stay below half the sample rate, where the
            // tangent has its pole.
            slope = std::tan(static_cast<float>(kRadiansPerHertz / 2.0) * hertz(TimeOf(index)));
            scale = 1.0f / (1.0f + slope * (slope + damping));
        }
        // The high output depends on the band and low outputs of this same sample. `scale` comes
        // from solving those equations together, which avoids a delay in the feedback.
        const float high = (signal[index] - (slope + damping) * bandState - lowState) * scale;
        const float band = slope * high + bandState;
        const float low = slope * band + lowState;
        bandState = slope * high + band;
        lowState = slope * band + low;
        // The band output peaks at the resonance, so multiplying by its inverse brings the centre
        // back to a gain of 1.
        signal[index] = pass == Pass::Low ? low : (pass == Pass::High ? high : band * damping);
    }
    return signal;
}

Curve Constant(float value) {
    return [value](float) { return value; };
}

} // namespace

size_t SampleCount(double seconds) {
    return static_cast<size_t>(std::lround(seconds * kSampleRate));
}

float TimeOf(size_t sample) {
    return static_cast<float>(sample) / kSampleRate;
}

Signal Ring(std::span<const Mode> modes, float tuning) {
    Signal signal;
    for (const Mode& mode : modes) {
        // With a tuning of 2, a mode at 9,000 hertz would sound at 18,000 and is left out; it
        // doesn't lengthen the signal either.
        if (mode.hertz * tuning > kHighestAudibleHertz) {
            continue;
        }
        const size_t count = SampleCount(mode.decay);
        signal.resize(std::max(signal.size(), count));
        // One multiplication by `step` both turns the phasor and shrinks it, so that after `count`
        // samples it is down to a thousandth. No sine is needed for each sample.
        const std::complex<double> step =
            std::polar(std::pow(kDiedAway, 1.0 / static_cast<double>(count)), kRadiansPerHertz * mode.hertz * tuning);
        std::complex<double> phasor = mode.level;
        for (size_t index = 0; index < count; ++index) {
            // The imaginary part starts at zero, so a mode sets in without a click.
            signal[index] += static_cast<float>(phasor.imag());
            phasor *= step;
        }
    }
    return signal;
}

Signal Ring(std::initializer_list<Mode> modes, float tuning) {
    return Ring(std::span(modes), tuning);
}

Signal Glide(float seconds, const Curve& hertz) {
    Signal signal(SampleCount(seconds));
    double phase = 0.0;
    for (size_t index = 0; index < signal.size(); ++index) {
        signal[index] = static_cast<float>(std::sin(phase));
        // Adding up the phase keeps the wave continuous while the pitch moves; a sine of frequency
        // times time would jump.
        phase += kRadiansPerHertz * hertz(TimeOf(index));
    }
    return signal;
}

Signal Noise(float seconds, Random& random) {
    Signal signal(SampleCount(seconds));
    std::ranges::generate(signal, [&] { return random.Range(-1.0f, 1.0f); });
    return signal;
}

Signal LowPass(Signal signal, float hertz) {
    return LowPass(std::move(signal), Constant(hertz));
}

Signal HighPass(Signal signal, float hertz) {
    return Filtered(std::move(signal), Pass::High, Constant(hertz), kFlatResonance);
}

Signal BandPass(Signal signal, float hertz, float resonance) {
    return BandPass(std::move(signal), Constant(hertz), resonance);
}

Signal LowPass(Signal signal, const Curve& hertz) {
    return Filtered(std::move(signal), Pass::Low, hertz, kFlatResonance);
}

Signal BandPass(Signal signal, const Curve& hertz, float resonance) {
    return Filtered(std::move(signal), Pass::Band, hertz, resonance);
}

Signal Shaped(Signal signal, const Curve& gain) {
    for (size_t index = 0; index < signal.size(); ++index) {
        signal[index] *= gain(TimeOf(index));
    }
    return signal;
}

Signal Struck(Signal signal, float attack) {
    // Must be read before the signal is moved away in the next statement.
    const float decay = TimeOf(signal.size()) - attack;
    return Shaped(std::move(signal), [=](float time) {
        // With no attack the first branch is never taken, so nothing is divided by zero.
        return time < attack ? time / attack : std::pow(static_cast<float>(kDiedAway), (time - attack) / decay);
    });
}

Signal Faded(Signal signal, float fadeIn, float fadeOut) {
    const auto fade = [&](auto edge, float seconds) {
        // A fade longer than the signal is cut to its length. A fade of zero seconds leaves the
        // signal untouched.
        const size_t count = std::min(SampleCount(seconds), signal.size());
        for (size_t index = 0; index < count; ++index) {
            *edge++ *= std::sin(Engine::kPi / 2.0f * static_cast<float>(index) / static_cast<float>(count));
        }
    };
    fade(signal.begin(), fadeIn);
    // The reverse iterator runs the same rising ramp backwards from the last sample, which becomes
    // zero.
    fade(signal.rbegin(), fadeOut);
    return signal;
}

void MixInto(Signal& target, const Signal& source, double start, float gain) {
    const size_t offset = SampleCount(start);
    // Only ever lengthens the target. New samples are zero, so a start beyond the old end leaves
    // silence between.
    target.resize(std::max(target.size(), offset + source.size()));
    for (size_t index = 0; index < source.size(); ++index) {
        target[offset + index] += source[index] * gain;
    }
}

} // namespace Brickvale::SoundGen
