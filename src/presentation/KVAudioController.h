#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Singleton.h"

#include <map>

namespace Brickvale {

/// Plays named items at places in the world, and clips of its own on a music source and a sound source.
/// The component only brings those clips and sources: `PlaySoundAt` works without it.
class KVAudioController final : public Engine::Singleton<KVAudioController> {
public:
    /// A listener hears nothing from this distance on.
    static constexpr float kMaxDistance = 16.0f;

    std::vector<Engine::AudioClip::Shared> music;
    std::vector<Engine::AudioClip::Shared> sounds;
    /// Silences `Play` and `PlayMusic`.
    bool mute = false;
    /// While there are any, `PlaySoundAt` plays without direction, as loud as the nearest of them would hear it.
    std::vector<Engine::Ref<Engine::Node>> listeners;

    /// Null if nothing plays.
    static Engine::Ref<Engine::Sound> PlaySoundAt(std::string_view item, Engine::Vector3 position);

    /// Plays a clip of `music` or `sounds` in place of what its source was playing. An unknown name does nothing.
    static void Play(std::string_view clipName);
    static void PlayMusic(std::string_view clipName, bool looped);
    /// With `softOnly` the music is only forgotten, and plays to its end.
    static void StopMusic(bool softOnly = false);
    static void PauseMusic();
    static void UnpauseMusic();
    static bool IsMusicPaused();
    /// Whether that clip was the last to be started as music.
    static bool IsPlaying(std::string_view clipName);
    static void SetMusicVolume(float volume);
    static void SetSoundVolume(float volume);

protected:
    void OnCreate() override;

private:
    struct NamedClip {
        Engine::AudioClip::Shared clip;
        Engine::Ref<Engine::AudioSource> source;
    };

    /// The instance, once it has its sources.
    static KVAudioController* Ready();

    Engine::Ref<Engine::AudioSource> mMusicSource;
    Engine::Ref<Engine::AudioSource> mSoundSource;
    std::map<std::string, NamedClip, std::less<>> mClipsByName;
    std::string mLastMusic;
    bool mPaused = false;
};

} // namespace Brickvale
