/*
 * Keeps named timers, counters and values on one component, which static functions reach through
 * `sInstance`. `Begin` and `End` write measured times into a timer's ring, and `CalcStats` must
 * run before the least, greatest and mean times are read. The functions that take a group ask
 * `IsMuted` first, which also makes sure that an instance exists.
 */
#include "tools/debug/MeasureIt.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

using namespace Engine;

namespace Brickvale {

// At least one entry, since `End` takes the index modulo the ring's size. A time is never
// negative, so -1 can mark an empty entry.
MeasureItTimer::MeasureItTimer(int32_t storedValues) : Times(std::max(storedValues, 1), -1.0f) {}

void MeasureItTimer::Restart() {
    mStarted = Clock::now();
    mRunning = true;
}

// Needs a `Restart` before it, or the result is counted from the clock's epoch; `End` checks
// `IsRunning` for that reason.
MeasureItTimer::Clock::duration MeasureItTimer::Stop() {
    mRunning = false;
    return Clock::now() - mStarted;
}

MeasureIt::~MeasureIt() {
    if (sInstance == this) {
        sInstance = nullptr;
    }
}

MeasureIt& MeasureIt::InitInstance() {
    if (!sInstance) {
        // Inactive nodes are searched too, so a switched-off `MeasureIt` is taken up instead of a
        // second one being made.
        MeasureIt* found = Scene::Current().FindComponent<MeasureIt>(Inactive::Include);
        sInstance = found ? found : &Scene::Current().Root().AddChild("Measure It").AddComponent<MeasureIt>();
    }
    return *sInstance;
}

bool MeasureIt::IsMuted(std::string_view group) {
    // `InitInstance` sets `sInstance`, and callers use that pointer unchecked right after this
    // call. Keep the call even if the lookup changes.
    const std::vector<std::string>& muted = InitInstance().MuteGroups;
    return std::ranges::find(muted, group) != muted.end();
}

void MeasureIt::Begin(std::string_view slot, std::string_view group) {
    // A muted group leaves the slot alone: a watch that was already running keeps its old start.
    if (IsMuted(group)) {
        return;
    }
    MeasureIt& instance = *sInstance;
    auto found = instance.Timers.find(slot);
    // The map compares with `std::less<>`, so the lookup works on the view and a string is built
    // only for a new slot.
    if (found == instance.Timers.end()) {
        found = instance.Timers.emplace(std::string(slot), MeasureItTimer(instance.StoredValues)).first;
    }
    found->second.Restart();
}

float MeasureIt::End(std::string_view slot) {
    MeasureIt& instance = InitInstance();
    const auto found = instance.Timers.find(slot);
    // A second `End` without a `Begin` between them ends here, so one measurement is not stored
    // twice.
    if (found == instance.Timers.end() || !found->second.IsRunning()) {
        return -1;
    }
    MeasureItTimer& timer = found->second;
    const float value = Convert(timer.Stop(), instance.Unit);
    timer.Times[timer.Idx] = value;
    // Moves on to the oldest entry, which the next `End` overwrites. A ring of 3 is filled in the
    // order 0, 1, 2, 0.
    timer.Idx = (timer.Idx + 1) % static_cast<int32_t>(timer.Times.size());
    return value;
}

int32_t MeasureIt::Count(std::string_view slot, std::string_view group) {
    if (IsMuted(group)) {
        return 0;
    }
    auto& counters = sInstance->Counters;
    const auto found = counters.find(slot);
    // A new slot starts at 1, as this call already counts.
    return found == counters.end() ? counters[std::string(slot)] = 1 : ++found->second;
}

void MeasureIt::Set(std::string_view slot, MeasureValue value, std::string_view group) {
    if (!IsMuted(group)) {
        sInstance->Values.insert_or_assign(std::string(slot), std::move(value));
    }
}

void MeasureIt::Clear(std::string_view slot) {
    MeasureIt& instance = InitInstance();
    // Generic, because the three maps hold different value types.
    const auto erase = [slot](auto& map) {
        if (const auto found = map.find(slot); found != map.end()) {
            map.erase(found);
        }
    };
    erase(instance.Timers);
    erase(instance.Counters);
    erase(instance.Values);
}

void MeasureIt::Clear() {
    MeasureIt& instance = InitInstance();
    instance.Timers.clear();
    instance.Counters.clear();
    instance.Values.clear();
}

void MeasureIt::CalcStats() {
    for (auto& [name, timer] : Timers) {
        // Starts at the largest float so that the first stored time replaces it. Entries of 4, 6
        // and -1 give `Min` 4, `Max` 6 and `Avg` 5, the empty one being left out.
        timer.Min = std::numeric_limits<float>::max();
        timer.Max = 0;
        double sum = 0;
        int count = 0;
        for (const float time : timer.Times) {
            if (time >= 0) {
                timer.Min = std::min(timer.Min, time);
                timer.Max = std::max(timer.Max, time);
                sum += time;
                ++count;
            }
        }
        timer.Avg = count > 0 ? static_cast<float>(sum / count) : 0.0f;
    }
}

bool MeasureIt::IsHighResolutionTimer() {
    using Period = MeasureItTimer::Clock::period;
    // True for ticks of a microsecond or shorter: a nanosecond clock has a period of
    // 1/1,000,000,000.
    return Period::num == 1 && Period::den >= 1'000'000;
}

int64_t MeasureIt::ResolutionNs() {
    using Period = MeasureItTimer::Clock::period;
    // Ticks a second, as a whole number.
    const int64_t frequency = Period::den / Period::num;
    // The frequency is 0 when a tick lasts longer than a second, and the check avoids dividing by
    // it. A period of 1/10,000,000 gives 100.
    return frequency == 0 ? 0 : 1'000'000'000 / frequency;
}

float MeasureIt::Convert(MeasureItTimer::Clock::duration elapsed, MeasureUnit unit) {
    // The cast drops the fraction: 2.9 ms becomes 2, and 1234.9 ms becomes 1.234 in seconds.
    // Anything under a millisecond becomes 0, which `CalcStats` still counts as a measurement.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    switch (unit) {
    case MeasureUnit::Ticks:
        return static_cast<float>(elapsed.count());
    case MeasureUnit::Milliseconds:
        return static_cast<float>(milliseconds);
    case MeasureUnit::Seconds:
        break;
    }
    return static_cast<float>(milliseconds) * 0.001f;
}

