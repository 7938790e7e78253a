/*
 * Advances the world's clock, hands it to the environment and picks the sounds that suit the hour.
 * The clock runs on every update, in a game or not, and goes first because ambience and music read
 * the day fraction back from the environment. Both sounds remember their last choice, so playback
 * is requested on a change rather than each frame.
 */
#include "presentation/WorldSimulation.h"

#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "foundation/containers/BinaryArray.h"
#include "input/vr/VRManager.h"
#include "presentation/KVEnvironment.h"
#include "session/GameLogic.h"

#include <cmath>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr float kHoursPerDay = 24.0f;
constexpr float kBirdsWakeHour = 4.0f;
constexpr float kBirdsSleepHour = 22.0f;

/// Starts nothing, and lets what is playing run to its end.
constexpr std::string_view kSilence = "NULL";

using MusicTable = KVCommon::Container::BinaryArray<float, std::string_view>;

/// Each piece by the fraction of the day at which its period begins.
MusicTable MakeMusicTable() {
    // A key times 24 is the hour: 0.6458334 is 15:30 and 0.6875 is 16:30, which leaves an hour
    // without new music between them.
    MusicTable table;
    table.Add(0.0f, "nighttheme2");
    table.Add(0.16666667f, "shortmorning");
    table.Add(0.19583333f, "dawntheme");
    table.Add(0.5f, "maintheme2");
    table.Add(0.625f, "afternoontheme");
    table.Add(0.6458334f, kSilence);
    table.Add(0.6875f, "eveningtheme");
    table.Add(0.8333334f, "nighttheme");
    table.Add(0.9791667f, kSilence);
    return table;
}

} // namespace

void WorldSimulation::OnStart() {
    environment->timeScale = 0.0f;
    if (const VRManager* vr = VRManager::Instance()) {
        environment->playerCam = vr->centerEyeCam;
    }
}

void WorldSimulation::OnUpdate() {
    AdvanceClock();
    const GameLogic* hub = GameLogic::Instance();
    if (!hub || !hub->InGame()) {
        return;
    }
    ChooseAmbience(environment->DayFraction());
    // While time stands still, neither the piece nor the count of seconds without music moves on.
    if (timeScale != 0.0f) {
        ChooseMusic(environment->DayFraction());
    }
}

void WorldSimulation::AdvanceClock() {
    // A world file or a host may hand us any number.
    worldTime = std::isfinite(worldTime) ? worldTime + timeScale * Time::Delta() : 0.0;

    const float dayLength = environment->dayLength;
    // `fmod` keeps the sign of its first operand: with a day of 100, a time of -30 leaves -30,
    // which the next line turns into 70.
    const auto remainder = static_cast<float>(std::fmod(worldTime + timeOfDayStart, dayLength));
    const float timeOfDay = remainder < 0.0f ? remainder + dayLength : remainder;
    // Rounding can carry the last instant of a day up to its length.
    environment->timeOfDay = timeOfDay < dayLength ? timeOfDay : 0.0f;
    environment->worldTime = worldTime;
}

void WorldSimulation::ChooseAmbience(float dayFraction) {
    const float hour = dayFraction * kHoursPerDay;
    // Both limits are exclusive, so exactly 4:00 and 22:00 still count as night.
    const std::string_view ambience =
        hour > kBirdsWakeHour && hour < kBirdsSleepHour ? "Ambience_Meadow_Day" : "Ambience_Meadow_Night";
    if (ambience != mLastAmbience) {
        Audio::PlayAmbience(ambience);
        mLastAmbience = ambience;
    }
}

void WorldSimulation::ChooseMusic(float dayFraction) {
    static const MusicTable kMusicTable = MakeMusicTable();
    mNoMusicTime = Audio::CurrentMusic() ? 0.0f : mNoMusicTime + Time::Delta();

    const std::string_view song = kMusicTable.Search(dayFraction);
    // A new period starts its piece at once; within a period the same piece starts again only
    // after more than `musicLoopDelay` seconds without music. In a silent period the delay may run
    // out too, but nothing is played.
    if (song != mLastSong || mNoMusicTime > musicLoopDelay) {
        if (song != kSilence) {
            Audio::PlayMusic(song);
        }
        mLastSong = song;
    }
}

} // namespace Brickvale
