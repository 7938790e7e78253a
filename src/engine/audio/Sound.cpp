/*
 * Keeps the course of a sound apart from its output. `Advance` moves the fade and the time left
 * and ends the sound; `Mix` turns volume, fade and place into what the voice needs. Without a
 * voice, `mSecondsLeft` alone tells when a clip is over.
 */
#include "engine/audio/Sound.h"

#include "engine/audio/Mixer.h"
#include "engine/core/Node.h"

namespace Engine {

Sound::Sound(std::string name, float seconds, int streamSampleRate, std::unique_ptr<Voice> voice)
    : mName(std::move(name)), mSecondsLeft(seconds), mStreamSampleRate(streamSampleRate), mVoice(std::move(voice)) {}

Sound::~Sound() = default;

void Sound::FadeIn(float seconds) {
    if (seconds > 0.0f) {
        mFade = 0.0f;
        mFadePerSecond = 1.0f / seconds;
    }
}

void Sound::Stop(float fadeSeconds) {
    if (fadeSeconds > 0.0f) {
        // The faster fade wins: after a stop over 2 seconds (-0.5), one over 4 (-0.25) changes
        // nothing. A fade-in is turned round from the level it has reached.
        mFadePerSecond = std::min(mFadePerSecond, -1.0f / fadeSeconds);
    } else {
        mVoice.reset();
        MarkDestroyed();
    }
}

void Sound::Queue(std::span<const int16_t> samples) {
    BV_ASSERT(IsStream());
    if (mVoice && !samples.empty()) {
        mVoice->Queue(samples, mStreamSampleRate);
    }
    mSecondsLeft += static_cast<float>(samples.size()) / static_cast<float>(mStreamSampleRate);
}

float Sound::QueuedSeconds() const {
    BV_ASSERT(IsStream());
    return mVoice ? static_cast<float>(mVoice->QueuedSamples()) / static_cast<float>(mStreamSampleRate) : mSecondsLeft;
}

void Sound::Advance(float seconds) {
    // The first call only marks the beginning, so that time from before the sound began is not
    // taken off.
    if (!std::exchange(mBegun, true)) {
        return;
    }
    // Fades go on during a pause, so a paused sound can still fade out and end.
    mFade = Clamp01(mFade + mFadePerSecond * seconds);
    if (!paused) {
        mSecondsLeft = std::max(mSecondsLeft - seconds * pitch, 0.0f);
    }
    const bool playedOut = mVoice ? mVoice->IsFinished() : mSecondsLeft == 0.0f && !loops;
    if ((playedOut && !IsStream()) || (IsStopping() && mFade == 0.0f)) {
        Stop();
    }
}

void Sound::Mix(float categoryVolume, const Node* listener) {
    if (follows) {
        position = follows->Position();
    }
    if (!mVoice) {
        return;
    }

    float gain = listener ? volume * categoryVolume * mFade : 0.0f;
    Vector3 offset;
    if (position && listener) {
        offset = listener->InverseTransformDirection(*position - listener->Position());
        gain *= range.GainAt(Length(offset));
    }
    // A looping source never reports its buffers as played, so a looped stream would never shed
    // its pieces.
    mVoice->Set(gain, pitch, loops && !IsStream(), gain > 0.0f ? offset : Vector3());

    if (paused) {
        mVoice->Pause();
    } else if (IsStream() ? mVoice->QueuedSamples() > 0 : !mVoice->IsFinished()) {
        // Repeated in each frame, since this is also what completes a clip's loading.
        mVoice->Play();
    }
}

} // namespace Engine
