#include "assetgen/sounds/Mixdown.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace Brickvale::SoundGen {
namespace {

/// As root mean square: -21 and -22 dB.
constexpr float kEffectLoudness = 0.089f;
constexpr float kTrackLoudness = 0.079f;
constexpr float kEffectWindowSeconds = 0.1f;

/// -1.5 dB, which leaves room for resampling. A sound that would go higher stays quieter instead.
constexpr float kPeakCeiling = 0.84f;

/// Below this a sound adds little that is heard, least of all on small speakers.
constexpr float kLoudnessFloorHertz = 80.0f;

/// One loop of the reverberator: a delay that loses a little on each round, and more of the treble.
class EchoLine {
public:
    EchoLine(size_t length, float decay) : mSamples(length), mFeedback(std::pow(0.001f, TimeOf(length) / decay)) {}

    float Output() {
        constexpr float kTrebleKept = 0.55f;
        mSmoothed += (mSamples[mCursor] - mSmoothed) * kTrebleKept;
        return mSmoothed * mFeedback;
    }

    void Input(float sample) {
        mSamples[mCursor] = sample;
        mCursor = mCursor + 1 == mSamples.size() ? 0 : mCursor + 1;
    }

private:
    Signal mSamples;
    float mFeedback;
    size_t mCursor = 0;
    float mSmoothed = 0.0f;
};

double Energy(std::span<const float> samples) {
    return std::inner_product(samples.begin(), samples.end(), samples.begin(), 0.0);
}

float Loudness(const Signal& signal, size_t window) {
    const Signal heard = HighPass(signal, kLoudnessFloorHertz);
    double loudest = 0.0;
    for (size_t start = 0; start < heard.size(); start += window / 4) {
        loudest = std::max(loudest, Energy(std::span(heard).subspan(start, std::min(window, heard.size() - start))));
    }
    return static_cast<float>(std::sqrt(loudest / static_cast<double>(window)));
}

Engine::AudioSamples Quantised(const Signal& interleaved, int channels, float wantedGain) {
    const auto [lowest, highest] = std::ranges::minmax(interleaved);
    const float gain = std::min(wantedGain, kPeakCeiling / std::max(highest, -lowest)) * INT16_MAX;
    Engine::AudioSamples samples{kSampleRate, channels, std::vector<int16_t>(interleaved.size())};
    std::ranges::transform(interleaved, samples.values.begin(),
                           [=](float value) { return static_cast<int16_t>(std::lrint(value * gain)); });
    return samples;
}

} // namespace

void Stereo::Add(const Signal& source, double start, float gain, float pan) {
    const float angle = (pan + 1.0f) * Engine::kPi / 4.0f;
    MixInto(left, source, start, gain * std::cos(angle));
    MixInto(right, source, start, gain * std::sin(angle));
}

void Stereo::AddReverb(float decay, float level) {
    // Primes, so that the echoes never fall together.
    constexpr std::array<size_t, 8> kLengths = {1237, 1583, 1889, 2239, 2617, 3037, 3469, 3943};
    // Keeps the loops away from denormal numbers, which are slow.
    constexpr float kFloor = 1e-12f;
    std::vector<EchoLine> lines;
    for (const size_t length : kLengths) {
        lines.emplace_back(length, decay);
    }

    left.resize(left.size() + SampleCount(decay));
    right.resize(left.size());
    for (size_t index = 0; index < left.size(); ++index) {
        std::array<float, kLengths.size()> echoes;
        std::ranges::transform(lines, echoes.begin(), &EchoLine::Output);
        // A Householder reflection: every line feeds every other, and no energy is gained or lost.
        const float shared = std::accumulate(echoes.begin(), echoes.end(), kFloor) * 2.0f / kLengths.size();
        const std::array<float, 2> dry = {left[index], right[index]};
        for (size_t line = 0; line < lines.size(); ++line) {
            const float sign = line % 4 < 2 ? 1.0f : -1.0f;
            lines[line].Input(echoes[line] - shared + sign * dry[line % 2]);
            (line < lines.size() / 2 ? left : right)[index] += echoes[line] * level;
        }
    }
}

void Stereo::WrapAround(float seconds) {
    const size_t length = SampleCount(seconds);
    for (Signal* channel : {&left, &right}) {
        for (size_t index = length; index < channel->size(); ++index) {
            (*channel)[index % length] += (*channel)[index];
        }
        channel->resize(length);
    }
}

Engine::AudioSamples MasterEffect(Signal signal, float boost) {
    constexpr float kRumbleHertz = 30.0f;
    signal = Faded(HighPass(std::move(signal), kRumbleHertz), 0.0005f, 0.01f);
    return Quantised(signal, 1, boost * kEffectLoudness / Loudness(signal, SampleCount(kEffectWindowSeconds)));
}

Engine::AudioSamples MasterTrack(const Stereo& track) {
    Signal interleaved(2 * track.left.size());
    for (size_t index = 0; index < track.left.size(); ++index) {
        interleaved[2 * index] = track.left[index];
        interleaved[2 * index + 1] = track.right[index];
    }
    const double loudness = std::sqrt(Energy(interleaved) / static_cast<double>(interleaved.size()));
    return Quantised(interleaved, 2, kTrackLoudness / static_cast<float>(loudness));
}

} // namespace Brickvale::SoundGen
