/*
 * Checks the small core helpers one by one: the parallel loop, the background job, the ordered
 * map, text handling and the settings read from the environment. The parallel and job tests look
 * at results after the call has returned or finished, so no lock is used. The deployment tests
 * change the environment of the whole process, so they set and unset variables around the calls
 * they check.
 */
#include "engine/core/BackgroundJob.h"
#include "engine/core/Deployment.h"
#include "engine/core/Error.h"
#include "engine/core/OrderedMap.h"
#include "engine/core/ParallelFor.h"
#include "engine/core/Text.h"

#include <gmock/gmock.h>

using namespace Engine;
using namespace testing;

namespace {

TEST(ParallelForTest, VisitsEachIndexOnceAlsoWhenNested) {
    // Row and column give one slot per pair, up to 39 * 50 + 49 = 1999, so parallel calls write to
    // different elements. A skipped index leaves 0 and a repeated one gives 2.
    std::vector<int> visits(40 * 50);
    ParallelFor(40, [&](size_t row) { ParallelFor(50, [&](size_t column) { ++visits[row * 50 + column]; }); });
    EXPECT_THAT(visits, Each(1));
}

TEST(ParallelForTest, AnExceptionReachesTheCaller) {
    const auto failAtSeven = [](size_t index) {
        if (index == 7) {
            throw DataError("seven");
        }
    };
    EXPECT_THROW(ParallelFor(100, failAtSeven), DataError);
}

TEST(BackgroundJobTest, FinishingHandsOverTheResultOrTheException) {
    BackgroundJob job;
    job.Start([] { throw DataError("broken"); });
    EXPECT_THROW(job.Finish(), DataError);

    // The same job is started again after its failure, so Finish must leave it reusable. A default
    // id means that no thread has run.
    std::thread::id worker;
    job.Start([&] { worker = std::this_thread::get_id(); });
    job.Finish();
    EXPECT_THAT(worker, AllOf(Ne(std::thread::id()), Ne(std::this_thread::get_id())));
}

TEST(OrderedMapTest, KeepsInsertionOrderThroughRemovalsAndCopies) {
    OrderedMap<int, char> original;
    // Key 1 comes twice but keeps its first place, between 5 and 9.
    for (const int key : {5, 1, 9, 1, 3}) {
        original.Add(key, static_cast<char>('a' + key));
    }
    OrderedMap<int, char> copy = original;
    original.Clear();
    // Removing 5 shifts the later entries, and adding it again puts it last. Find(9) then shows
    // that lookup still agrees with the moved entries.
    copy.Remove(5);
    copy.Add(5, 'z');
    using Entries = std::vector<std::pair<int, char>>;
    EXPECT_THAT(Entries(copy.begin(), copy.end()), ElementsAre(Pair(1, 'b'), Pair(9, 'j'), Pair(3, 'd'), Pair(5, 'z')));
    EXPECT_EQ(*copy.Find(9), 'j');
    EXPECT_TRUE(original.IsEmpty());
}

TEST(TextTest, FormatsAndParses) {
    // Inserted text is not expanded again: {0} yields a literal {1}. Doubled braces become single
    // ones, and a placeholder with no argument stays as written.
    EXPECT_EQ(Text::Substitute("{1} {0} {{0}} {2} {x} {", "{1}", 7), "7 {1} {0} {2} {x} {");
    EXPECT_EQ(Text::Fixed(-0.004, 2), "0.00");
    EXPECT_EQ(Text::Fixed(-1.256, 2), "-1.26");
    EXPECT_THAT(Text::Split(";a;;", ';'), ElementsAre("", "a", "", ""));
    EXPECT_EQ(Text::ParseBool(" tRUE "), true);
    EXPECT_EQ(Text::Parse<int32_t>(" +12 "), 12);
    for (const char* bad : {"", "12x", "+-1", "2147483648", "1.5"}) {
        EXPECT_EQ(Text::Parse<int32_t>(bad), std::nullopt) << bad;
    }
}

TEST(TextTest, BadUtf8ReadsAsReplacementCharacters) {
    const std::string good = "aé世\U0001F9F1";
    EXPECT_EQ(Text::Decode(good), U"aé世\U0001F9F1");
    EXPECT_EQ(Text::Sanitize(good), good);
    // The prefix counts characters, not bytes: three characters here take 1 + 2 + 3 = 6 bytes.
    EXPECT_EQ(Text::Prefix(good, 3), "aé世");

    EXPECT_EQ(Text::Decode("\x80z"), U"\uFFFDz");
    EXPECT_EQ(Text::Decode("\xE4\xB8"), U"\uFFFD\uFFFD") << "cut short";
    EXPECT_EQ(Text::Decode("\xC0\xAF"), U"\uFFFD\uFFFD") << "overlong";
    EXPECT_EQ(Text::Decode("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD") << "surrogate";
}

TEST(TextTest, EscapingKeepsOutsideTextOnOneLogLine) {
    EXPECT_EQ(Text::Escaped("Hut\n2026-01-01 : Register\r\t\x1b[2J\\"),
              "Hut\\n2026-01-01 : Register\\r\\t\\x1b[2J\\\\");
    EXPECT_EQ(Text::Escaped("\x7F\u0085\u2028 a\xFF"), "\\x7f\\x85\\u2028 a\uFFFD");
    EXPECT_EQ(Text::Escaped("aé世\U0001F9F1"), "aé世\U0001F9F1");
}

TEST(DeploymentTest, ABadValueIsRefusedByName) {
    setenv("BRICKVALE_MASTER", "master.example", 1);
    EXPECT_EQ(Deployment::FromEnvironment().master, (HostAndPort{"master.example", 7770}));

    const std::pair<const char*, const char*> cases[] = {
        {"BRICKVALE_PORT", "65536"},
        {"BRICKVALE_MASTER", "host:"},
        {"BRICKVALE_LAN_ADDRESS", "nearby"},
        {"BRICKVALE_WEB_URL", "http://localhost/"},
        {"BRICKVALE_WEB_CA", "/missing.pem"},
        {"BRICKVALE_XR", "yes"},
        {"BRICKVALE_NET_KEY", "s\xC3\xA9same"},
    };
    // Unsetting after each case keeps one bad value from causing the next case's error. The second
    // case also clears the master set above.
    for (const auto& [variable, value] : cases) {
        setenv(variable, value, 1);
        EXPECT_THAT(Deployment::FromEnvironment, ThrowsMessage<DataError>(HasSubstr(variable)));
        unsetenv(variable);
    }
}

TEST(DeploymentTest, TheNetworkKeyIsNeverRepeated) {
    setenv("BRICKVALE_NET_KEY", "open sesame", 1);
    EXPECT_EQ(Deployment::FromEnvironment().netKey, "open sesame");
    setenv("BRICKVALE_NET_KEY", "open\tsesame", 1);
    // The part after the tab must not leak into the message either.
    EXPECT_THAT(Deployment::FromEnvironment, ThrowsMessage<DataError>(Not(HasSubstr("sesame"))));
    unsetenv("BRICKVALE_NET_KEY");
}

} // namespace
