#pragma once

#include "engine/audio/AudioClip.h"

namespace Engine {

/// How far a sound with a position carries, in world units.
struct AudioRange {
    /// Up to here it has its full volume; beyond, it falls off with the distance.
    float near = 4.0f;
    /// From here on it is silent.
    float far = 48.0f;

    float GainAt(float distance) const;
};

/// Something that the game plays by name.
struct AudioItem {
    std::string name;
    /// Items of one category share a volume setting.
    std::string category;
    /// Takes of the same sound. One is picked at random, never the same twice running.
    std::vector<AudioClip::Shared> clips;
    /// The names of the takes' files, for an item from a catalogue.
    std::vector<std::string> files;
    float volume = 1.0f;
    /// Each playing is tuned up or down at random by at most this many semitones.
    float pitchSpread = 0.0f;
    bool loops = false;
    /// Playing it again within this many seconds does nothing, so that a burst of edits is not deafening.
    float minInterval = 0.0f;
    AudioRange range;

    /// Makes `clips` of `files`. Throws DataError.
    void OpenClips(const std::filesystem::path& folder);
};

/// The items of a catalogue (docs/audio.md), still without their clips. Throws DataError or SystemError.
std::vector<AudioItem> ReadAudioCatalogue(const std::filesystem::path& catalogue);

} // namespace Engine
