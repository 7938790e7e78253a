#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/BackgroundJob.h"
#include "engine/math/Vector.h"

#include <map>
#include <span>

struct ALCcontext_struct;
struct ALCdevice_struct;

// The only two classes that speak to the sound library. They are for `AudioDevice` and `Sound`, not for the game.

namespace Engine {

/// One of the mixer's channels, playing a clip or a stream. It must not outlive its mixer.
class Voice {
public:
    /// Samples in the mixer's memory.
    class Buffer;

    Voice(const Voice&) = delete;
    ~Voice();

    /// Does nothing while its clip is still being read, so call it in every frame.
    void Play();
    void Pause();
    /// Whether it has played all that it was given.
    bool IsFinished() const;

    /// `offset` is the sound's place as the listener sees it; zero is inside the listener's head.
    void Set(float gain, float pitch, bool loops, Vector3 offset);

    /// Appends mono samples to a stream, which does not start by itself.
    void Queue(std::span<const int16_t> samples, int sampleRate);
    /// The samples of a stream that have yet to be played.
    size_t QueuedSamples();

private:
    friend class Mixer;

    explicit Voice(unsigned source);

    void Attach(std::shared_ptr<Buffer> clip);
    void StartLoading(AudioClip::Shared clip);
    void FinishLoading();

    unsigned mSource;
    /// The clip, or the pieces of a stream in order.
    std::vector<std::shared_ptr<Buffer>> mBuffers;
    /// Belongs to `mLoading` while that is pending.
    std::shared_ptr<Buffer> mLoaded;
    BackgroundJob mLoading;
};

/// Mixes voices for the speakers, or into memory. There is at most one at a time.
class Mixer {
public:
    static constexpr int kLoopbackSampleRate = 44'100;

    /// Both give null if there is no such device.
    static std::unique_ptr<Mixer> OpenSpeakers();
    static std::unique_ptr<Mixer> OpenLoopback();

    Mixer(const Mixer&) = delete;
    ~Mixer();

    /// A voice that has not begun to play: for `clip`, or without one for a stream. Null when all are taken.
    std::unique_ptr<Voice> NewVoice(const AudioClip::Shared& clip);

    /// For a loopback mixer: fills `stereo` with the next frames.
    void Render(std::span<float> stereo);

private:
    Mixer(ALCdevice_struct* device, ALCcontext_struct* context) : mDevice(device), mContext(context) {}

    static std::unique_ptr<Mixer> Start(ALCdevice_struct* device, const int* attributes);

    ALCdevice_struct* mDevice;
    ALCcontext_struct* mContext;
    bool mIsLoopback = false;
    /// Short clips stay. A long one would stall the frame, so each of its voices reads it in the background.
    std::map<AudioClip::Shared, std::shared_ptr<Voice::Buffer>> mShortClips;
};

} // namespace Engine
