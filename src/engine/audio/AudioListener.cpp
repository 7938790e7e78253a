/*
 * Keeps the device's list of enabled listeners in the order of enabling; a listener enabled while
 * there is no device is not entered later.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"

namespace Engine {

void AudioListener::OnEnable() {
    if (AudioDevice* device = FindDevice<AudioDevice>()) {
        device->mListeners.push_back(this);
    }
}

void AudioListener::OnDisable() {
    if (AudioDevice* device = FindDevice<AudioDevice>()) {
        std::erase(device->mListeners, this);
    }
}

} // namespace Engine
