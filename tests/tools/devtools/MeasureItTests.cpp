/*
 * Tests a stopwatch, counter and value store that is used through static calls but lives as a
 * component in the scene. The fixture creates the instance, the static calls write into its
 * `Timers`, `Counters` and `Values`, and the tests read those maps directly. Times go into a ring
 * of fixed size per timer, from which `CalcStats` works out minimum, maximum and average. Muting,
 * by group or as a whole, is checked last.
 */
#include "support/EngineTest.h"
#include "tools/debug/MeasureIt.h"

#include <limits>

namespace Brickvale {
namespace {

using namespace Engine;
using namespace std::chrono_literals;

class MeasureItTest : public Testing::EngineTest {
protected:
    MeasureIt& measure = MeasureIt::InitInstance();
};

TEST_F(MeasureItTest, MakesItsOwnNodeOnceAndTakesTheScenesOtherwise) {
    EXPECT_EQ(measure.GetNode().name, "Measure It");
    EXPECT_EQ(&MeasureIt::InitInstance(), &measure);
    // From here on `measure` refers to a destroyed component and must not be used again in this
    // test.
    measure.GetNode().DestroyNow();
    EXPECT_EQ(MeasureIt::Instance(), nullptr);

    // An instance that already stands in the scene is adopted; `InitInstance` makes a node only
    // when there is none.
    MeasureIt& placed = root.AddChild("Placed").AddComponent<MeasureIt>();
    EXPECT_EQ(&MeasureIt::InitInstance(), &placed);
}

TEST_F(MeasureItTest, ConvertsTimesIntoItsUnits) {
    struct Case {
        MeasureUnit unit;
        MeasureItTimer::Clock::duration elapsed;
        float stored;
    };
    // Times are cut to whole milliseconds, not rounded: 812700 us is stored as 812 ms or 0.812 s,
    // and 999 us becomes 0. Ticks are nanoseconds divided by the clock's resolution.
    const Case cases[] = {
        {MeasureUnit::Seconds, 812700us, 0.812f},
        {MeasureUnit::Milliseconds, 812700us, 812.0f},
        {MeasureUnit::Milliseconds, 999us, 0.0f},
        {MeasureUnit::Ticks, 1500ns, 1500.0f / static_cast<float>(MeasureIt::ResolutionNs())},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MeasureIt::Convert(c.elapsed, c.unit), c.stored) << static_cast<int>(c.unit);
    }
}

TEST_F(MeasureItTest, EndsOnlyARunningWatchAndOverwritesTheOldestEntry) {
    EXPECT_EQ(MeasureIt::End("never begun"), -1);
    // With three slots, laps one to three fill 0, 1 and 2, and the fourth overwrites slot 0. The
    // next index to write is then 1, as checked below.
    measure.StoredValues = 3;
    for (int lap = 0; lap < 4; ++lap) {
        MeasureIt::Begin("lap");
        EXPECT_GE(MeasureIt::End("lap"), 0);
    }
    // Ending a lap stops the watch, so a second `End` without a new `Begin` gives -1, just like a
    // name that was never begun.
    EXPECT_EQ(MeasureIt::End("lap"), -1);
    MeasureItTimer& timer = measure.Timers.at("lap");
    EXPECT_EQ(timer.Times.size(), 3u);
    EXPECT_EQ(timer.Idx, 1);

    // Replaces the measured laps with known ones, as real times vary: (6 + 2 + 4) / 3 = 4.
    timer.Times = {6, 2, 4};
    measure.CalcStats();
    EXPECT_EQ(timer.Min, 2);
    EXPECT_EQ(timer.Max, 6);
    EXPECT_EQ(timer.Avg, 4);
}

TEST_F(MeasureItTest, ATimerWithoutMeasurementsHasNoAverage) {
    // Even a size of 0 leaves a timer one slot. As the watch is still running, no lap counts, so
    // the average is 0 and the minimum keeps its starting value, the largest float.
    measure.StoredValues = 0;
    MeasureIt::Begin("open");
    measure.CalcStats();
    const MeasureItTimer& timer = measure.Timers.at("open");
    EXPECT_EQ(timer.Times.size(), 1u);
    EXPECT_EQ(timer.Avg, 0);
    EXPECT_EQ(timer.Max, 0);
    EXPECT_EQ(timer.Min, std::numeric_limits<float>::max());
}

TEST_F(MeasureItTest, CountsSetsAndClearsByName) {
    EXPECT_EQ(MeasureIt::Count("clicks"), 1);
    EXPECT_EQ(MeasureIt::Count("clicks"), 2);
    // The same name is used in all three maps to show that `Clear` with a name empties it from
    // each of them, while "cursor" stays until the clear without a name.
    MeasureIt::Set("clicks", std::string("also a value"));
    MeasureIt::Set("cursor", Vector2(3, 4));
    MeasureIt::Begin("clicks");
    MeasureIt::Clear("clicks");
    EXPECT_FALSE(measure.Counters.contains("clicks"));
    EXPECT_FALSE(measure.Values.contains("clicks"));
    EXPECT_FALSE(measure.Timers.contains("clicks"));
    EXPECT_EQ(MeasureIt::ToString(measure.Values.at("cursor")), "(3.00, 4.00)");
    MeasureIt::Clear();
    EXPECT_TRUE(measure.Values.empty());
}

TEST_F(MeasureItTest, MutedGroupsAreNeitherMeasuredNorLogged) {
    MeasureIt::Log("plain");
    MeasureIt::LogWarning("warm", "render");
    EXPECT_TRUE(log.Contains("plain"));
    EXPECT_EQ(log.Problems(), std::vector<std::string>{"[render] warm"});

    MeasureIt::MuteGroup("render");
    // Muting a group twice leaves a single entry.
    MeasureIt::MuteGroup("render");
    EXPECT_EQ(measure.MuteGroups.size(), 1u);
    // Drops the earlier warning, which would otherwise still be among the problems checked below.
    log.Clear();
    MeasureIt::LogError("hot", "render");
    // A muted count returns 0 and creates no counter, whereas a first count that is not muted
    // returns 1.
    EXPECT_EQ(MeasureIt::Count("frames", "render"), 0);
    MeasureIt::Begin("frame", "render");
    MeasureIt::Set("light", true, "render");
    EXPECT_TRUE(log.Problems().empty());
    EXPECT_TRUE(measure.Counters.empty() && measure.Timers.empty() && measure.Values.empty());

    MeasureIt::UnMuteAllGroups();
    MeasureIt::LogError("hot", "render");
    EXPECT_EQ(log.Problems(), std::vector<std::string>{"[render] hot"});

    measure.Mute = true;
    MeasureIt::Log("silent");
    EXPECT_FALSE(log.Contains("silent"));
}

} // namespace
} // namespace Brickvale
