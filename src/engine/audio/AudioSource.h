#pragma once

#include "engine/audio/Sound.h"
#include "engine/core/Component.h"

namespace Engine {

/// Plays one clip at a time, and stops when it is disabled. Changes to its fields reach a sound that is playing.
class AudioSource final : public Component {
public:
    AudioClip::Shared clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loops = false;
    /// Whether the sound comes from this node.
    bool positional = false;

    /// Goes on after `Pause`; otherwise starts `clip` from its beginning.
    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const { return mSound && !mSound->paused; }

protected:
    void OnLateUpdate() override;
    void OnDisable() override { Stop(); }

private:
    void ApplySettings();

    Ref<Sound> mSound;
};

} // namespace Engine
