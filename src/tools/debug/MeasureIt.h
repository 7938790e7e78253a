#pragma once

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/math/Vector.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Brickvale {

/// What `MeasureIt::End` stores.
enum class MeasureUnit : int32_t {
    /// The stopwatch's own, of `MeasureIt::ResolutionNs` nanoseconds each.
    Ticks = 0,
    /// Whole ones.
    Milliseconds = 1,
    /// Whole milliseconds, in seconds.
    Seconds = 2,
};

/// A stopwatch slot with a ring of its last measurements.
struct MeasureItTimer {
    using Clock = std::chrono::steady_clock;

    /// Empty entries are -1.
    explicit MeasureItTimer(int32_t storedValues);

    void Restart();
    bool IsRunning() const { return mRunning; }
    /// Stops the watch and gives the time since `Restart`.
    Clock::duration Stop();

    std::vector<float> Times;
    int32_t Idx = 0;
    float Min = 0;
    float Max = 0;
    float Avg = 0;

private:
    Clock::time_point mStarted;
    bool mRunning = false;
};

using MeasureValue = std::variant<bool, int64_t, double, std::string, Engine::Vector2, Engine::Vector3>;

/// Named stopwatches, counters and values for measuring code by hand, and a log whose messages can be muted by group.
/// One a scene; the static functions act on it, and make it when there is none. Main thread only.
class MeasureIt final : public Engine::Component {
public:
    /// The ring size of each timer made from now on; at least 1.
    int32_t StoredValues = 200;
    MeasureUnit Unit = MeasureUnit::Milliseconds;
    bool Mute = false;
    std::vector<std::string> MuteGroups;
    std::map<std::string, MeasureItTimer, std::less<>> Timers;
    std::map<std::string, int32_t, std::less<>> Counters;
    std::map<std::string, MeasureValue, std::less<>> Values;

    ~MeasureIt() override;

    /// The one that is enabled, or null.
    static MeasureIt* Instance() { return sInstance; }
    /// Takes the scene's, or makes a node "Measure It" with one.
    static MeasureIt& InitInstance();

    /// Starts the slot's watch from zero; a new slot gets a timer with `StoredValues` empty entries.
    static void Begin(std::string_view slot, std::string_view group = {});
    /// Stores and returns the time since `Begin` in `Unit`; -1, storing nothing, when the slot's watch is not running.
    static float End(std::string_view slot);
    /// The count after adding one; 0 for a muted group.
    static int32_t Count(std::string_view slot, std::string_view group = {});
    static void Set(std::string_view slot, MeasureValue value, std::string_view group = {});
    /// Forgets the name as timer, counter and value.
    static void Clear(std::string_view slot);
    static void Clear();

    /// Each timer's least, greatest and mean stored time. Without one, `Avg` is 0, `Min` the largest float, `Max` 0.
    void CalcStats();

    static bool IsHighResolutionTimer();
    static int64_t ResolutionNs();
    /// A measured time in a unit.
    static float Convert(MeasureItTimer::Clock::duration elapsed, MeasureUnit unit);

    /// A message of a non-empty group reads "[group] message". Nothing while muted.
    static void Log(std::string_view message, Engine::Log::Level type = Engine::Log::Level::Info,
                    std::string_view group = {});
    static void LogWarning(std::string_view message, std::string_view group = {});
    static void LogError(std::string_view message, std::string_view group = {});

    static void MuteGroup(std::string_view name);
    static void UnMuteAllGroups();

    /// As a developer would read it.
    static std::string ToString(const MeasureValue& value);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static bool IsMuted(std::string_view group);

    inline static MeasureIt* sInstance = nullptr;
};

} // namespace Brickvale
