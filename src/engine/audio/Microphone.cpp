/*
 * Records through SDL, which queues the samples itself because no callback is given; `Read` takes
 * them out of that queue. Each successful `StartAudio` is paired with a `StopAudio`: at once in
 * `IsAvailable`, but in the destructor for a microphone that `Open` has returned.
 */
#include "engine/audio/Microphone.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace Engine {
namespace {

constexpr int kCapture = 1;
constexpr Uint16 kSamplesPerDelivery = 512;

/// The library counts these calls, so each that succeeds needs its `StopAudio`.
bool StartAudio() {
    // The application handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void StopAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace

bool Microphone::IsAvailable() {
    if (!StartAudio()) {
        return false;
    }
    const bool found = SDL_GetNumAudioDevices(kCapture) > 0;
    StopAudio();
    return found;
}

std::unique_ptr<Microphone> Microphone::Open(int sampleRate) {
    const SDL_AudioSpec wanted{
        .freq = sampleRate, .format = AUDIO_S16SYS, .channels = 1, .samples = kSamplesPerDelivery};
    const bool started = StartAudio();
    // With no place given for the obtained format, SDL converts to the wanted one, so the samples
    // are mono and 16-bit whatever the hardware delivers.
    const SDL_AudioDeviceID device = started ? SDL_OpenAudioDevice(nullptr, kCapture, &wanted, nullptr, 0) : 0;
    if (device == 0) {
        // Logged before `StopAudio`, whose own work might change SDL's error text.
        Log::Warning("Could not open the microphone: {}", SDL_GetError());
        if (started) {
            StopAudio();
        }
        return nullptr;
    }
    // SDL opens a device paused; without this nothing would ever be recorded.
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<Microphone>(new Microphone(device));
}

Microphone::~Microphone() {
    SDL_CloseAudioDevice(mDevice);
    StopAudio();
}

size_t Microphone::Available() const {
    return SDL_GetQueuedAudioSize(mDevice) / sizeof(int16_t);
}

bool Microphone::Read(std::span<int16_t> samples) {
    // The check comes first because SDL would otherwise hand out, and so use up, a part of what
    // was asked for.
    return Available() >= samples.size() &&
           SDL_DequeueAudio(mDevice, samples.data(), static_cast<Uint32>(samples.size_bytes())) == samples.size_bytes();
}

void Microphone::DropRecorded() {
    SDL_ClearQueuedAudio(mDevice);
}

} // namespace Engine
