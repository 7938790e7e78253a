#pragma once

#include "assetgen/sounds/Signal.h"
#include "engine/audio/AudioClip.h"

namespace Brickvale::SoundGen {

struct Stereo {
    Signal left;
    Signal right;

    /// Like `MixInto`; `pan` runs from -1 at the left to 1 at the right.
    void Add(const Signal& source, double start, float gain, float pan);

    /// Puts the sound into a room whose echoes take `decay` seconds to die away, which lengthens it by as much.
    void AddReverb(float decay, float level);

    /// Lays whatever reaches beyond `seconds` over the beginning, so that the sound runs on into itself.
    void WrapAround(float seconds);
};

/// Brings every effect to one loudness, measured over its loudest tenth of a second, times `boost`.
Engine::AudioSamples MasterEffect(Signal signal, float boost = 1.0f);
/// Brings all music and ambience to one loudness, measured over its whole length.
Engine::AudioSamples MasterTrack(const Stereo& track);

} // namespace Brickvale::SoundGen
