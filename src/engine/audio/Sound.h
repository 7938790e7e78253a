#pragma once

#include "engine/audio/AudioItem.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

#include <optional>
#include <span>

namespace Engine {

class AudioDevice;
class Node;
class Voice;

/// One playing of a clip or a stream. The `AudioDevice` owns it, and a `Ref` to it reads as null once it has ended.
/// It begins at the end of the frame's update, so the fields can still be set after the call that made it.
/// It runs on real time, whatever the time scale. Main thread only.
class Sound final : public Object {
public:
    std::string category;
    float volume = 1.0f;
    /// 2 is twice as fast, and an octave higher.
    float pitch = 1.0f;
    bool loops = false;
    bool paused = false;
    /// In world space. Without one, and for a stereo clip, it comes from no direction.
    std::optional<Vector3> position;
    /// While this node lives, the sound takes its position.
    Ref<Node> follows;
    AudioRange range;

    ~Sound() override;

    /// That of its item or clip.
    const std::string& Name() const { return mName; }

    /// Rises from silence.
    void FadeIn(float seconds);
    /// Fades out and ends; without a fade, references to it are null at once.
    void Stop(float fadeSeconds = 0.0f);
    bool IsStopping() const { return mFadePerSecond < 0.0f; }

    /// For a stream: appends mono samples. When it runs dry it is silent until it is given more.
    void Queue(std::span<const int16_t> samples);
    /// For a stream: how much has yet to be played.
    float QueuedSeconds() const;

private:
    friend class AudioDevice;

    /// Without a voice it is not heard, but takes its time all the same.
    Sound(std::string name, float seconds, int streamSampleRate, std::unique_ptr<Voice> voice);

    bool IsStream() const { return mStreamSampleRate > 0; }
    void Advance(float seconds);
    void Mix(float categoryVolume, const Node* listener);

    std::string mName;
    float mSecondsLeft;
    int mStreamSampleRate;
    std::unique_ptr<Voice> mVoice;
    float mFade = 1.0f;
    float mFadePerSecond = 0.0f;
    bool mBegun = false;
};

} // namespace Engine
