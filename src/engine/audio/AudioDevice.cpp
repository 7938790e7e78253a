/*
 * Plays named items, single clips and streams, and owns the resulting sounds. Every way of playing
 * ends in Start, which adds a Sound to the list; EndUpdate then advances, removes and mixes the
 * sounds once per update. Without a mixer the sounds still exist and advance, but have no voice.
 * Music and ambience are ordinary sounds that a channel also refers to, so that the next piece can
 * fade over from them.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/SeededRandom.h"

namespace Engine {
namespace {

constexpr float kSemitonesPerOctave = 12.0f;

// Steps forward from the last take and wraps round, so that any step below `takeCount` lands on
// another one: of three takes, after take 2 a step of 2 gives (2 + 2) % 3 = 1.
size_t PickOtherTake(size_t lastTake, size_t takeCount) {
    if (takeCount == 1) {
        return 0;
    }
    const int32_t ahead = SeededRandom::Shared().Range(1, static_cast<int32_t>(takeCount));
    return (lastTake + static_cast<size_t>(ahead)) % takeCount;
}

} // namespace

AudioDevice::AudioDevice(AudioOutput output) {
    if (output == AudioOutput::None) {
        return;
    }
    mMixer = output == AudioOutput::Speakers ? Mixer::OpenSpeakers() : Mixer::OpenLoopback();
    if (!mMixer) {
        Log::Info("There is no sound device; running silently.");
    }
}

AudioDevice::~AudioDevice() = default;

void AudioDevice::AddItem(AudioItem item) {
    BV_ASSERT(!item.clips.empty());
    // Copied first, because the item is moved from in the next statement. Adding a name again
    // replaces the item and forgets when it was last played.
    const std::string name = item.name;
    mItems[name] = {std::move(item)};
}

Sound* AudioDevice::Play(std::string_view name) {
    KnownItem* known = FindItem(name);
    if (!known || (known->lastPlayed && Time::RealNow() - *known->lastPlayed < known->item.minInterval)) {
        return nullptr;
    }
    const AudioItem& item = known->item;
    // Noted just for requests that are granted, so that refused ones don't prolong the wait.
    known->lastPlayed = Time::RealNow();
    known->lastTake = PickOtherTake(known->lastTake, item.clips.size());

    Sound& sound = Start(item.name, item.clips[known->lastTake], 0);
    sound.category = item.category;
    sound.volume = item.volume;
    // The spread is in semitones: 12 gives factors from 0.5 to 2, and 0 leaves the pitch at 1.
    sound.pitch = std::exp2(SeededRandom::Shared().Range(-item.pitchSpread, item.pitchSpread) / kSemitonesPerOctave);
    sound.loops = item.loops;
    sound.range = item.range;
    return &sound;
}

Sound& AudioDevice::PlayClip(const AudioClip::Shared& clip) {
    return Start(clip->Name(), clip, 0);
}

Sound& AudioDevice::OpenStream(int sampleRate) {
    BV_ASSERT(sampleRate > 0);
    return Start({}, nullptr, sampleRate);
}

Sound* AudioDevice::PlayOn(AudioChannel channel, std::string_view item) {
    Sound* sound = Play(item);
    // A refused item leaves the channel's present sound playing.
    if (!sound) {
        return nullptr;
    }
    Ref<Sound>& current = mChannels[static_cast<size_t>(channel)];
    // A piece that starts from silence has its own beginning; a loop has none.
    if (current || sound->loops) {
        sound->FadeIn(kCrossFadeSeconds);
    }
    if (current) {
        current->Stop(kCrossFadeSeconds);
    }
    current = sound;
    return sound;
}

Sound* AudioDevice::Current(AudioChannel channel) const {
    Sound* sound = mChannels[static_cast<size_t>(channel)];
    // A sound that is fading out still occupies the channel, so PlayOn can fade over from it, but
    // it no longer counts as current.
    return sound && !sound->IsStopping() ? sound : nullptr;
}

float AudioDevice::CategoryVolume(std::string_view category) const {
    const auto found = mCategoryVolumes.find(category);
    return found == mCategoryVolumes.end() ? 1.0f : found->second;
}

void AudioDevice::SetCategoryVolume(std::string_view category, float volume) {
    // NaN would survive or upset a clamp, so it counts as full volume.
    mCategoryVolumes[std::string(category)] = std::isnan(volume) ? 1.0f : Clamp01(volume);
}

std::vector<Sound*> AudioDevice::Sounds() const {
    std::vector<Sound*> living;
    for (const auto& sound : mSounds) {
        // Sounds that have ended stay in the list until the next EndUpdate.
        if (!sound->IsDestroyed()) {
            living.push_back(sound.get());
        }
    }
    return living;
}

std::vector<float> AudioDevice::RenderLoopback(float seconds) {
    BV_ASSERT(mMixer != nullptr);
    // Two values a frame, left and right.
    std::vector<float> stereo(2 * static_cast<size_t>(RoundToInt(seconds * Mixer::kLoopbackSampleRate)));
    mMixer->Render(stereo);
    return stereo;
}

void AudioDevice::EndUpdate() {
    const double now = Time::RealNow();
    const auto seconds = static_cast<float>(now - std::exchange(mLastUpdate, now));
    for (const auto& sound : mSounds) {
        sound->Advance(seconds);
    }
    // After advancing, which can end a sound, and before mixing, so that ended sounds are not
    // mixed.
    std::erase_if(mSounds, [](const auto& sound) { return sound->IsDestroyed(); });

    const Node* listener = mListeners.empty() ? nullptr : &mListeners.back()->GetNode();
    for (const auto& sound : mSounds) {
        // The category's volume is looked up on each update, which is how a change reaches sounds
        // that are already playing.
        sound->Mix(CategoryVolume(sound->category), listener);
    }
}

AudioDevice::KnownItem* AudioDevice::FindItem(std::string_view name) {
    if (const auto found = mItems.find(name); found != mItems.end()) {
        return &found->second;
    }
    // Warns once for each name, and not at all while no items have been added.
    if (!mItems.empty() && std::ranges::find(mUnknownItems, name) == mUnknownItems.end()) {
        mUnknownItems.emplace_back(name);
        Log::Warning("There is no audio item \"{}\".", name);
    }
    return nullptr;
}

Sound& AudioDevice::Start(std::string name, const AudioClip::Shared& clip, int streamSampleRate) {
    std::unique_ptr<Voice> voice;
    if (mMixer) {
        Guarded("Starting a sound", [&] { voice = mMixer->NewVoice(clip); });
    }
    const float seconds = clip ? clip->Seconds() : 0.0f;
    // The list holds pointers, so the reference stays valid as the list grows, until EndUpdate
    // removes the sound.
    return *mSounds.emplace_back(new Sound(std::move(name), seconds, streamSampleRate, std::move(voice)));
}

} // namespace Engine
