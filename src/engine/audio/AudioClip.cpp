/*
 * Reads and writes sound files through libsndfile and wraps them as clips. A clip either holds its
 * samples or remembers a file, in which case construction opens the file just for its length and
 * ReadSamples loads the rest.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Error.h"

#include <fmt/format.h>
#include <sndfile.hh>

namespace Engine {
namespace {

SndfileHandle OpenForReading(const std::filesystem::path& file) {
    SndfileHandle handle(file.c_str());
    if (handle.error() != SF_ERR_NO_ERROR) {
        throw DataError(fmt::format("Could not read the sound \"{}\": {}", file.native(), handle.strError()));
    }
    if (handle.channels() > 2) {
        throw DataError(fmt::format("The sound \"{}\" is neither mono nor stereo.", file.native()));
    }
    return handle;
}

} // namespace

float AudioSamples::Seconds() const {
    // `values` counts both channels: 88,200 values in stereo at 44,100 a second last 88,200 / (2 *
    // 44,100) = 1 second.
    return static_cast<float>(values.size()) / static_cast<float>(channels * sampleRate);
}

AudioSamples AudioSamples::Load(const std::filesystem::path& file) {
    SndfileHandle handle = OpenForReading(file);
    AudioSamples samples{handle.samplerate(), handle.channels()};
    const sf_count_t count = handle.frames() * handle.channels();
    samples.values.resize(static_cast<size_t>(count));
    // Cuts off the tail if the file yields fewer values than its header announced, so that no
    // silence is added.
    samples.values.resize(static_cast<size_t>(handle.read(samples.values.data(), count)));
    return samples;
}

void AudioSamples::Save(const std::filesystem::path& file) const {
    SndfileHandle handle(file.c_str(), SFM_WRITE, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, sampleRate);
    const auto count = static_cast<sf_count_t>(values.size());
    // A partial write counts as a failure too.
    if (handle.error() != SF_ERR_NO_ERROR || handle.write(values.data(), count) != count) {
        throw SystemError(fmt::format("Could not write the sound \"{}\": {}", file.native(), handle.strError()));
    }
}

// `mSeconds` is declared before `mSamples`, so the length is taken before the samples are moved
// away. Keep that order.
AudioClip::AudioClip(std::string name, AudioSamples samples)
    : mName(std::move(name)), mSeconds(samples.Seconds()), mSamples(std::move(samples)) {}

AudioClip::AudioClip(std::filesystem::path file) : mName(file.stem()), mFile(std::move(file)) {
    const SndfileHandle handle = OpenForReading(mFile);
    mSeconds = static_cast<float>(handle.frames()) / static_cast<float>(handle.samplerate());
}

AudioSamples AudioClip::ReadSamples() const {
    // An empty path marks a clip made from samples. For a file, each call reads the disk again and
    // can throw, even though construction succeeded.
    return mFile.empty() ? mSamples : AudioSamples::Load(mFile);
}

} // namespace Engine
