/*
 * Covers a log handler that copies log lines onto a text label and also hands them on to the
 * handler that was there before. Lines are collected when they are logged and reach the label on
 * the next frame, so the tests log, step and then compare the text. The fixture's own `log` shows
 * what was passed on. The last tests cover how the handler is given back when the console's node
 * is destroyed.
 */
#include "engine/text/TextLabel.h"
#include "support/EngineTest.h"
#include "tools/debug/KVDebugLog.h"

#include <stdexcept>
#include <string>
#include <thread>

namespace Brickvale {
namespace {

using namespace Engine;

class KVDebugLogTest : public Testing::EngineTest {
protected:
    KVDebugLogTest() {
        Node& node = root.AddChild("Console");
        label = &node.AddComponent<TextLabel>();
        console = &node.AddComponent<KVDebugLog>();
        // The first frame puts "Start\n" on the label, the text that the tests below build upon.
        Step();
    }

    TextLabel* label = nullptr;
    KVDebugLog* console = nullptr;
};

TEST_F(KVDebugLogTest, ShowsEachLineOnceBelowTheFirstAndPassesItOn) {
    EXPECT_EQ(label->text, "Start\n");
    Log::Info("one");
    Log::Warning("two");
    Step();
    EXPECT_EQ(label->text, "Start\none\ntwo\n");
    EXPECT_TRUE(log.Contains("one"));
    EXPECT_EQ(log.Problems(), std::vector<std::string>{"two"});
    // Further frames must not append lines that have already been shown.
    Step(3);
    EXPECT_EQ(label->text, "Start\none\ntwo\n");
}

TEST_F(KVDebugLogTest, KeepsTheLastCharactersWithoutCuttingOneInTwo) {
    struct Case {
        int maxLength;
        std::string line;
        std::string shown;
    };
    // The limit counts characters, not bytes, and includes the line break. With 5, "abcdefgh\n"
    // keeps "efgh\n"; with 3, two of the two-byte letters and the break remain, which is five
    // bytes. With 0 nothing is left.
    const Case cases[] = {
        {1024, std::string(2000, 'x'), std::string(1023, 'x') + "\n"},
        {5, "abcdefgh", "efgh\n"},
        {3, "\u00e9\u00e9\u00e9", "\u00e9\u00e9\n"},
        {0, "gone", ""},
    };
    for (const Case& c : cases) {
        // Empties the label so that text of the previous case does not use up part of the limit.
        label->text.clear();
        console->myLogHandler->maxLength = c.maxLength;
        Log::Info("{}", c.line);
        Step();
        EXPECT_EQ(label->text, c.shown) << c.maxLength;
    }
}

TEST_F(KVDebugLogTest, ShowsALineFromAnotherThreadOnTheNextFrame) {
    std::thread([] { Log::Info("from a worker"); }).join();
    // The worker has already finished here, yet the label is untouched: its text changes in the
    // frame, not in the logging call.
    EXPECT_EQ(label->text, "Start\n");
    Step();
    EXPECT_EQ(label->text, "Start\nfrom a worker\n");
}

TEST_F(KVDebugLogTest, KeepsExceptionsOffTheLabel) {
    try {
        throw std::runtime_error("broken");
    } catch (...) {
        // Has to be called inside the catch block, since there is no current exception outside it.
        Log::CurrentException("a test");
    }
    Step();
    EXPECT_EQ(label->text, "Start\n");
    EXPECT_TRUE(log.Contains("broken"));
}

TEST_F(KVDebugLogTest, GivesTheLogBackWhenDestroyed) {
    console->GetNode().DestroyNow();
    EXPECT_TRUE(log.Contains("KVLog reset"));
    Log::Info("after");
    Step();
    EXPECT_TRUE(log.Contains("after"));
}

TEST_F(KVDebugLogTest, AHandlerInstalledLaterStillReachesThePreviousOneAfterTheReset) {
    // `SetHandler` returns the handler it replaces, here the console's. It outlives the console in
    // `later`, and calling it after the node is gone must still reach the log behind it.
    const Log::Handler later = Log::SetHandler({});
    console->GetNode().DestroyNow();
    Step();
    log.Clear();
    later(Log::Level::Info, "through the old handler");
    EXPECT_TRUE(log.Contains("through the old handler"));
}

} // namespace
} // namespace Brickvale
