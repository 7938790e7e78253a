/*
 * Plays sounds by name through static calls that look up the single instance. OnCreate maps each
 * clip name to its clip and to the music or sound source, and Play starts clips from that map. The
 * music calls share the last music name and a paused flag, and do nothing until the sources exist.
 */
#include "presentation/KVAudioController.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

using namespace Engine;

namespace Brickvale {

Ref<Sound> KVAudioController::PlaySoundAt(std::string_view item, Vector3 position) {
    const KVAudioController* self = Instance();
    if (!self || self->listeners.empty()) {
        return Audio::PlayAt(item, position);
    }
    float nearest = kMaxDistance;
    for (const Ref<Node>& listener : self->listeners) {
        if (listener) {
            nearest = std::min(nearest, Distance(listener->Position(), position));
        }
    }
    // Volume falls in a straight line with distance: at 4 units it is (16 - 4) / 16 = 0.75. If the
    // listeners are all null, nearest stays at 16 and nothing plays.
    return nearest < kMaxDistance ? Audio::Play(item, (kMaxDistance - nearest) / kMaxDistance) : nullptr;
}

void KVAudioController::Play(std::string_view clipName) {
    KVAudioController* self = Ready();
    if (!self || self->mute) {
        return;
    }
    const auto found = self->mClipsByName.find(clipName);
    if (found == self->mClipsByName.end()) {
        return;
    }
    Log::Info("Play : {}", clipName);
    const auto& [clip, source] = found->second;
    source->Stop();
    source->clip = clip;
    source->Play();
    // A clip on the sound source leaves the remembered name alone, so IsPlaying still answers for
    // the music.
    if (source.Get() == self->mMusicSource.Get()) {
        self->mLastMusic = clipName;
    }
}

void KVAudioController::PlayMusic(std::string_view clipName, bool looped) {
    Play(clipName);
    if (KVAudioController* self = Ready()) {
        self->mMusicSource->loops = looped;
        self->mPaused = false;
    }
}

void KVAudioController::StopMusic(bool softOnly) {
    KVAudioController* self = Ready();
    if (!self) {
        return;
    }
    if (!softOnly) {
        self->mMusicSource->Stop();
        self->mMusicSource->clip = nullptr;
    }
    self->mLastMusic.clear();
    self->mPaused = false;
}

void KVAudioController::PauseMusic() {
    if (KVAudioController* self = Ready()) {
        self->mMusicSource->Pause();
        self->mPaused = true;
    }
}

void KVAudioController::UnpauseMusic() {
    // Without the paused flag, a call with no pause before it would start the source.
    if (KVAudioController* self = Ready(); self && self->mPaused) {
        self->mMusicSource->Play();
        self->mPaused = false;
    }
}

bool KVAudioController::IsMusicPaused() {
    return Ready() && Ready()->mPaused;
}

bool KVAudioController::IsPlaying(std::string_view clipName) {
    return Ready() && Ready()->mLastMusic == clipName;
}

void KVAudioController::SetMusicVolume(float volume) {
    if (KVAudioController* self = Ready()) {
        self->mMusicSource->volume = volume;
    }
}

void KVAudioController::SetSoundVolume(float volume) {
    if (KVAudioController* self = Ready()) {
        self->mSoundSource->volume = volume;
    }
}

void KVAudioController::OnCreate() {
    constexpr size_t kSourceCount = 3;
    // Sources already on the node are taken first, in their order, and missing ones are added: the
    // first becomes music, the second sound.
    std::vector<AudioSource*> sources = GetNode().GetComponents<AudioSource>();
    while (sources.size() < kSourceCount) {
        sources.push_back(&GetNode().AddComponent<AudioSource>());
    }
    mMusicSource = sources[0];
    mSoundSource = sources[1];

    for (const AudioClip::Shared& clip : music) {
        mClipsByName[clip->Name()] = {clip, mMusicSource};
    }
    // Entered after the music, so a name found in both lists ends up with the sound's clip and
    // source.
    for (const AudioClip::Shared& clip : sounds) {
        mClipsByName[clip->Name()] = {clip, mSoundSource};
    }
}

KVAudioController* KVAudioController::Ready() {
    KVAudioController* self = Instance();
    // The music source stands for both, because OnCreate sets the two together.
    return self && self->mMusicSource ? self : nullptr;
}

} // namespace Brickvale
