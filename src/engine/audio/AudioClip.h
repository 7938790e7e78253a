#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

/// Sound as 16-bit samples. Those of a stereo frame stand left, then right.
struct AudioSamples {
    int sampleRate = 44'100;
    int channels = 1;
    std::vector<int16_t> values;

    float Seconds() const;

    /// Throws DataError if the file is missing, or is no mono or stereo sound.
    static AudioSamples Load(const std::filesystem::path& file);
    /// Writes a WAV file. Throws SystemError.
    void Save(const std::filesystem::path& file) const;
};

/// A named recording. A clip from a file reads its samples only when a device is about to play them.
class AudioClip {
public:
    using Shared = std::shared_ptr<const AudioClip>;

    AudioClip(std::string name, AudioSamples samples);
    /// Named after the file, without its extension. Throws like `AudioSamples::Load`.
    explicit AudioClip(std::filesystem::path file);

    const std::string& Name() const { return mName; }
    float Seconds() const { return mSeconds; }
    AudioSamples ReadSamples() const;

private:
    std::string mName;
    float mSeconds = 0.0f;
    std::filesystem::path mFile;
    AudioSamples mSamples;
};

} // namespace Engine
