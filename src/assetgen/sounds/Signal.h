#pragma once

#include "engine/math/SeededRandom.h"

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

// The raw materials of every sound. Times are seconds and pitches hertz.

namespace Brickvale::SoundGen {

inline constexpr int kSampleRate = 44'100;

/// One channel of sound, with full scale at 1.
using Signal = std::vector<float>;
/// A value that changes with time.
using Curve = std::function<float(float seconds)>;
using Random = Engine::SeededRandom;

size_t SampleCount(double seconds);
float TimeOf(size_t sample);

/// One of the tones in which a struck thing rings.
struct Mode {
    float hertz;
    float level;
    /// The time in which it falls to a thousandth.
    float decay;
};

/// The modes ringing together, with every frequency multiplied by `tuning`.
Signal Ring(std::span<const Mode> modes, float tuning = 1.0f);
Signal Ring(std::initializer_list<Mode> modes, float tuning = 1.0f);
/// A sine wave whose pitch follows a curve.
Signal Glide(float seconds, const Curve& hertz);
Signal Noise(float seconds, Random& random);

/// Second-order filters. A band is narrower with a higher `resonance`, and always passes its centre unchanged.
Signal LowPass(Signal signal, float hertz);
Signal HighPass(Signal signal, float hertz);
Signal BandPass(Signal signal, float hertz, float resonance);
Signal LowPass(Signal signal, const Curve& hertz);
Signal BandPass(Signal signal, const Curve& hertz, float resonance);

Signal Shaped(Signal signal, const Curve& gain);
/// Rises over `attack`, then dies away to a thousandth at its end.
Signal Struck(Signal signal, float attack);
/// Rises from silence at its start and sinks into it at its end. Two such fades add up to constant power.
Signal Faded(Signal signal, float fadeIn, float fadeOut);

/// Adds `source` from the time `start` on, lengthening `target` if need be.
void MixInto(Signal& target, const Signal& source, double start = 0.0, float gain = 1.0f);

} // namespace Brickvale::SoundGen
