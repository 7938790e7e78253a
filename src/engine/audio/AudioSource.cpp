/*
 * Steers one sound of the audio device through a reference that may turn null at any time, hence
 * the checks. The fields are copied to the sound at the start and in each late update, which comes
 * before the devices' `EndUpdate`.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"

namespace Engine {

void AudioSource::Play() {
    if (mSound && mSound->paused) {
        mSound->paused = false;
        return;
    }
    // A sound that is still playing is cut off, so two never overlap.
    Stop();
    AudioDevice* device = FindDevice<AudioDevice>();
    if (device && clip && IsActiveAndEnabled()) {
        mSound = device->PlayClip(clip);
        ApplySettings();
    }
}

void AudioSource::Pause() {
    if (mSound) {
        mSound->paused = true;
    }
}

void AudioSource::Stop() {
    if (mSound) {
        mSound->Stop();
    }
}

void AudioSource::OnLateUpdate() {
    if (mSound) {
        ApplySettings();
    }
}

void AudioSource::ApplySettings() {
    mSound->volume = volume;
    mSound->pitch = pitch;
    mSound->loops = loops;
    mSound->position = positional ? std::optional(GetNode().Position()) : std::nullopt;
}

} // namespace Engine
