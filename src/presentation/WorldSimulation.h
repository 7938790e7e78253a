#pragma once

#include "engine/core/Component.h"

#include <string_view>

namespace Brickvale {

class KVEnvironment;

/// The world's clock. It moves the sky through the day, and in a game picks the ambience and music that suit the hour.
class WorldSimulation final : public Engine::Component {
public:
    /// Required.
    Engine::Ref<KVEnvironment> environment;
    /// In-game minutes; may be negative.
    double worldTime = 0.0;
    /// In-game minutes per second. 0 stops the clock and the choice of music.
    float timeScale = 1.0f;
    /// The time of day, in minutes, at which `worldTime` is 0.
    float timeOfDayStart = 750.0f;
    /// Seconds of silence after which the hour's music starts again.
    float musicLoopDelay = 15.0f;

    double WorldTime() const { return worldTime; }
    void ChangeWorldTime(float minutes) { worldTime += minutes; }

    /// Has the ambience and the music chosen and started afresh in the next frame.
    void Reset() {
        mLastAmbience = {};
        mLastSong = {};
    }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void AdvanceClock();
    void ChooseAmbience(float dayFraction);
    void ChooseMusic(float dayFraction);

    std::string_view mLastAmbience;
    std::string_view mLastSong;
    float mNoMusicTime = 0.0f;
};

} // namespace Brickvale
