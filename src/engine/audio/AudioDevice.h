#pragma once

#include "engine/audio/Sound.h"
#include "engine/core/Device.h"

#include <array>
#include <functional>
#include <map>

namespace Engine {

class AudioListener;
class Mixer;

enum class AudioOutput {
    /// Nothing is heard, but every sound lasts as long as it would.
    None,
    /// The system's default device. Without one, the same as `None`.
    Speakers,
    /// Mixes only when `RenderLoopback` is called.
    Loopback,
};

/// Each plays one item at a time, and fades from one to the next.
enum class AudioChannel { Music, Ambience };

/// Plays and owns all sounds. Most code goes through the functions of Audio.h instead. Main thread only.
class AudioDevice final : public Device {
public:
    static constexpr float kCrossFadeSeconds = 2.0f;

    explicit AudioDevice(AudioOutput output = AudioOutput::None);
    ~AudioDevice() override;

    /// Replaces an item of the same name.
    void AddItem(AudioItem item);

    /// Null if the item has only just been played, or is unknown, which is logged once.
    /// A device that was given no items at all says nothing.
    Sound* Play(std::string_view item);
    Sound& PlayClip(const AudioClip::Shared& clip);
    /// A sound that plays what `Sound::Queue` gives it, until it is stopped.
    Sound& OpenStream(int sampleRate);

    Sound* PlayOn(AudioChannel channel, std::string_view item);
    /// Null if the channel is silent or has been told to stop.
    Sound* Current(AudioChannel channel) const;

    /// 1 until it is set.
    float CategoryVolume(std::string_view category) const;
    void SetCategoryVolume(std::string_view category, float volume);

    /// All that have not ended, oldest first.
    std::vector<Sound*> Sounds() const;

    /// For `AudioOutput::Loopback`: the next stretch of sound, as stereo frames at 44,100 a second.
    std::vector<float> RenderLoopback(float seconds);

    void EndUpdate() override;

private:
    friend class AudioListener;

    struct KnownItem {
        AudioItem item;
        size_t lastTake = 0;
        std::optional<double> lastPlayed;
    };

    KnownItem* FindItem(std::string_view name);
    Sound& Start(std::string name, const AudioClip::Shared& clip, int streamSampleRate);

    std::unique_ptr<Mixer> mMixer;
    std::vector<std::unique_ptr<Sound>> mSounds;
    std::map<std::string, KnownItem, std::less<>> mItems;
    std::map<std::string, float, std::less<>> mCategoryVolumes;
    std::vector<std::string> mUnknownItems;
    std::array<Ref<Sound>, 2> mChannels;
    std::vector<const AudioListener*> mListeners;
    double mLastUpdate = 0.0;
};

} // namespace Engine
