/*
 * Reads a JSON catalogue into audio items and works out how loud a sound is at a distance.
 * `ReadAudioCatalogue` fills in settings and file names only; `OpenClips` must run afterwards to
 * make the clips.
 */
#include "engine/audio/AudioItem.h"

#include "engine/core/Error.h"
#include "engine/formats/Files.h"
#include "engine/math/Scalar.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Engine {
namespace {

AudioItem ReadItem(const std::string& name, const nlohmann::json& settings) {
    AudioItem item{.name = name};
    item.volume = settings.value("volume", item.volume);
    item.pitchSpread = settings.value("pitchSpread", item.pitchSpread);
    item.loops = settings.value("loops", item.loops);
    item.minInterval = settings.value("minInterval", item.minInterval);
    item.range = {settings.value("near", item.range.near), settings.value("far", item.range.far)};

    const int takes = settings.value("takes", 1);
    // With `takes` 3, "step" gives "step_1.wav" to "step_3.wav"; with 1 it gives plain "step.wav",
    // and with 0 or less no file at all.
    for (int take = 1; take <= takes; ++take) {
        item.files.push_back(takes == 1 ? name + ".wav" : fmt::format("{}_{}.wav", name, take));
    }
    return item;
}

} // namespace

float AudioRange::GainAt(float distance) const {
    // Written as a negation so that a distance that is not a number is silent too.
    if (!(distance < far)) {
        return 0.0f;
    }
    // With `near` 4 and `far` 48, a distance of 36 is halfway through the outer half, so the gain
    // is 0.5 * 4 / 36, about 0.06.
    const float fadeToSilence = 1.0f - InverseLerp(far / 2.0f, far, distance);
    return distance <= near ? 1.0f : fadeToSilence * near / distance;
}

void AudioItem::OpenClips(const std::filesystem::path& folder) {
    clips.clear();
    for (const std::string& file : files) {
        clips.push_back(std::make_shared<AudioClip>(folder / file));
    }
}

std::vector<AudioItem> ReadAudioCatalogue(const std::filesystem::path& catalogue) {
    std::vector<AudioItem> items;
    try {
        const nlohmann::json categories = nlohmann::json::parse(ReadTextFile(catalogue));
        for (const auto& category : categories.items()) {
            for (const auto& entry : category.value().at("items").items()) {
                // A fresh copy for each entry, so that one item's own settings, which replace
                // defaults of the same name, do not leak into the next.
                nlohmann::json settings = category.value().value("defaults", nlohmann::json::object());
                settings.update(entry.value());
                items.push_back(ReadItem(entry.key(), settings));
                items.back().category = category.key();
            }
        }
    } catch (const nlohmann::json::exception& error) {
        throw DataError(fmt::format("Bad sound catalogue \"{}\": {}", catalogue.native(), error.what()));
    }
    return items;
}

} // namespace Engine