void MeasureIt::Log(std::string_view message, Engine::Log::Level type, std::string_view group) {
    // `Mute` silences messages only, while a muted group also stops `Begin`, `Count` and `Set`.
    if (InitInstance().Mute || IsMuted(group)) {
        return;
    }
    if (group.empty()) {
        Engine::Log::Write(type, message);
    } else {
        Engine::Log::Write(type, fmt::format("[{0}] {1}", group, message));
    }
}

void MeasureIt::LogWarning(std::string_view message, std::string_view group) {
    Log(message, Engine::Log::Level::Warning, group);
}

void MeasureIt::LogError(std::string_view message, std::string_view group) {
    Log(message, Engine::Log::Level::Error, group);
}

void MeasureIt::MuteGroup(std::string_view name) {
    if (!IsMuted(name)) {
        sInstance->MuteGroups.emplace_back(name);
    }
}

void MeasureIt::UnMuteAllGroups() {
    InitInstance().MuteGroups.clear();
}

std::string MeasureIt::ToString(const MeasureValue& value) {
    // One overload for each alternative of `MeasureValue`; a type added there needs its own here.
    // Six significant digits turn 1234567.0 into "1.23457e+06".
    struct Writer {
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
        std::string operator()(int64_t number) const { return fmt::format("{}", number); }
        std::string operator()(double number) const { return fmt::format("{:.6g}", number); }
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(Vector2 vector) const { return fmt::format("({:.2f}, {:.2f})", vector.x, vector.y); }
        std::string operator()(Vector3 vector) const {
            return fmt::format("({:.2f}, {:.2f}, {:.2f})", vector.x, vector.y, vector.z);
        }
    };
    return std::visit(Writer{}, value);
}

void MeasureIt::OnEnable() {
    sInstance = this;
}

void MeasureIt::OnDisable() {
    // Another instance may have been enabled since and taken the pointer, which must then stay.
    if (sInstance == this) {
        sInstance = nullptr;
    }
}

} // namespace Brickvale
