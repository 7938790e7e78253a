/*
 * Checks the catalogue's sound files by their raw sample values. ForEachSound reads the catalogue,
 * loads the files of its items one by one and passes them on with their item, whose category and
 * loop flag decide what a test expects. Decibels is the shared measure of loudness, for whole
 * pieces and for the seam of a loop.
 */
#include "engine/audio/AudioItem.h"
#include "engine/core/Paths.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

constexpr double kFullScale = 32768.0;

// The root mean square against full scale: values that are all 16384 give 20 * log10(0.5), about
// -6 dB. Silence gives minus infinity, and no values at all give NaN. The 0.0 makes the sum a
// double, so long sounds do not overflow it.
double Decibels(std::span<const int16_t> values) {
    const double energy = std::inner_product(values.begin(), values.end(), values.begin(), 0.0);
    return 20.0 * std::log10(std::sqrt(energy / static_cast<double>(values.size())) / kFullScale);
}

void ForEachSound(const std::function<void(const AudioItem&, const AudioSamples&)>& check) {
    for (const AudioItem& item : ReadAudioCatalogue(AssetPath("audio/items.json"))) {
        for (const std::string& file : item.files) {
            SCOPED_TRACE(file);
            check(item, AudioSamples::Load(AssetPath("sounds") / file));
        }
    }
}

TEST(SoundAssets, AreAudibleAndNeitherClipNorClick) {
    ForEachSound([](const AudioItem& item, const AudioSamples& sound) {
        const auto [lowest, highest] =
            std::minmax_element(sound.values.data(), sound.values.data() + sound.values.size());
        // Negated as an int, so that a lowest value of -32768 becomes 32768 instead of
        // overflowing.
        const double peak = std::max<int>(*highest, -*lowest) / kFullScale;
        EXPECT_GT(peak, 0.15);
        EXPECT_LT(peak, 0.9);
        if (!item.loops) {
            EXPECT_LT(std::abs(sound.values.front()), 30);
            EXPECT_LT(std::abs(sound.values.back()), 30);
        }
        const bool hasNoDirection = item.category == "Music" || item.category == "Ambience";
        EXPECT_EQ(sound.channels, hasNoDirection ? 2 : 1);
    });
}

TEST(SoundAssets, PiecesLastAMinuteAtOneLoudness) {
    ForEachSound([](const AudioItem& item, const AudioSamples& sound) {
        if (item.category == "Music") {
            EXPECT_GE(sound.Seconds(), 60.0f);
            EXPECT_NEAR(Decibels(sound.values), -22.0, 1.0);
        }
    });
}

TEST(SoundAssets, LoopsHaveNoSeam) {
    ForEachSound([](const AudioItem& item, const AudioSamples& sound) {
        if (!item.loops) {
            return;
        }
        const std::span<const int16_t> values = sound.values;
        // With two channels, as many values as the sample rate last half a second.
        const size_t halfSecond = static_cast<size_t>(sound.sampleRate);
        EXPECT_NEAR(Decibels(values.first(halfSecond)), Decibels(values.last(halfSecond)), 3.0);

        std::vector<int16_t> steps;
        for (size_t index = 2; index < halfSecond; ++index) {
            // Two values back is the same channel's previous one.
            steps.push_back(static_cast<int16_t>(values[index] - values[index - 2]));
        }
        const std::array acrossTheSeam = {static_cast<int16_t>(values[0] - values.last(2)[0]),
                                          static_cast<int16_t>(values[1] - values.last(2)[1])};
        // 6 dB is about twice the usual step.
        EXPECT_LT(Decibels(acrossTheSeam), Decibels(steps) + 6.0);
    });
}

} // namespace
} // namespace Engine
