/*
 * Forwards each call to the application's AudioDevice, which it looks up afresh every time, so no
 * state is kept here. Null therefore has two causes: there is no device, or the device declined to
 * play the item. The PlayAt overloads build on Play, and music and ambience share the same
 * helpers, differing in their channel.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"

namespace Engine::Audio {
namespace {

Sound* PlayOn(AudioChannel channel, std::string_view item) {
    AudioDevice* device = FindDevice<AudioDevice>();
    return device ? device->PlayOn(channel, item) : nullptr;
}

Sound* Current(AudioChannel channel) {
    const AudioDevice* device = FindDevice<AudioDevice>();
    return device ? device->Current(channel) : nullptr;
}

void Stop(AudioChannel channel, float fadeSeconds) {
    // A sound that is already stopping is not current, so a second call leaves its fade as it is.
    if (Sound* sound = Current(channel)) {
        sound->Stop(fadeSeconds);
    }
}

} // namespace

Ref<Sound> Play(std::string_view item, float volume) {
    AudioDevice* device = FindDevice<AudioDevice>();
    Sound* sound = device ? device->Play(item) : nullptr;
    if (sound) {
        // The device has already set the item's own volume, so this multiplies: 0.5 for an item of
        // 0.5 gives 0.25.
        sound->volume *= volume;
    }
    return sound;
}

Ref<Sound> PlayAt(std::string_view item, Vector3 position) {
    const Ref<Sound> sound = Play(item);
    if (sound) {
        sound->position = position;
    }
    return sound;
}

Ref<Sound> PlayAt(std::string_view item, Node& node) {
    const Ref<Sound> sound = PlayAt(item, node.Position());
    if (sound) {
        sound->follows = node;
    }
    return sound;
}

// Asking for the piece that is already playing starts it again and fades over to it; check
// IsMusicPlaying first to let it run on.
Ref<Sound> PlayMusic(std::string_view item) {
    return PlayOn(AudioChannel::Music, item);
}

void StopMusic(float fadeSeconds) {
    Stop(AudioChannel::Music, fadeSeconds);
}

Ref<Sound> CurrentMusic() {
    return Current(AudioChannel::Music);
}

bool IsMusicPlaying(std::string_view item) {
    const Sound* music = Current(AudioChannel::Music);
    // Compares the item's name, not the clip's.
    return music && music->Name() == item;
}

Ref<Sound> PlayAmbience(std::string_view item) {
    return PlayOn(AudioChannel::Ambience, item);
}

void StopAmbience(float fadeSeconds) {
    Stop(AudioChannel::Ambience, fadeSeconds);
}

Ref<Sound> CurrentAmbience() {
    return Current(AudioChannel::Ambience);
}

float CategoryVolume(std::string_view category) {
    const AudioDevice* device = FindDevice<AudioDevice>();
    return device ? device->CategoryVolume(category) : 1.0f;
}

void SetCategoryVolume(std::string_view category, float volume) {
    if (AudioDevice* device = FindDevice<AudioDevice>()) {
        device->SetCategoryVolume(category, volume);
    }
}

} // namespace Engine::Audio
