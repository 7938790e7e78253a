/*
 * Plays sounds through OpenAL. A `Mixer` owns the device and its context and hands out voices,
 * each of which owns one source and shares the buffers that it plays. Short clips are read at once
 * and kept for later voices, while a long one is read by a background job whose result `Play`
 * attaches. Streams get their buffers from `Queue`, and `QueuedSamples` throws away those that
 * have been played.
 */
#include "engine/audio/Mixer.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace Engine {
namespace {

constexpr float kLongestKeptClipSeconds = 10.0f;

/// A sound this close surrounds the listener instead of jumping from ear to ear, as footsteps would.
constexpr float kSourceRadius = 2.0f;

/// The sound libraries complain on the standard error about each back end that they try in vain, and have no common
/// switch for it. Whoever has asked OpenAL for its log still gets it all.
ALCdevice* OpenDefaultDeviceQuietly() {
    // -1 means that the standard error is left alone, either because the log is wanted or because
    // there is no copy from which to restore it.
    const int standardError = std::getenv("ALSOFT_LOGLEVEL") ? -1 : fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (standardError < 0) {
        return alcOpenDevice(nullptr);
    }
    // If this fails, the device is still opened, only not quietly.
    if (const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC); nowhere >= 0) {
        dup2(nowhere, STDERR_FILENO);
        close(nowhere);
    }
    ALCdevice* device = alcOpenDevice(nullptr);
    dup2(standardError, STDERR_FILENO);
    close(standardError);
    return device;
}

int SourceValue(ALuint source, ALenum property) {
    ALint value = 0;
    alGetSourcei(source, property, &value);
    return value;
}

} // namespace

// Owns one OpenAL buffer. It is shared, since many sources can play the same buffer at once.
// OpenAL copies the samples, so the span need not outlive the constructor.
class Voice::Buffer {
public:
    Buffer(std::span<const int16_t> samples, int sampleRate, int channels) : mSampleCount(samples.size()) {
        alGenBuffers(1, &mName);
        alBufferData(mName, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                     static_cast<ALsizei>(samples.size_bytes()), sampleRate);
    }
    explicit Buffer(const AudioSamples& samples) : Buffer(samples.values, samples.sampleRate, samples.channels) {}
    Buffer(const Buffer&) = delete;
    ~Buffer() { alDeleteBuffers(1, &mName); }

    ALuint Name() const { return mName; }
    // Counts the values of all channels, so a stereo clip has two for each frame; `QueuedSamples`
    // relies on streams being mono.
    size_t SampleCount() const { return mSampleCount; }

private:
    ALuint mName = 0;
    size_t mSampleCount;
};

