#pragma once

#include "engine/core/Component.h"

namespace Engine {
class AudioSource;
}

namespace Brickvale {

/// Plays the audio source on its node again and again, at varying intervals and pitches.
class Repeat final : public Engine::Component {
public:
    /// Seconds.
    float repeatTime = 180;

    /// The widths of the ranges round `repeatTime` and round the source's own pitch.
    float randVariance = 0;
    float pitchVariance = 0;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    Engine::Ref<Engine::AudioSource> mSource;
    float mStartPitch = 1;
    float mInterval = 0;
    float mElapsed = 0;
};

} // namespace Brickvale