Voice::Voice(unsigned source) : mSource(source) {
    // Positions count from the listener, which is why `Set` takes an offset and the library's own
    // listener is never moved.
    alSourcei(mSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(mSource, AL_SOURCE_RADIUS, kSourceRadius);
    alSourcei(mSource, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
}

Voice::~Voice() {
    // Runs before the members are destroyed, so the source lets go of its buffers before
    // `mBuffers` releases them. OpenAL refuses to delete a buffer that a source still uses.
    alDeleteSources(1, &mSource);
}

void Voice::Play() {
    // A job that is done stays pending until it is finished here, and only then may `mLoaded` be
    // touched.
    if (mLoading.IsPending() && mLoading.IsDone()) {
        FinishLoading();
    }
    // Playing a source that already plays would start it again from the beginning.
    if (!mLoading.IsPending() && SourceValue(mSource, AL_SOURCE_STATE) != AL_PLAYING) {
        alSourcePlay(mSource);
    }
}

void Voice::Pause() {
    alSourcePause(mSource);
}

bool Voice::IsFinished() const {
    // A source that has not been started is in the initial state, not stopped, so a voice that is
    // still loading does not count as finished.
    return SourceValue(mSource, AL_SOURCE_STATE) == AL_STOPPED;
}

void Voice::Set(float gain, float pitch, bool loops, Vector3 offset) {
    alSourcef(mSource, AL_GAIN, gain);
    alSourcef(mSource, AL_PITCH, pitch);
    alSourcei(mSource, AL_LOOPING, loops ? AL_TRUE : AL_FALSE);
    // The library's listener looks along -z.
    alSource3f(mSource, AL_POSITION, offset.x, offset.y, -offset.z);
}

void Voice::Queue(std::span<const int16_t> samples, int sampleRate) {
    if (IsFinished()) {
        // A stream that ran dry would count whatever it is given as played already.
        alSourceRewind(mSource);
        // Detaches the old pieces before `mBuffers` drops them.
        alSourcei(mSource, AL_BUFFER, AL_NONE);
        mBuffers.clear();
    }
    // `mBuffers` keeps the order of the source's own queue; `QueuedSamples` depends on it.
    const ALuint name = mBuffers.emplace_back(std::make_shared<Buffer>(samples, sampleRate, 1))->Name();
    alSourceQueueBuffers(mSource, 1, &name);
}

size_t Voice::QueuedSamples() {
    // Played pieces leave the queue from the front, so the first of `mBuffers` is the one that was
    // just unqueued.
    for (int played = SourceValue(mSource, AL_BUFFERS_PROCESSED); played > 0; --played) {
        ALuint name = 0;
        alSourceUnqueueBuffers(mSource, 1, &name);
        mBuffers.erase(mBuffers.begin());
    }
    size_t total = 0;
    for (const auto& buffer : mBuffers) {
        total += buffer->SampleCount();
    }
    // The offset counts from the first piece still queued. With three pieces of 4,800 samples and
    // playback 1,000 into the second, the first is dropped and 9,600 - 1,000 = 8,600 remain. The
    // minimum keeps the unsigned difference from wrapping round.
    return total - std::min(total, static_cast<size_t>(SourceValue(mSource, AL_SAMPLE_OFFSET)));
}

void Voice::Attach(std::shared_ptr<Buffer> clip) {
    alSourcei(mSource, AL_BUFFER, static_cast<ALint>(clip->Name()));
    mBuffers.push_back(std::move(clip));
}

void Voice::StartLoading(AudioClip::Shared clip) {
    // The job holds its own share of the clip, so the clip lives until it has been read. It writes
    // into this voice, which therefore must stay where it is.
    mLoading.Start([this, clip = std::move(clip)] { mLoaded = std::make_shared<Buffer>(clip->ReadSamples()); });
}

/// After a failure the voice has nothing to play, and so finishes as soon as it is started.
void Voice::FinishLoading() {
    Guarded("Reading a sound", [this] {
        mLoading.Finish();
        Attach(std::move(mLoaded));
    });
}

std::unique_ptr<Mixer> Mixer::OpenSpeakers() {
    return Start(OpenDefaultDeviceQuietly(), nullptr);
}

std::unique_ptr<Mixer> Mixer::OpenLoopback() {
    // Pairs of a name and a value, ended by a zero. `Render` relies on the stereo float format.
    constexpr ALCint kAttributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                      ALC_STEREO_SOFT,
                                      ALC_FORMAT_TYPE_SOFT,
                                      ALC_FLOAT_SOFT,
                                      ALC_FREQUENCY,
                                      kLoopbackSampleRate,
                                      0};
    std::unique_ptr<Mixer> mixer = Start(alcLoopbackOpenDeviceSOFT(nullptr), kAttributes);
    if (mixer) {
        mixer->mIsLoopback = true;
    }
    return mixer;
}

// Takes over `device`, and closes it if no context can be made.
std::unique_ptr<Mixer> Mixer::Start(ALCdevice* device, const int* attributes) {
    if (!device) {
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    // The current context holds for the whole process, so a second mixer would take the first
    // one's voices away from it.
    BV_ASSERT(alcGetCurrentContext() == nullptr);
    alcMakeContextCurrent(context);
    // `AudioRange` decides how sounds fade with distance.
    alDistanceModel(AL_NONE);
    return std::unique_ptr<Mixer>(new Mixer(device, context));
}

Mixer::~Mixer() {
    // Buffers can only be deleted while the context is current, so they go first; then the context
    // is released and destroyed, and the device is closed last.
    mShortClips.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(mContext);
    alcCloseDevice(mDevice);
}

std::unique_ptr<Voice> Mixer::NewVoice(const AudioClip::Shared& clip) {
    ALuint source = 0;
    alGenSources(1, &source);
    // When no source is left, `source` stays 0, which is never a source's name.
    if (!alIsSource(source)) {
        return nullptr;
    }
    std::unique_ptr<Voice> voice(new Voice(source));
    if (clip && clip->Seconds() > kLongestKeptClipSeconds) {
        voice->StartLoading(clip);
        // What a loopback mixer renders must not depend on the speed of the disk.
        if (mIsLoopback) {
            voice->FinishLoading();
        }
    } else if (clip) {
        // The key is the clip object, not its file: two clips made from one file are read and kept
        // separately.
        std::shared_ptr<Voice::Buffer>& kept = mShortClips[clip];
        if (!kept) {
            kept = std::make_shared<Voice::Buffer>(clip->ReadSamples());
        }
        voice->Attach(kept);
    }
    return voice;
}

void Mixer::Render(std::span<float> stereo) {
    // The library counts frames, and each takes two floats: 88,200 floats are 44,100 frames, or
    // one second.
    alcRenderSamplesSOFT(mDevice, stereo.data(), static_cast<ALCsizei>(stereo.size() / 2));
}

} // namespace Engine
